/*
 * Tests TableMaintenance restructure and repair on SQLite-backed table files in temporary folders.
 * The helpers append records inside one transaction and read every record back as strings, so a
 * table can be compared before and after an operation. The restructure tests check carried values,
 * indexes, the autoincrement counter, the stored version, the .BAK backup, switching encryption on
 * and off, conversion between field types, and that a failing or locked restructure leaves the
 * file byte for byte as it was. The repair tests overwrite one page of a 200-record table and
 * check the rebuilt file and the backup of the damaged one. They also check that files repair
 * cannot open are refused untouched.
 */
#include "Sqlite.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace db;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// fieldNo 0 marks a field with no old field to carry from; a positive number names the 1-based old
// field whose values it takes.
FieldDef text(const char *name, int size, bool required = false, int fieldNo = 0)
{
    return FieldDef { str(name), FieldType::Text, size, required, fieldNo };
}

FieldDef typed(const char *name, FieldType type, int fieldNo = 0)
{
    return FieldDef { str(name), type, 0, false, fieldNo };
}

// The structure that carries every old field into itself, by its own number.
TableStructure carriedAsIs(TableStructure structure)
{
    // For rowsVersion1's six fields this numbers them 1 to 6, so each new field takes the values
    // of the old field at its own position.
    for (int i = 0; i < structure.fields.size(); ++i)
        structure.fields[i].fieldNo = i + 1;
    return structure;
}

// A version-1 row table: Code is still text(10).
TableStructure rowsVersion1()
{
    TableStructure s;
    s.fields = { typed("Key", FieldType::AutoInc),
                 text("Item", 5),
                 text("Code", 10),
                 text("Description", 30),
                 typed("Qty", FieldType::Float),
                 typed("Sum", FieldType::Currency) };
    // The first flag is false, so the index is not unique; the Item values B, A, C make its order
    // differ from entry order.
    s.indexes = { IndexDef { str("Item"), { str("Item") }, false, false } };
    return s;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList folderFiles(const TempFolder &folder)
{
    // Sorted by name, so the result can be compared with fixed lists whatever order the file
    // system lists files in.
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

// Appends records; a record lists the values of the first fields, a null value stays empty.
void append(Session &session,
            const QString &folder,
            const QString &table,
            const QList<QVariantList> &records)
{
    // A null value in a record leaves that field alone, so an AutoInc Key given as null is filled
    // by the table.
    Table t(session);
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
    // All records go in one transaction. On an error the pending record is cancelled and the
    // transaction rolled back, so none of the records stay, and the error is rethrown for
    // errorCode to see.
    session.startTransaction();
    try {
        for (const QVariantList &record : records) {
            t.append();
            for (int i = 0; i < record.size(); ++i)
                if (!record[i].isNull())
                    t.field(i).setValue(record[i]);
            t.post();
        }
    } catch (...) {
        t.cancel();
        session.rollback();
        throw;
    }
    session.commit();
}

// Every record as the texts of its fields, in the order of the index (or of entry).
QList<QStringList> records(Session &session,
                           const QString &folder,
                           const QString &table,
                           const QString &index = QString())
{
    // An empty index name reads the records in entry order.
    Table t(session);
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.setIndexName(index);
    t.open();
    QList<QStringList> rows;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row << t.field(i).asString();
        rows << row;
    }
    return rows;
}

// Gives the EngineError's code, or 0 when the action throws nothing; other exception types are not
// caught.
int errorCode(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EngineError &e) {
        return e.code();
    }
    return 0;
}

class TableFileTest : public ::testing::Test
{
protected:
    // A version-1 row table with three records in the folder.
    void createRows(const QString &folderPath)
    {
        // Created without a password, as version 1.0.
        TableMaintenance::createTable(session, folderPath, str("TRow"), rowsVersion1(), QString(),
                                      { 1, 0 });
        // Keys 1, 2, 3 come from the counter; the third record sets only Key, Item and Code. The
        // first Code fills all ten characters of text(10).
        append(session, folderPath, str("TRow"),
               { { QVariant(), str("B"), str("ABCDEFGHIJ"), str("Bolts"), 3.0, 12.5 },
                 { QVariant(), str("A"), str("K-1"), str("Nuts"), 1.5, 2.25 },
                 { QVariant(), str("C"), str("K-2"), QVariant(), QVariant(), QVariant() } });
    }

