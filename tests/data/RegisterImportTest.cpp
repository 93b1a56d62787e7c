/*
 * Tests CSV reading and the register import, from the parsed table through the dry-run plan to a
 * write that keeps all rows or none. readCsv turns raw bytes into a header, rows, each row's
 * starting line, the detected encoding and the separator, or throws CsvError. RegisterImport maps
 * header columns to register fields by name; plan() then reports each row's fate without writing,
 * and apply() writes the accepted rows in one transaction, taking automatic customer numbers from
 * a CustomerNumbering callback. The data tool's export and import commands are run through runTool
 * and checked by exit code, output and the table they leave behind.
 */
#include "RegisterImport.h"
#include "CsvFile.h"
#include "DataFixture.h"
#include "DataToolRun.h"
#include "EngineError.h"
#include "Field.h"
#include "RecordLock.h"

#include <QProcess>
#include <QTextStream>

using namespace data;

namespace {

using Action = ImportRow::Action;

// The ASSERT returns only from writeFile, so a failed open still lets the calling test run on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The user's formats for one test: dates and numbers as a German user types them.
class GermanFormats
{
public:
    // Replaces the process-wide text format and keeps the old one; the destructor puts it back
    // when the object leaves scope, so later tests see the saved formats even if this one fails.
    GermanFormats()
        : m_saved(db::textFormat())
    {
        db::TextFormat german;
        german.dateFormat = str("dd.MM.yyyy");
        german.decimalPoint = QLatin1Char(',');
        german.groupSeparator = QLatin1Char('.');
        db::setTextFormat(german);
    }
    ~GermanFormats() { db::setTextFormat(m_saved); }

private:
    db::TextFormat m_saved;
};

// Plans only and never applies; the default numbering is used unless a test passes its own.
QList<ImportRow> planOf(FreshDataFolder &folder,
                        ImportRegister target,
                        const QByteArray &csv,
                        const CustomerNumbering &numbering = {})
{
    const RegisterImport import(target, readCsv(csv));
    return import.plan(folder.session, folder.path(), numbering);
}

// Values are read in the table's natural order, so records added later come after the existing
// ones.
QStringList fieldValues(FreshDataFolder &folder, const QString &table, const char *field)
{
    db::Table t(folder.session);
    t.setDatabaseName(folder.path());
    t.setTableName(table);
    t.open();
    QStringList values;
    for (t.first(); !t.eof(); t.next())
        values << t.fieldByName(str(field)).asString();
    return values;
}

} // namespace

TEST(CsvFileTest, ReadsWhatSpreadsheetsWrite)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QStringList header;
        QList<QStringList> rows;
        QList<int> lines;
        QString encoding;
    };
    const Case cases[] = {
        { "commas, CRLF, last line without break",
          "A,B\r\n1,2\r\nx,y",
          { str("A"), str("B") },
          { { str("1"), str("2") }, { str("x"), str("y") } },
          { 2, 3 },
          str("UTF-8") },
        { "semicolons with a byte order mark; quoted separators, quotes and line breaks",
          "\xEF\xBB\xBFName;Note\n\"Smith; \"\"Ltd\"\"\";\"two\nlines, one field\"\n\nlast;\n",
          { str("Name"), str("Note") },
          { { str("Smith; \"Ltd\""), str("two\nlines, one field") }, { str("last"), QString() } },
          { 2, 5 },
          str("UTF-8") },
        { "Windows-1252: letters and the euro sign",
          "Company,Price\n\xC5sa \xD6"
          "berg \x80,\x93q\x94\n",
          { str("Company"), str("Price") },
          { { str("Åsa Öberg €"), str("“q”") } },
          { 2 },
          str("Windows-1252") },
        { "an empty quoted field and spaces kept",
          "a,b,c\n\"\", x ,\n",
          { str("a"), str("b"), str("c") },
          { { QString(), str(" x "), QString() } },
          { 2 },
          str("UTF-8") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CsvTable table = readCsv(c.bytes);
        EXPECT_EQ(table.header, c.header);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.lines, c.lines);
        EXPECT_EQ(table.encoding, c.encoding);
    }
    // The separator is detected from the text: here it is a semicolon, since the text holds no
    // commas.
    EXPECT_EQ(readCsv("a;b\n1;2\n").separator, QLatin1Char(';'));

    // An unclosed quote makes the rest of the file one field, so the error names the line where
    // the quote opened.
    try {
        readCsv("a,b\n1,\"open\n2,3\n");
        FAIL() << "an open quote was read";
    } catch (const CsvError &e) {
        EXPECT_EQ(e.message(), str("The quote opened on line 2 is never closed"));
    }
    EXPECT_THROW(readCsv(""), CsvError);
}

