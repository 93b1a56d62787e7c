// The command-line tool, run as its users run it.

#include "DataFixture.h"
#include "DataToolRun.h"

#include "DataFolderLock.h"
#include "Sqlite.h"
#include "TableMaintenance.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

using namespace data;

namespace {

// Every entry below a folder with the content of its files, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Maps each path to its bytes, or to a fixed marker for a directory. Comparing two snapshots
    // therefore catches added, removed and changed entries, hidden ones and those in subfolders
    // included.
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isFile() ? fileBytes(path) : QByteArray("<dir>"));
    }
    return entries;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure ASSERT_TRUE returns only from this function, so the test goes on and fails later
    // at its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The verify output of a sound folder: one line per table, ten in all, in the tool's order, with
// Taxes last.
const QStringList AllTablesSound
    = str("CustomerEInvoice: sound\nCustomers: sound\nIHead: sound\nIRow: sound\nPrinthead: sound\n"
          "Printrow: sound\nProducts: sound\nReminders: sound\nTRow: sound\n"
          "Taxes: sound")
          .split(QLatin1Char('\n'));

QStringList outputLines(const QString &text)
{
    // SkipEmptyParts drops the empty piece after the final newline and any blank lines.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Overwrites the first page of a table's index, as a crash or a bad disk might.
void damageIndex(db::Session &session,
                 const QString &folder,
                 const QString &table,
                 const QString &index)
{
    qint64 pageSize = 0;
    qint64 root = 0;
    // The table is acquired through the session only to read its page size and the index's root
    // page from the attached schema's sqlite_master.
    const db::TableRef ref = session.acquireTable(folder, table);
    {
        db::Statement size(
            *ref.connection,
            QStringLiteral("PRAGMA %1.page_size").arg(db::quoteIdentifier(ref.schema)));
        ASSERT_TRUE(size.step());
        pageSize = size.integer(0);
        db::Statement page(*ref.connection,
                           QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE name = ?1")
                               .arg(db::quoteIdentifier(ref.schema)));
        page.bind(1, index);
        ASSERT_TRUE(page.step());
        root = page.integer(0);
    }
    session.releaseTable(ref);
    QFile file(db::Session::tableFilePath(folder, table));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so the root page starts at (root - 1) * pageSize: with
    // 4096-byte pages, root page 3 starts at byte 8192. That whole page is then overwritten with
    // one repeated byte.
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    file.write(QByteArray(int(pageSize), '\x5a'));
}

} // namespace

TEST(DataToolTest, InitCreatesAFreshInstallationOnce)
{
    TempFolder program;
    const QString folder = program.file(str("Orvalen/Databases")); // the folders above are made too
    const ToolRun first = runTool({ str("init"), folder });
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The tool names the folder with native separators, so the check uses the same form.
    EXPECT_TRUE(first.out.contains(QDir::toNativeSeparators(folder)));
    // One table file is made for each known table.
    EXPECT_EQ(tableFiles(folder).size(), allTables().size());

    // The snapshot covers the whole program folder, so a second init that writes anything at all
    // fails the last check.
    const auto before = snapshot(program.path());
    const ToolRun second = runTool({ str("init"), folder });
    // Exit code 2, empty standard output and a message on standard error mark a refused run.
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_TRUE(second.err.contains(str("already holds tables")));
    EXPECT_EQ(snapshot(program.path()), before);
}