    TempFolder folder;
    Session session { str("sTables") };
};

class RestructureTest : public TableFileTest
{
};

class RepairTest : public TableFileTest
{
};

} // namespace

TEST_F(RestructureTest, ReplacedFieldKeepsItsValuesAndTheTableItsIndexesAndCounter)
{
    createRows(folder.path());
    {
        // the counter has given 4 before the last record went: 4 must not come again
        append(session, folder.path(), str("TRow"), { { QVariant(), str("D") } });
        Table t(session);
        t.setDatabaseName(folder.path());
        t.setTableName(str("TRow"));
        t.open();
        t.last();
        t.deleteRecord();
    }
    // In Item order the records are A (key 2), B (key 1) and C (key 3), which is why before[0]
    // starts with "2".
    const QList<QStringList> before = records(session, folder.path(), str("TRow"), str("Item"));

    TableMaintenance::RestructureOptions options;
    options.structure = carriedAsIs(rowsVersion1());
    // Replaces Code with text(20) that still carries old field 3, so its values move into the
    // wider field.
    options.structure.fields.removeAt(2);
    options.structure.fields.insert(2, text("Code", 20, false, 3));
    options.version = { 2, 0 };
    TableMaintenance::restructure(session, folder.path(), str("TRow"), options);

    const TableMaintenance::Version version
        = TableMaintenance::readVersion(session, folder.path(), str("TRow"));
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(TableMaintenance::readStructure(session, folder.path(), str("TRow")).fields[2].size,
              20);
    // Every carried value reads back unchanged in the same index order.
    EXPECT_EQ(records(session, folder.path(), str("TRow"), str("Item")), before);
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(
        before[0],
        (QStringList { str("2"), str("A"), str("K-1"), str("Nuts"), str("1.5"), str("2.25") }));

    const QString longCode = str("ABCDEFGHIJKLMNOPQRST");
    // The 20-character code fits only in the widened field; the new record takes key 5, not 4, so
    // the counter survived the restructure.
    append(session, folder.path(), str("TRow"), { { QVariant(), str("E"), longCode } });
    const QList<QStringList> after = records(session, folder.path(), str("TRow"));
    EXPECT_EQ(after.last()[0], str("5"));
    EXPECT_EQ(after.last()[2], longCode);

    // A successful restructure leaves the old table as TRow.BAK next to the new .DAT and the .LCK
    // file.
    EXPECT_EQ(folderFiles(folder),
              (QStringList { str("TRow.BAK"), str("TRow.DAT"), str("TRow.LCK") }));
    TempFolder other; // the backup is the old table, as it was
    // Copying the backup under a .DAT name lets it be opened as a table: it still has version 1
    // and the same records.
    ASSERT_TRUE(QFile::copy(folder.file(str("TRow.BAK")), other.file(str("TRow.DAT"))));
    EXPECT_EQ(TableMaintenance::readVersion(session, other.path(), str("TRow")).major, 1);
    EXPECT_EQ(records(session, other.path(), str("TRow"), str("Item")), before);
}