TEST(RegisterImportTest, GuessesFieldsFromTheHeader)
{
    // Each entry gives a column's field index, and -1 marks a column that is not imported.
    const QList<int> customers
        = RegisterImport::guessMapping(ImportRegister::Customers,
                                       { str("Customer number"), str("Name"), str("E-Mail"),
                                         str("Post code"), str("Shoe size"), str("Company") });
    // "Company" is taken by "Name" already; an unknown column is not imported.
    EXPECT_EQ(customers, (QList<int> { 0, 1, 12, 7, -1, -1 }));
    const QList<int> products = RegisterImport::guessMapping(
        ImportRegister::Products, { str("SKU"), str("description"), str("Unit price") });
    EXPECT_EQ(products, (QList<int> { 0, 1, 3 }));

    RegisterImport import(ImportRegister::Products, readCsv("SKU,Name,Price\n"));
    import.setMapping(1, 0); // the name column becomes the code: the code column gives it up
    // The price column's guess of field 3 is kept.
    EXPECT_EQ(import.mapping(), (QList<int> { -1, 0, 3 }));
}

TEST(RegisterImportTest, DryRunTellsEachRowsFate)
{
    FreshDataFolder folder;
    folder.append(Tables::Customers, { { "Cust. no", str("7") }, { "Company", str("Old") } });
    // With German formats in force, "2,5" reads as 2.5, "31.12.2023" as a date and "1.234,50" as
    // 1234.5.
    const GermanFormats formats;

    const QList<ImportRow> rows
        = planOf(folder, ImportRegister::Customers,
                 "Cust. no;Company;Reference;Zip;Discount;Registered;Total sales;Warning\n"
                 "1;Neu GmbH;;;2,5;31.12.2023;1.234,50;Ja\n" // "Ja" is no yes the file may use
                 "7;Old renamed;;;;;;\n"
                 "2;Neu 2;;;2,5;31.12.2023;1.234,50;True\n"
                 ";No number;;;;;;\n"
                 "3;Zip too long;;1234567890123456;;;;\n"
                 "4;Bad date;;;;2023-02-30;;\n"
                 "5;Bad amount;;;;;12a;\n"
                 "6;Bad number;;;1,2,3;;;\n"
                 "2;Again;;;;;;\n"
                 "8;;;;;;;\n"
                 "9;Too;many;;;;;;fields\n");
    const QStringList expected = {
        str("Line 2: refused: Warning \"Ja\" is not yes or no"),
        str("Line 3: update 7"),
        str("Line 4: add 2"),
        str("Line 5: refused: Cust. no is missing"),
        str("Line 6: refused: Zip is longer than 15 characters"),
        str("Line 7: refused: Registered \"2023-02-30\" is not a date"),
        str("Line 8: refused: Total sales \"12a\" is not an amount"),
        str("Line 9: refused: Discount \"1,2,3\" is not a number"),
        str("Line 10: refused: Cust. no 2 is on line 4 already"),
        str("Line 11: refused: Company and Reference are both empty"),
        str("Line 12: refused: it has 9 fields where the header names 8"),
    };
    QStringList described;
    for (const ImportRow &row : rows)
        described << RegisterImport::describe(row);
    EXPECT_EQ(described, expected);

    // The row that reads: every value in the user's formats.
    const ImportRow &added = rows.at(2);
    ASSERT_EQ(added.values.size(), 8);
    EXPECT_EQ(std::get<double>(added.values.at(4).second), 2.5);
    EXPECT_EQ(std::get<QDate>(added.values.at(5).second), QDate(2023, 12, 31));
    EXPECT_EQ(std::get<db::Currency>(added.values.at(6).second), db::Currency::fromDouble(1234.5));
    EXPECT_TRUE(std::get<bool>(added.values.at(7).second));

    // With automatic numbers, a customer without one is added; a product never is.
    const CustomerNumbering automatic { true, [](int) { return 100; } };
    EXPECT_EQ(planOf(folder, ImportRegister::Customers, "Cust. no,Company\n,A\n", automatic)
                  .first()
                  .action,
              Action::Add);
    EXPECT_EQ(planOf(folder, ImportRegister::Products, "Code,Description\n,A\n", automatic)
                  .first()
                  .reason,
              str("Code is missing"));
    // Nothing was written by planning.
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Company"), QStringList { str("Old") });
}