TEST(DataToolTest, VerifyReportsEveryTableAndRepairsADamagedOne)
{
    FreshDataFolder folder;
    {
        db::Table taxes(folder.session);
        taxes.setDatabaseName(folder.path());
        taxes.setTableName(Tables::Taxes);
        taxes.open();
        folder.session.startTransaction();
        // The 300 records give the Description index content to damage, and they are counted again
        // after the repair.
        for (int i = 0; i < 300; ++i) {
            taxes.append();
            taxes.fieldByName(str("Description")).setAsString(QStringLiteral("Tax %1").arg(i));
            taxes.post();
        }
        folder.session.commit();
    }

    ToolRun run = runTool({ str("verify"), folder.path() });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run.out), AllTablesSound);
    EXPECT_TRUE(run.err.isEmpty());

    damageIndex(folder.session, folder.path(), Tables::Taxes, str("Description"));
    {
        // a running copy of the program holds the folder: nothing is repaired under it
        sys::DataFolderLock runningCopy;
        ASSERT_TRUE(runningCopy.lockShared(folder.path()));
        // While the shared lock is held, verify refuses with exit 2 and writes nothing to standard
        // output.
        run = runTool({ str("verify"), folder.path() });
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(str("in use by another copy of the program")))
            << run.err.toStdString();
    }
    // The lock ended with its scope, so this run may repair; only the Taxes line, the last one,
    // changes to repaired.
    run = runTool({ str("verify"), folder.path() });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected = AllTablesSound;
    expected.last() = str("Taxes: repaired");
    EXPECT_EQ(outputLines(run.out), expected);

    // A further verify finds every table sound, and reading through the repaired Description index
    // still counts all 300 records.
    run = runTool({ str("verify"), folder.path() });
    EXPECT_EQ(outputLines(run.out), AllTablesSound);
    db::Table taxes(folder.session);
    taxes.setDatabaseName(folder.path());
    taxes.setTableName(Tables::Taxes);
    taxes.setIndexName(str("Description"));
    taxes.open();
    EXPECT_EQ(taxes.recordCount(), 300);
}

TEST(DataToolTest, PasswordsComeFromTheSettingsFileAndAreNeverShown)
{
    TempFolder program;
    const QString folder = program.file(str("Databases"));
    // The default place: OrvalenP.ini in the program folder, above the data folder.
    writeFile(program.file(str("OrvalenP.ini")),
              "[Passwords]\nCustomers=Cuckoo-1\nIHead=Heron-2\nProducts=Puffin-3\nIRow=Raven-4\n");
    // init without --passwords reads OrvalenP.ini from the folder above the data folder, so IHead
    // opens below with the password given there.
    ToolRun run = runTool({ str("init"), folder });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    db::Session session;
    session.addPassword(str("Heron-2"));
    db::Table heads(session);
    heads.setDatabaseName(folder);
    heads.setTableName(Tables::IHead);
    EXPECT_NO_THROW(heads.open());
    heads.close();

    run = runTool({ str("verify"), folder });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(outputLines(run.out), AllTablesSound);

    // Other passwords: the encrypted tables cannot be opened, the others are still verified.
    const QString other = program.file(str("other.ini"));
    writeFile(other, "[Passwords]\nCustomers=Wrong\n");
    // Exit code 1, unlike the 2 of refused arguments, marks a run that went through but could not
    // open every table.
    run = runTool({ str("--passwords"), other, str("verify"), folder });
    EXPECT_EQ(run.exitCode, 1);
    // The five tables that did open are still verified and reported on standard output.
    EXPECT_EQ(outputLines(run.out),
              (QStringList { str("Printhead: sound"), str("Printrow: sound"),
                             str("Reminders: sound"), str("TRow: sound"), str("Taxes: sound") }));
    const QStringList errors = outputLines(run.err);
    // Each table that could not be opened gets exactly one error line naming it.
    ASSERT_EQ(errors.size(), 5);
    for (const char *table : { "CustomerEInvoice", "Customers", "IHead", "IRow", "Products" })
        EXPECT_TRUE(errors.filter(str(table) + str(": ")).size() == 1) << table;
    // No password from either settings file, nor any other listed string, may appear in either
    // stream.
    for (const char *password :
         { "Cuckoo-1", "Heron-2", "Puffin-3", "Raven-4", "Wrong", "GLAMP", "TRASIML", "DOLK73" }) {
        EXPECT_FALSE(run.out.contains(str(password))) << password;
        EXPECT_FALSE(run.err.contains(str(password))) << password;
    }
}