TEST_F(RestructureTest, FieldsAreRemovedInsertedAndAppendedInAnEncryptedTable)
{
    TableStructure customers;
    customers.fields = { text("Cust. no", 20, true), text("Company", 50),   text("Reference", 50),
                         text("Address 1", 50),      text("Address 2", 50), text("City", 50),
                         text("State", 50),          text("Zip", 10),       text("Country", 50) };
    customers.indexes = { IndexDef { str("Customer no."), { str("Cust. no") }, true, false } };
    // The session must know the password for the later reads and appends on the encrypted table.
    session.addPassword(str("cust-pw"));
    TableMaintenance::createTable(session, folder.path(), str("Customers"), customers,
                                  str("cust-pw"), { 1, 0 });
    const QVariant none;
    // The first customer has all nine values; the second has eight, so its Country stays null, and
    // several fields in the middle are null too.
    append(session, folder.path(), str("Customers"),
           { { str("20"), str("Bolt Ltd"), none, none, none, str("Umea"), none, str("90325"),
               str("SE") },
             { str("10"), str("Acme"), none, none, none, none, none, str("12345-6789") } });

    TableMaintenance::RestructureOptions options;
    options.structure = carriedAsIs(customers);
    // Zip, at position 7, is widened to 15 and carries old field 8. Note is new with fieldNo 0, so
    // it starts empty in every record.
    options.structure.fields.removeAt(7);
    options.structure.fields.insert(7, text("Zip", 15, false, 8));
    options.structure.fields.append(text("Note", 10));
    options.version = { 2, 0 };
    options.password = str("cust-pw");
    TableMaintenance::restructure(session, folder.path(), str("Customers"), options);

    // Customer 10 comes first in the unique index's order. Its five empty fields are Reference
    // through State, followed by its Zip, an empty Country and an empty Note.
    const QList<QStringList> rows
        = records(session, folder.path(), str("Customers"), str("Customer no."));
    const QStringList empty5(5, QString());
    EXPECT_EQ(rows,
              (QList<QStringList> { QStringList { str("10"), str("Acme") } + empty5
                                        + QStringList { str("12345-6789"), QString(), QString() },
                                    QStringList { str("20"), str("Bolt Ltd"), QString(), QString(),
                                                  QString(), str("Umea"), QString(), str("90325"),
                                                  str("SE"), QString() } }));
    Session noPassword;
    // A session without the password is refused, so the restructured table is still encrypted.
    EXPECT_EQ(errorCode([&] { records(noPassword, folder.path(), str("Customers")); }),
              ErrorCode::InvalidPassword);
    // the unique index still guards the customer numbers
    EXPECT_EQ(
        errorCode([&] { append(session, folder.path(), str("Customers"), { { str("10") } }); }),
        ErrorCode::KeyViolation);
}

TEST_F(RestructureTest, EncryptionIsSwitchedOnAndOff)
{
    createRows(folder.path());
    const QList<QStringList> before = records(session, folder.path(), str("TRow"));
    session.addPassword(str("row-pw"));
    // The first pass encrypts the plain table; the second, with an empty password, writes it plain
    // again.
    for (const char *password : { "row-pw", "" }) {
        SCOPED_TRACE(password);
        TableMaintenance::RestructureOptions options;
        options.structure = carriedAsIs(rowsVersion1());
        // Only the minor version changes, which the read with the right session confirms on each
        // pass.
        options.version = { 1, 1 };
        options.password = str(password);
        TableMaintenance::restructure(session, folder.path(), str("TRow"), options);

        const bool encrypted = !options.password.isEmpty();
        Session none;
        Session wrong;
        wrong.addPassword(str("wrong"));
        Session right;
        right.addPassword(str("row-pw"));
        // When encrypted, both a session without passwords and one with a wrong password are
        // refused; when plain, both read without error.
        EXPECT_EQ(errorCode([&] { records(none, folder.path(), str("TRow")); }),
                  encrypted ? ErrorCode::InvalidPassword : 0);
        EXPECT_EQ(errorCode([&] { records(wrong, folder.path(), str("TRow")); }),
                  encrypted ? ErrorCode::InvalidPassword : 0);
        EXPECT_EQ(records(right, folder.path(), str("TRow")), before);
        EXPECT_EQ(TableMaintenance::readVersion(right, folder.path(), str("TRow")).minor, 1);
    }
}