TEST(RegisterImportTest, AppliesAllRowsInOneTransactionOrNone)
{
    FreshDataFolder folder;
    folder.append(Tables::Customers, { { "Cust. no", str("7") }, { "Company", str("Old") } });
    folder.append(Tables::Customers, { { "Cust. no", str("101") }, { "Company", str("Typed") } });

    int taken = 0;
    int counter = 99;
    // Records how many numbers were taken, and returns the first of a block of count numbers after
    // counter; starting at 99, the first block begins at 100.
    const CustomerNumbering numbering { true, [&](int count) {
                                           taken += count;
                                           const int first = counter + 1;
                                           counter += count;
                                           return first;
                                       } };
    const RegisterImport import(ImportRegister::Customers,
                                readCsv("Company,Cust. no\nFirst,\nSecond,7\nThird,\nBad,,x\n"));
    const ImportCounts counts = import.apply(folder.session, folder.path(), numbering);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.updated, 1);
    EXPECT_EQ(counts.refused, 1);
    // 101 was typed by hand before: the numbers go round it.
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Cust. no"),
              (QStringList { str("7"), str("101"), str("100"), str("102") }));
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Company"),
              (QStringList { str("Second"), str("Typed"), str("First"), str("Third") }));
    // The third record is "First", which was added, and its Registered field reads as today's date
    // in the current format.
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Registered").at(2),
              QDate::currentDate().toString(db::textFormat().dateFormat));

    // A customer another user is editing cannot be updated: nothing of the import is kept.
    db::Session other(str("sOther"));
    other.addPassword(folder.passwords.forTable(Tables::Customers));
    db::Table held(other);
    held.setDatabaseName(folder.path());
    held.setTableName(Tables::Customers);
    held.setIndexName(str("Customer no."));
    held.open();
    ASSERT_TRUE(held.findKey({ str("7") }));
    held.edit();
    const RegisterImport blocked(ImportRegister::Customers,
                                 readCsv("Cust. no,Company\n500,New\n7,Changed\n"));
    try {
        // Row 500 comes before row 7, yet it is not kept: after the error, no transaction is left
        // open and the companies are unchanged.
        blocked.apply(folder.session, folder.path(), numbering);
        FAIL() << "the import wrote past a locked record";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
    }
    // Ends the other session's edit on customer 7.
    held.cancel();
    EXPECT_FALSE(folder.session.inTransaction());
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Company"),
              (QStringList { str("Second"), str("Typed"), str("First"), str("Third") }));
}