TEST(DataToolTest, ExportWritesATableAsCsvInTheOrderOfEntry)
{
    FreshDataFolder folder;
    // This record has a comma and quotes in the company name, a non-ASCII city, a date, a boolean
    // and a line break in the note, so the CSV quoting and each format are exercised.
    folder.append(Tables::Customers,
                  { { "Cust. no", str("2") },
                    { "Company", str("Smith, \"Bob\" & Co") },
                    { "City", str("Malmö") },
                    { "Periods sales", 1234.5 },
                    { "Registered", QDate(2024, 3, 5) },
                    { "Warning", true },
                    { "Discount", 2.5 },
                    { "Note", str("a\nb") } });
    folder.append(Tables::Customers,
                  { { "Cust. no", str("0012") },
                    { "Company", str("Acme") },
                    { "Total sales", 6.6667 },
                    { "Warning", false } });

    // The table is named in lower case and still accepted.
    const ToolRun run = runTool({ str("export"), folder.path(), str("customers") });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Rows end in CRLF, and a field holding a comma, quote or line break is quoted with inner
    // quotes doubled. Dates are ISO, booleans are True or False, and unset fields are empty.
    // Record 2 precedes 0012, which would sort first as text, so rows follow the order of entry.
    EXPECT_EQ(run.out,
              str("Cust. no,Company,Reference,Address line 1,Address line "
                  "2,City,State,Zip,Country,Phone,Fax,"
                  "Mobile,E-mail,Total sales,Periods sales,Registered,Last "
                  "invoice,Warning,Discount,Note\r\n"
                  "2,\"Smith, \"\"Bob\"\" & "
                  "Co\",,,,Malmö,,,,,,,,,1234.50,2024-03-05,,True,2.5,\"a\nb\"\r\n"
                  "0012,Acme,,,,,,,,,,,,6.6667,,,,False,,\r\n"));

    folder.append(Tables::IHead,
                  { { "Document", str("Credit invoice") },
                    { "Invoice no", str("57") },
                    { "Total", -80.0 },
                    { "Printed", true },
                    { "Delay", -3 } });
    const ToolRun heads = runTool({ str("export"), folder.path(), str("IHead") });
    EXPECT_EQ(heads.exitCode, 0) << heads.err.toStdString();
    // value(1) is the first data row after the header; splitting at \n alone leaves its \r, and
    // negative values keep their minus sign.
    EXPECT_EQ(outputLines(heads.out).value(1),
              str("1,Credit invoice,57,,,,,,,,,,-80.00,True,,,,,,,,-3\r"));
}

TEST(DataToolTest, HelpGoesToStandardOutput)
{
    // Help is a successful run: exit 0, text on standard output, nothing on standard error.
    const ToolRun run = runTool({ str("--help") });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(str("Usage: orvalen-data")));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST(DataToolTest, WrongArgumentsChangeNothing)
{
    FreshDataFolder folder; // an installation, so that only the arguments are wrong
    const QString program = folder.programFolder();
    const QString missing = program + str("/Missing");
    const QString empty = program + str("/Empty");
    ASSERT_TRUE(QDir(program).mkdir(str("Empty")));
    writeFile(program + str("/Plain file"), "x");

    // Every case must be refused before anything is touched. The missing password file comes with
    // init on a missing folder, and one table path tries to leave the data folder.
    const std::pair<const char *, QStringList> cases[] = {
        { "no arguments", {} },
        { "unknown command", { str("frobnicate"), folder.path() } },
        { "missing folder", { str("verify"), missing } },
        { "missing folder on export", { str("export"), missing, str("Customers") } },
        { "unknown table", { str("export"), folder.path(), str("Nosuch") } },
        { "table outside the folder",
          { str("export"), folder.path(), str("../Databases/Customers") } },
        { "extra argument", { str("verify"), folder.path(), str("extra") } },
        { "missing folder argument", { str("init") } },
        { "missing table argument", { str("export"), folder.path() } },
        { "password option without file", { str("--passwords") } },
        { "missing password file",
          { str("--passwords"), program + str("/none.ini"), str("init"), missing } },
        { "folder that is a file", { str("init"), program + str("/Plain file") } },
        { "folder without tables", { str("verify"), empty } },
    };
    // Every case is compared with this one snapshot, so a change left by any case fails that case
    // and every later one.
    const auto before = snapshot(program);
    for (const auto &[name, arguments] : cases) {
        // SCOPED_TRACE labels each failure with the name of its case.
        SCOPED_TRACE(name);
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(str("orvalen-data: "))) << run.err.toStdString();
        EXPECT_EQ(snapshot(program), before);
    }
    // Without arguments the usage text goes to standard error, unlike --help.
    EXPECT_TRUE(runTool({}).err.contains(str("Usage: orvalen-data")));
}