TEST_F(RestructureTest, ValuesAreConvertedToTheNewDefinitions)
{
    struct Case
    {
        FieldDef from;
        QVariant value;
        FieldDef to;
        QString expected; // empty: the field is empty
    };
    // Each case gives an old field definition, a stored value, a new definition and the expected
    // text. A value that cannot be converted becomes null, as "abc" does for Integer. Float to
    // Integer rounds halves to even: 2.5 gives 2 and 3.5 gives 4. Integer 123456 into text(3)
    // keeps "123".
    const QList<Case> cases = {
        { text("", 10), str("12"), typed("", FieldType::Integer), str("12") },
        { text("", 10), str(" 2.5 "), typed("", FieldType::Float), str("2.5") },
        { text("", 10), str("abc"), typed("", FieldType::Integer),
          QString() }, // does not convert: empty
        { text("", 10), str("2024-03-01"), typed("", FieldType::Date), str("2024-03-01") },
        { text("", 10), str("soon"), typed("", FieldType::Date), QString() },
        { text("", 10), str("TRUE"), typed("", FieldType::Boolean), str("True") },
        { text("", 10), str("abcdefghij"), text("", 4), str("abcd") },
        { typed("", FieldType::Integer), 42, text("", 10), str("42") },
        { typed("", FieldType::Integer), 123456, text("", 3), str("123") },
        { typed("", FieldType::Integer), 46000, typed("", FieldType::Date), str("2025-12-09") },
        { typed("", FieldType::Float), 2.5, typed("", FieldType::Integer),
          str("2") }, // halves to even
        { typed("", FieldType::Float), 3.5, typed("", FieldType::Integer), str("4") },
        { typed("", FieldType::Float), 0.0, typed("", FieldType::Boolean), str("False") },
        { typed("", FieldType::Currency), 12.3456, text("", 20), str("12.3456") },
        { typed("", FieldType::Boolean), true, text("", 10), str("True") },
        { typed("", FieldType::Boolean), true, typed("", FieldType::Integer), str("1") },
        { typed("", FieldType::Boolean), true, typed("", FieldType::Date), QString() },
        { typed("", FieldType::Date), QDate(2026, 12, 15), text("", 10), str("2026-12-15") },
        { typed("", FieldType::Date), QDate(2026, 12, 15), typed("", FieldType::Integer),
          str("46371") },
    };
    // One old field per case and one more that is dropped; the new fields come in reverse order.
    TableStructure old;
    TableStructure changed;
    QVariantList values;
    // Old and new fields share the names F1, F2 and so on, and the new list is built in reverse.
    // Each new field's fieldNo, i + 1, still points at the old field of the same case, so the
    // reversed order does not mix up values.
    for (int i = 0; i < cases.size(); ++i) {
        FieldDef from = cases[i].from;
        from.name = QStringLiteral("F%1").arg(i + 1);
        old.fields << from;
        FieldDef to = cases[i].to;
        to.name = from.name;
        to.fieldNo = i + 1;
        changed.fields.prepend(to);
        values << cases[i].value;
    }
    // No new field refers to Dropped's number, so its value does not survive and the new table has
    // exactly one field per case.
    old.fields << text("Dropped", 10);
    values << str("gone");
    TableMaintenance::createTable(session, folder.path(), str("Convert"), old);
    append(session, folder.path(), str("Convert"), { values });

    TableMaintenance::RestructureOptions options;
    options.structure = changed;
    TableMaintenance::restructure(session, folder.path(), str("Convert"), options);

    Table t(session);
    t.setDatabaseName(folder.path());
    t.setTableName(str("Convert"));
    t.open();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Field field = t.fieldByName(QStringLiteral("F%1").arg(i + 1));
        EXPECT_EQ(field.asString(), cases[i].expected);
        // An empty expected text means the converted field must be null, not an empty string.
        EXPECT_EQ(field.isNull(), cases[i].expected.isEmpty());
    }
}