// A table exported by the data tool and imported again is the same table: texts with commas,
// quotes, line breaks and letters beyond ASCII, amounts, dates, yes and no, empty fields.
TEST(RegisterImportTest, ExportImportedAgainGivesTheSameTable)
{
    FreshDataFolder source;
    {
        db::Table t(source.session);
        t.setDatabaseName(source.path());
        t.setTableName(Tables::Customers);
        t.open();
        // Every third record has a reference with CRLF and a separator; every second has a date;
        // every fifth has a warning; the discounts are i / 8.
        for (int i = 1; i <= 100; ++i) {
            t.append();
            t.fieldByName(str("Cust. no")).setAsString(QString::number(1000 + i));
            t.fieldByName(str("Company")).setAsString(str("Müller, \"Söhne\" & Ærø %1").arg(i));
            if (i % 3 == 0)
                t.fieldByName(str("Reference")).setAsString(str("Line one\r\nline two; ĳ"));
            t.fieldByName(str("Address line 1")).setAsString(str(" spaced, "));
            t.fieldByName(str("City")).setAsString(str("Łódź"));
            t.fieldByName(str("E-mail")).setAsString(str("a%1@example.com").arg(i));
            t.fieldByName(str("Total sales")).setAsCurrency(db::Currency::fromDouble(i * 1.2345));
            if (i % 2 == 0)
                t.fieldByName(str("Registered")).setAsDate(QDate(2020, 1, 1).addDays(i));
            t.fieldByName(str("Warning")).setAsBoolean(i % 5 == 0);
            t.fieldByName(str("Discount")).setAsFloat(i / 8.0);
            t.fieldByName(str("Note")).setAsString(str("n\"%1\"").arg(i));
            t.post();
        }
    }
    // The export goes to standard output; it is saved as UTF-8 for the import to read.
    const ToolRun exported = runTool({ str("export"), source.path(), str("Customers") });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QString file = source.programFolder() + str("/customers.csv");
    writeFile(file, exported.out.toUtf8());

    FreshDataFolder target;
    // The register is named in lower case here.
    const ToolRun imported = runTool({ str("import"), target.path(), str("customers"), file });
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString() << imported.out.toStdString();
    EXPECT_TRUE(imported.out.endsWith(str("Imported into Customers: 100 added, 0 updated\n")));
    // Exporting the imported table gives the same text byte for byte.
    EXPECT_EQ(runTool({ str("export"), target.path(), str("Customers") }).out, exported.out);

    // Imported once more, every record updates itself and stays as it was.
    const ToolRun again = runTool({ str("import"), target.path(), str("Customers"), file });
    EXPECT_TRUE(again.out.endsWith(str("Imported into Customers: 0 added, 100 updated\n")));
    EXPECT_EQ(runTool({ str("export"), target.path(), str("Customers") }).out, exported.out);
}

TEST(RegisterImportTest, DataToolImportsNothingWhenARowIsRefused)
{
    FreshDataFolder folder;
    const QString file = folder.programFolder() + str("/products.csv");
    writeFile(file, "Code;Description;Price;Colour\nA1;Apple;1.50;red\nA2;Pear;one;green\n");
    const ToolRun refused = runTool({ str("import"), folder.path(), str("Products"), file });
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.out,
              str("Column \"Colour\" is not imported: no field has its name\n"
                  "Line 2: add A1\n"
                  "Line 3: refused: Price \"one\" is not an amount\n"));
    EXPECT_EQ(refused.err, str("orvalen-data: 1 of 2 rows are refused; nothing was imported\n"));
    EXPECT_TRUE(fieldValues(folder, Tables::Products, "Code").isEmpty());

    // Customers without numbers take the folder's automatic numbers, under its counter.
    writeFile(folder.path() + str("/OrvalenI.ini"), "[Invoice]\r\nAutoCust=1\r\nLastCustNo=41\r\n");
    const QString customers = folder.programFolder() + str("/customers.csv");
    writeFile(customers, "Name,Phone\nAcme,555\nBeta,556\n");
    const ToolRun numbered = runTool({ str("import"), folder.path(), str("Customers"), customers });
    EXPECT_EQ(numbered.exitCode, 0) << numbered.err.toStdString();
    EXPECT_EQ(fieldValues(folder, Tables::Customers, "Cust. no"),
              (QStringList { str("42"), str("43") }));
    EXPECT_TRUE(fileBytes(folder.path() + str("/OrvalenI.ini")).contains("LastCustNo=43"));

    // An unknown register and a missing file each end with exit code 2.
    const ToolRun unknown = runTool({ str("import"), folder.path(), str("Taxes"), file });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(runTool({ str("import"), folder.path(), str("Products"), str("/nonexistent.csv") })
                  .exitCode,
              2);
}