TEST_F(RestructureTest, FailingRestructureLeavesTheTableAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(TableStructure &)> change;
        int code;
    };
    // Each change must fail with its own code. Field number 7 is beyond the six old fields. A
    // required new field would be empty in the existing records. Cutting Code to one character
    // turns "ABCDEFGHIJ", "K-1" and "K-2" into A, K and K, which breaks a unique index.
    const QList<Case> cases = {
        { "an index on an unknown field",
          [](TableStructure &s) {
              s.indexes << IndexDef { str("Bad"), { str("Nope") }, false, false };
          },
          ErrorCode::FieldNotFound },
        { "a field number beyond the old fields",
          [](TableStructure &s) { s.fields << text("Extra", 5, false, 7); },
          ErrorCode::FieldNotFound },
        { "a required new field in a table with records",
          [](TableStructure &s) { s.fields << text("Must", 5, true); },
          ErrorCode::RequiredFieldEmpty },
        { "codes cut into duplicates of a unique index",
          [](TableStructure &s) {
              s.fields[2].size = 1;
              s.indexes << IndexDef { str("Code"), { str("Code") }, true, false };
          },
          ErrorCode::KeyViolation },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder and table, so one failure cannot affect the next case.
        TempFolder caseFolder;
        createRows(caseFolder.path());
        const QList<QStringList> before = records(session, caseFolder.path(), str("TRow"));
        const QByteArray bytes = fileBytes(caseFolder.file(str("TRow.DAT")));

        TableMaintenance::RestructureOptions options;
        options.structure = carriedAsIs(rowsVersion1());
        c.change(options.structure);
        options.version = { 2, 0 };
        EXPECT_EQ(errorCode([&] {
                      TableMaintenance::restructure(session, caseFolder.path(), str("TRow"),
                                                    options);
                  }),
                  c.code);

        // After the failure the .DAT is byte for byte unchanged and no .BAK is left behind.
        EXPECT_EQ(fileBytes(caseFolder.file(str("TRow.DAT"))), bytes);
        EXPECT_EQ(folderFiles(caseFolder), (QStringList { str("TRow.DAT"), str("TRow.LCK") }));
        EXPECT_EQ(records(session, caseFolder.path(), str("TRow")), before);
    }
}

TEST_F(RestructureTest, TableOpenElsewhereIsNeitherRestructuredNorRepaired)
{
    createRows(folder.path());
    // One retry with the shortest wait makes the TableLocked refusal come quickly.
    session.setLockRetryCount(1);
    session.setLockWaitTime(1);
    TableMaintenance::RestructureOptions options;
    options.structure = carriedAsIs(rowsVersion1());
    const QList<std::pair<const char *, std::function<void()>>> operations = {
        { "restructure",
          [&] { TableMaintenance::restructure(session, folder.path(), str("TRow"), options); } },
        { "repair", [&] { TableMaintenance::repairTable(session, folder.file(str("TRow.DAT"))); } },
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fileBytes(folder.file(str("TRow.DAT")));
        // A table held open by another session makes the table busy elsewhere.
        Session elsewhere(str("sOther"));
        Table other(elsewhere);
        other.setDatabaseName(folder.path());
        other.setTableName(str("TRow"));
        other.open();
        EXPECT_EQ(errorCode(operation), ErrorCode::TableLocked);
        EXPECT_EQ(fileBytes(folder.file(str("TRow.DAT"))), bytes);
        other.close();
        // Once the other session has closed it, the same restructure (to an unchanged structure)
        // and the repair both run without error.
        EXPECT_EQ(errorCode(operation), 0); // the table to itself once nobody else has it open
    }
}

namespace {

// A table of 200 records whose pages can be damaged: the Name index orders them backwards.
struct DamageFixture
{
    // Keys run 1 to 200.
    static constexpr int RowCount = 200;

    static TableStructure structure(bool withIndex)
    {
        TableStructure s;
        s.fields = { typed("Key", FieldType::AutoInc), text("Name", 20), text("Note", 250) };
        if (withIndex)
            s.indexes = { IndexDef { str("Name"), { str("Name") }, false, false } };
        return s;
    }

    static void
    create(Session &session, const QString &folder, bool withIndex, const QString &password)
    {
        TableMaintenance::createTable(session, folder, str("Rows"), structure(withIndex), password,
                                      { 2, 0 });
        QList<QVariantList> rows;
        // Names run from N200 down to N001, zero-padded to three digits so text order matches
        // number order. The Name index therefore orders the records backwards. Each Note is 240
        // repeated letters, so the records spread over many pages.
        for (int i = 0; i < RowCount; ++i)
            rows << QVariantList { QVariant(),
                                   QStringLiteral("N%1").arg(RowCount - i, 3, 10, QLatin1Char('0')),
                                   QString(240, QLatin1Char('a' + i % 26)) };
        append(session, folder, str("Rows"), rows);
    }

    // Page size, page count and the first page of the named index (0 for none).
    static std::tuple<qint64, qint64, qint64>
    layout(Session &session, const QString &folder, const QString &index)
    {
        // acquireTable gives the connection and the schema name the file is reached under; each
        // query is qualified with that schema.
        const TableRef ref = session.acquireTable(folder, str("Rows"));
        const QString schema = quoteIdentifier(ref.schema);
        const auto value = [&](const QString &sql) {
            Statement statement(*ref.connection, sql);
            // Only the rootpage query has a parameter, which is bound to the index name; a query
            // that returns no row yields 0.
            if (statement.parameterCount() > 0)
                statement.bind(1, index);
            const qint64 v = statement.step() ? statement.integer(0) : 0;
            statement.reset();
            return v;
        };
        const std::tuple<qint64, qint64, qint64> result {
            value(QStringLiteral("PRAGMA %1.page_size").arg(schema)),
            value(QStringLiteral("PRAGMA %1.page_count").arg(schema)),
            value(
                QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE name = ?1").arg(schema))
        };
        session.releaseTable(ref);
        return result;
    }

    // Pages are numbered from 1, so page p starts at (p - 1) * pageSize; the whole page is
    // overwritten with one repeated byte.
    static void overwritePage(const QString &file, qint64 page, qint64 pageSize)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((page - 1) * pageSize));
        f.write(QByteArray(int(pageSize), '\x5a'));
    }

    // SQLite's integrity_check gives "ok" in its first row when it finds no problem.
    static QString integrity(Session &session, const QString &folder)
    {
        const TableRef ref = session.acquireTable(folder, str("Rows"));
        QString result;
        {
            Statement check(
                *ref.connection,
                QStringLiteral("PRAGMA %1.integrity_check").arg(quoteIdentifier(ref.schema)));
            result = check.step() ? check.text(0) : QString();
            check.reset();
        }
        session.releaseTable(ref);
        return result;
    }
};

} // namespace

TEST_F(RepairTest, SoundTableIsReportedSoundAndLeftAlone)
{
    DamageFixture::create(session, folder.path(), true, QString());
    const QByteArray bytes = fileBytes(folder.file(str("Rows.DAT")));
    // repairTable returns true for a sound table and neither rewrites it nor leaves a backup.
    EXPECT_TRUE(TableMaintenance::repairTable(session, folder.file(str("Rows.DAT"))));
    EXPECT_EQ(fileBytes(folder.file(str("Rows.DAT"))), bytes);
    EXPECT_EQ(folderFiles(folder), (QStringList { str("Rows.DAT"), str("Rows.LCK") }));
}

TEST_F(RepairTest, DamagedTableIsRebuiltFromEveryRecordThatCanBeRead)
{
    struct Case
    {
        const char *name;
        bool damageIndex; // else a page of records
        const char *password;
    };
    const QList<Case> cases = {
        { "index, plain", true, "" },
        { "index, encrypted", true, "rows-pw" },
        { "records, plain", false, "" },
        { "records, encrypted", false, "rows-pw" },
    };
    // The file's password is the second one the session holds, so opening the file must go past
    // the first.
    session.addPassword(str("other-pw")); // tried first, and not the one the file keeps
    session.addPassword(str("rows-pw"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const QString file = caseFolder.file(str("Rows.DAT"));
        DamageFixture::create(session, caseFolder.path(), c.damageIndex, str(c.password));
        const auto [pageSize, pageCount, indexRoot]
            = DamageFixture::layout(session, caseFolder.path(), str("Name"));
        // Without an index every page after the first three (schema, table root, counter) holds
        // records.
        ASSERT_GE(pageCount, 10);
        // Either the Name index's root page or a page in the middle of the records is overwritten.
        const qint64 page = c.damageIndex ? indexRoot : pageCount / 2 + 1;
        ASSERT_GT(page, 3);
        DamageFixture::overwritePage(file, page, pageSize);
        const QByteArray damaged = fileBytes(file);

        // false means damage was found and the table was rebuilt.
        EXPECT_FALSE(TableMaintenance::repairTable(session, file));

        // The backup holds the damaged file exactly as it was before the repair.
        EXPECT_EQ(fileBytes(caseFolder.file(str("Rows.BAK"))), damaged);
        EXPECT_EQ(folderFiles(caseFolder),
                  (QStringList { str("Rows.BAK"), str("Rows.DAT"), str("Rows.LCK") }));
        EXPECT_EQ(DamageFixture::integrity(session, caseFolder.path()), str("ok"));
        const QList<QStringList> rows = records(session, caseFolder.path(), str("Rows"),
                                                c.damageIndex ? str("Name") : QString());
        if (c.damageIndex) {
            // Damage to the index loses no record, and the rebuilt index again orders N001 to
            // N200.
            ASSERT_EQ(rows.size(), DamageFixture::RowCount);
            for (int i = 0; i < rows.size(); ++i) // in the order of the rebuilt index
                EXPECT_EQ(rows[i][1], QStringLiteral("N%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        } else {
            // only the records of the damaged page are gone; those behind it were read on
            EXPECT_LT(rows.size(), DamageFixture::RowCount);
            // More than 150 of the 200 records survive, and both the first key and the last key
            // are among them.
            EXPECT_GT(rows.size(), DamageFixture::RowCount * 3 / 4);
            EXPECT_EQ(rows.first()[0], str("1"));
            EXPECT_EQ(rows.last()[0], QString::number(DamageFixture::RowCount));
        }
        // The new record takes key 201, so the counter was carried over from the damaged file.
        append(session, caseFolder.path(), str("Rows"), { { QVariant(), str("New") } });
        EXPECT_EQ(records(session, caseFolder.path(), str("Rows")).last()[0],
                  QString::number(DamageFixture::RowCount + 1));

        Session onlyTheOther; // still encrypted, with the same password
        onlyTheOther.addPassword(str("other-pw"));
        // A non-empty case password means the rebuilt table must still refuse a session that lacks
        // it; a plain table reads without error.
        EXPECT_EQ(errorCode([&] { records(onlyTheOther, caseFolder.path(), str("Rows")); }),
                  *c.password ? ErrorCode::InvalidPassword : 0);
    }
}

TEST_F(RepairTest, RefusesAFileItCannotOpen)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &file)> make;
        int code;
    };
    const QList<Case> cases = {
        { "no file", [](const QString &) {}, ErrorCode::TableNotFound },
        { "not a table file",
          [](const QString &file) {
              QFile f(file);
              ASSERT_TRUE(f.open(QIODevice::WriteOnly));
              f.write(QByteArray(4096, 'x'));
          },
          ErrorCode::TableCorrupt },
        { "a plain table whose header is destroyed",
          [this](const QString &file) {
              TableMaintenance::createTable(session, QFileInfo(file).absolutePath(), str("Rows"),
                                            DamageFixture::structure(false), QString());
              QFile f(file);
              ASSERT_TRUE(f.open(QIODevice::ReadWrite));
              // Only the first bytes of a valid plain table are overwritten, which destroys its
              // header.
              f.write(QByteArray(100, '\x5a'));
          },
          ErrorCode::TableCorrupt },
        { "a database without a table",
          [this](const QString &file) {
              // acquireNewFile creates a database file; setting user_version writes it without
              // creating any table, so no table is found.
              const TableRef ref = session.acquireNewFile(file, QString());
              ref.connection->exec(
                  QStringLiteral("PRAGMA %1.user_version = 1").arg(quoteIdentifier(ref.schema)));
              session.releaseTable(ref);
          },
          ErrorCode::TableNotFound },
        { "a table no password of the session opens",
          [this](const QString &file) {
              // The session holds no matching password, so the table can be neither read nor
              // repaired.
              TableMaintenance::createTable(session, QFileInfo(file).absolutePath(), str("Rows"),
                                            DamageFixture::structure(true), str("unknown-pw"));
          },
          ErrorCode::InvalidPassword },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        const QString file = caseFolder.file(str("Rows.DAT"));
        c.make(file);
        // Whatever the case produced is recorded so the refusal can be shown to leave it
        // unchanged.
        const QByteArray bytes = fileBytes(file);
        EXPECT_EQ(errorCode([&] { TableMaintenance::repairTable(session, file); }), c.code);
        EXPECT_EQ(fileBytes(file), bytes);
        // A refused repair must not leave a backup behind.
        EXPECT_FALSE(QFile::exists(caseFolder.file(str("Rows.BAK"))));
    }
}
