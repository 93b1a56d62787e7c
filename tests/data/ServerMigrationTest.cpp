/*
 * Tests moving an office's tables between a local data folder and a PostgreSQL server, both
 * through the library calls and through the data tool run as a process. Each test gets a fresh
 * server database from ServerDatabase and the records built by OfficeFolder. copyTableToServer and
 * copyTableToFolder move one table each. recordsOf reads a folder table back as text, so that both
 * sides compare record by record. A copy is checked by record counts and column sums; a callback
 * handed to the copy can change the server side first, to show that a differing copy leaves
 * nothing behind. ToolOnServer writes the login settings beside the folder before each of its
 * tests, and its run wrapper checks that the server password never shows in the tool's output.
 */
#include "ServerMigration.h"
#include "DataFixture.h"
#include "DataToolRun.h"
#include "EngineError.h"
#include "PostgresServer.h"
#include "ServerDatabase.h"
#include "ServerTables.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Registers the server environment with gtest, which takes ownership and sets it up before any
// test runs; the pointer is kept only so the call runs during static initialization.
[[maybe_unused]] const auto *const server = ::testing::AddGlobalTestEnvironment(new PostgresServer);

// The tables an office's data moves with: every table but the working tables.
const QStringList OfficeTables = { data::Tables::Customers, data::Tables::CustomerEInvoice,
                                   data::Tables::Products,  data::Tables::IHead,
                                   data::Tables::IRow,      data::Tables::Taxes,
                                   data::Tables::Reminders };

// A data folder with a few awkward records: quotes, unicode, NULLs, dates, amounts with four
// decimals, both booleans, an invoice counter past deleted records.
class OfficeFolder : public FreshDataFolder
{
public:
    // Fields are named as the program shows them; a record that gives only some fields leaves the
    // rest empty, and the copies must carry those as NULL.
    OfficeFolder()
    {
        // The key holds both quote kinds and the note holds a backslash, a semicolon and a comma;
        // -0.0001 is the smallest amount that still differs from zero at four decimals, and the
        // date is a leap day.
        append(data::Tables::Customers,
               { { "Cust. no", str("O'Brien \"Q\"") },
                 { "Company", str("Ålänning & Søn 北京 😀") },
                 { "Total sales", 1234.5678 },
                 { "Periods sales", -0.0001 },
                 { "Registered", QDate(2024, 2, 29) },
                 { "Warning", true },
                 { "Discount", 0.1 },
                 { "Note", str("a\\b;c,d") } });
        append(data::Tables::Customers,
               { { "Cust. no", str("2") }, { "Company", str("plain") }, { "Warning", false } });
        append(data::Tables::Taxes, { { "Description", str("VAT 25%") }, { "Percent", 25.0 } });
        append(data::Tables::Reminders,
               { { "Source", str("x") }, { "Date 3", QDate(1999, 12, 31) } });
        // Three heads with totals 99999999.9999, 49999999.99995 and 33333333.3333…, the last two
        // running past four decimals; Printed follows i % 2, giving true, false, true.
        for (int i = 1; i <= 3; ++i)
            append(data::Tables::IHead,
                   { { "Document", str("Invoice") },
                     { "Invoice no", QString::number(i) },
                     { "Invoice date", QDate(2025, 1, i) },
                     { "Total", 99999999.9999 / i },
                     { "Printed", i % 2 == 1 } });
        // The last invoice is deleted: its number is never handed out again.
        db::Table heads(session);
        // Opens IHead directly, moves to the last (third) head and deletes it, so two heads
        // remain; the tool's "IHead: 2 records" and the counter checks that expect 4 rest on this.
        heads.setDatabaseName(path());
        heads.setTableName(data::Tables::IHead);
        heads.open();
        heads.last();
        heads.deleteRecord();
        heads.close();
        // With 1 + i % 2, i = 1 gives ID 2 and i = 2 gives ID 1. Qty i / 3.0 is never exact past
        // four decimals for most i, and Price runs from 0.0001 to 0.025.
        for (int i = 1; i <= 250; ++i) // more than one page of the copy
            append(data::Tables::IRow,
                   { { "ID", 1 + i % 2 },
                     { "Code", QStringLiteral("P%1").arg(i) },
                     { "Qty", i / 3.0 },
                     { "Price", 0.0001 * i },
                     { "Sum", 12.3456 } });
    }
};

// Every record of a folder's table in the order of entry, each field's name and value (an amount
// as the program reads it, in ten-thousandths).
QStringList recordsOf(db::Session &session, const QString &folder, const QString &table)
{
    // Opened read-only, so comparing never changes the table it reads.
    db::Table t(session);
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.setReadOnly(true);
    t.open();
    QStringList records;
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        // An amount goes through asCurrency().toText(4), so 1234.5678 prints as "1234.5678" rather
        // than as a double; a null field prints NULL, which sets it apart from an empty text.
        for (int i = 0; i < t.fieldCount(); ++i)
            values << t.field(i).name() + QLatin1Char('=')
                    + (t.field(i).isNull() ? QStringLiteral("NULL")
                           : t.field(i).type() == db::FieldType::Currency
                           ? t.field(i).asCurrency().toText(4)
                           : t.field(i).value().toString());
        // One string per record, so comparing two lists checks both the order and every value.
        records << values.join(QLatin1Char('|'));
    }
    return records;
}

// Makes a "Back" folder in the program folder beside the data folder; with EXPECT rather than
// ASSERT, a failed mkpath still returns the path and lets the test fail later.
QString emptyFolder(const FreshDataFolder &beside)
{
    const QString folder = QDir(beside.programFolder()).filePath(QStringLiteral("Back"));
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder;
}

// Copies every office table to the server, checking each returned row count against the folder's
// records, then copies each table back into an empty folder with that table's password. Fields,
// indexes, server structure, major version and records must all match the original.
TEST(ServerTables, AFolderCopiedToTheServerAndBackComparesEqual)
{
    ServerDatabase database;
    ASSERT_TRUE(database.connection);
    OfficeFolder folder;
    for (const QString &table : OfficeTables) {
        const db::pg::TableTotals totals
            = db::pg::copyTableToServer(folder.session, folder.path(), table, *database.connection);
        EXPECT_EQ(totals.rows, recordsOf(folder.session, folder.path(), table).size());
    }
    EXPECT_TRUE(database.holds(QStringLiteral("ihead")));
    EXPECT_EQ(db::pg::serverTables(*database.connection).size(), OfficeTables.size());

    const QString back = emptyFolder(folder);
    for (const QString &table : OfficeTables)
        db::pg::copyTableToFolder(*database.connection, table, folder.session, back,
                                  folder.passwords.forTable(table));
    for (const QString &table : OfficeTables) {
        SCOPED_TRACE(table.toStdString());
        using namespace db::TableMaintenance;
        const db::TableStructure structure = readStructure(folder.session, folder.path(), table);
        EXPECT_EQ(readStructure(folder.session, back, table).fields, structure.fields);
        EXPECT_EQ(readStructure(folder.session, back, table).indexes, structure.indexes);
        EXPECT_EQ(db::pg::readServerStructure(*database.connection, table).fields,
                  structure.fields);
        EXPECT_EQ(readVersion(folder.session, back, table).major,
                  readVersion(folder.session, folder.path(), table).major);
        EXPECT_EQ(recordsOf(folder.session, back, table),
                  recordsOf(folder.session, folder.path(), table));
    }
    // TRow is not among the office tables, so the way back makes no file for it.
    EXPECT_FALSE(QFileInfo::exists(db::Session::tableFilePath(back, data::Tables::TRow)));

    // The invoice counter goes on after the deleted third invoice, on the server as in the folder.
    db::pg::Statement next(
        *database.connection,
        QStringLiteral("INSERT INTO ihead (document) VALUES ('x') RETURNING id"));
    // The server's id goes on at 4, not 3, because the deleted third head's number was carried
    // over with the table.
    ASSERT_TRUE(next.step());
    EXPECT_EQ(next.integer(0), 4);
    // The folder copied back keeps the same counter: its next head also gets ID 4.
    db::Table heads(folder.session);
    heads.setDatabaseName(back);
    heads.setTableName(data::Tables::IHead);
    heads.open();
    heads.append();
    heads.fieldByName(str("Document")).setValue(str("Receipt"));
    heads.post();
    EXPECT_EQ(heads.fieldByName(str("ID")).asInteger(), 4);
}

TEST(ServerTables, ACopyWhoseTotalsDifferLeavesNothingBehind)
{
    ServerDatabase database;
    ASSERT_TRUE(database.connection);
    OfficeFolder folder;
    // The callback runs after the rows are on the server and before the totals are compared.
    // Through coalesce it turns customer 2's NULL total into 1, so the server sum is 1234.5678 + 1
    // = 1235.5678.
    try {
        db::pg::copyTableToServer(
            folder.session, folder.path(), data::Tables::Customers, *database.connection, false,
            [&](const QString &) {
                database.connection->exec(
                    QStringLiteral("UPDATE customers SET \"total sales\" = "
                                   "coalesce(\"total sales\", 0) + 1 WHERE \"cust. no\" = '2'"));
            });
        FAIL() << "the copy was not refused";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.message(),
                  str("Table Customers was not copied, the copy differs: the sum of Total sales "
                      "is 1234.5678 in the folder, 1235.5678 on the server"));
    }
    // The refused copy leaves neither the table nor any entry that serverTables would list.
    EXPECT_FALSE(database.holds(QStringLiteral("customers")));
    EXPECT_TRUE(db::pg::serverTables(*database.connection).isEmpty());

    // A table already on the server is replaced only when asked.
    db::pg::copyTableToServer(folder.session, folder.path(), data::Tables::Taxes,
                              *database.connection);
    // Without the replace flag, a second copy of a table the server already holds throws; with
    // true it goes through, and Taxes is the only table listed.
    EXPECT_THROW(db::pg::copyTableToServer(folder.session, folder.path(), data::Tables::Taxes,
                                           *database.connection),
                 db::EngineError);
    db::pg::copyTableToServer(folder.session, folder.path(), data::Tables::Taxes,
                              *database.connection, true);
    EXPECT_EQ(db::pg::serverTables(*database.connection), QStringList { data::Tables::Taxes });

    // The way back is checked too: an amount the server holds that a folder cannot hold exactly
    // (past the 15 or so digits of its stored number) leaves no table file behind.
    db::pg::copyTableToServer(folder.session, folder.path(), data::Tables::Products,
                              *database.connection);
    // 999999999999.9999 has sixteen digits; in the folder it reads as 1000000000000.0000, so the
    // sums differ and the copy back is refused.
    database.connection->exec(
        str("INSERT INTO products (code, price) VALUES ('big', 999999999999.9999)"));
    const QString back = emptyFolder(folder);
    try {
        db::pg::copyTableToFolder(*database.connection, data::Tables::Products, folder.session,
                                  back, folder.passwords.forTable(data::Tables::Products));
        FAIL() << "the copy was not refused";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.message(),
                  str("Table Products was not copied, the copy differs: the sum of Price is "
                      "1000000000000.0000 in the folder, 999999999999.9999 on the server"));
    }
    // The refused copy back leaves no Products file in the folder.
    EXPECT_FALSE(QFileInfo::exists(db::Session::tableFilePath(back, data::Tables::Products)));
}

// The data tool's way to the server: its address on the command line, the login in the
// [Database] section of OrvalenP.ini beside the data folder, the password in a private file.
class ToolOnServer : public ::testing::Test
{
protected:
    // Writes the password file into the program folder, then puts the user and the password file's
    // name under Database in the settings file the tool reads.
    void SetUp() override
    {
        ASSERT_TRUE(database.connection);
        ASSERT_FALSE(database.writePasswordFile(folder.programFolder()).isEmpty());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(str("Database/User"), PostgresServer::instance()->user());
        settings.setValue(str("Database/PasswordFile"), str("pgpass"));
        address = database.address();
    }

    // The same path serves as the QSettings ini file here and as the --passwords argument of the
    // export and verify runs.
    QString settingsFile() const { return data::defaultPasswordFile(folder.path()); }

    // Every run of the tool checks that neither stdout nor stderr holds the server password.
    ToolRun run(const QStringList &arguments)
    {
        const ToolRun result = runTool(arguments);
        const QString password = PostgresServer::instance()->password();
        EXPECT_FALSE(result.out.contains(password) || result.err.contains(password));
        return result;
    }

    // Members are built in this order, so the server database exists before the folder.
    ServerDatabase database;
    OfficeFolder folder;
    QString address;
};

TEST_F(ToolOnServer, MigratesAFolderToTheServerAndBack)
{
    // Folder to server: a zero exit and a report line per table.
    ToolRun run1 = run({ str("migrate"), folder.path(), address });
    ASSERT_EQ(run1.exitCode, 0) << run1.err.toStdString();
    EXPECT_TRUE(run1.out.contains(str("IHead: 2 records\n"))) << run1.out.toStdString();
    EXPECT_TRUE(run1.out.contains(str("Copied 7 tables of "))) << run1.out.toStdString();

    // A second migrate is refused with exit code 2 and the tables named in alphabetical order;
    // only --replace lets it overwrite them.
    const ToolRun again = run({ str("migrate"), folder.path(), address });
    EXPECT_EQ(again.exitCode, 2);
    EXPECT_EQ(again.err,
              str("orvalen-data: The server already holds the tables CustomerEInvoice, "
                  "Customers, IHead, IRow, Products, Reminders, Taxes; give --replace "
                  "to replace them\n"));
    const ToolRun replaced = run({ str("migrate"), folder.path(), address, str("--replace") });
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();

    for (const QString &table :
         { data::Tables::Customers, data::Tables::IHead, data::Tables::IRow }) {
        // The folder and the server, reached by the lowercased table name with the passwords file,
        // must print the same export.
        const ToolRun fromFolder = run({ str("export"), folder.path(), table });
        const ToolRun fromServer
            = run({ str("--passwords"), settingsFile(), str("export"), address, table.toLower() });
        EXPECT_EQ(fromServer.exitCode, 0) << fromServer.err.toStdString();
        EXPECT_EQ(fromServer.out, fromFolder.out);
    }

    // Server to folder is refused with exit code 2 when the target is the data folder itself,
    // which already holds tables.
    const ToolRun notEmpty = run({ str("migrate"), address, folder.path() });
    EXPECT_EQ(notEmpty.exitCode, 2);
    EXPECT_TRUE(notEmpty.err.contains(str("is not empty"))) << notEmpty.err.toStdString();

    const QString back = QDir(folder.programFolder()).filePath(str("Back"));
    // The "Back" path is built here without emptyFolder, and the tool's migrate writes into it.
    const ToolRun backRun = run({ str("migrate"), address, back });
    ASSERT_EQ(backRun.exitCode, 0) << backRun.err.toStdString();
    for (const QString &table : OfficeTables)
        EXPECT_EQ(recordsOf(folder.session, back, table),
                  recordsOf(folder.session, folder.path(), table))
            << table.toStdString();
    // Unlike the table-by-table copy of the first test, the tool's way back leaves a TRow table in
    // the folder.
    EXPECT_TRUE(db::TableMaintenance::exists(back, data::Tables::TRow));
}

TEST_F(ToolOnServer, AMigrationStopsAtATableWhoseCopyDiffers)
{
    QString out;
    QTextStream stream(&out);
    data::MigrationOptions options;
    // Deletes head 2 on the server just before IHead is checked, so the check sees 2 records
    // against 1.
    options.beforeCheck = [&](const QString &table) {
        if (table == data::Tables::IHead)
            database.connection->exec(str("DELETE FROM ihead WHERE id = 2"));
    };
    try {
        data::migrateFolderToServer(folder.path(), folder.passwords, *database.connection, options,
                                    stream);
        FAIL() << "the migration did not stop";
    } catch (const db::EngineError &e) {
        EXPECT_TRUE(e.message().startsWith(str("Table IHead was not copied, the copy differs: 2 "
                                               "records in the folder, 1 on the server; the sum "
                                               "of Total is ")))
            << e.message().toStdString();
    }
    // The table whose copy differs is dropped, while Customers, copied before it, stays on the
    // server.
    EXPECT_FALSE(database.holds(str("ihead")));
    EXPECT_TRUE(database.holds(str("customers"))) << "the tables before it are copied";
}

// The workstations' role works with the records and nothing more; any other role reads nothing.
TEST_F(ToolOnServer, AGrantedRoleUsesTheRecordsAndNobodyElseReadsThem)
{
    // Role names are built from the database name, so each test database gets its own roles.
    const QString staff = database.name + str("_staff");
    const QString outsider = database.name + str("_outsider");
    for (const QString &role : { staff, outsider })
        database.connection->exec(
            QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'secret-%1'").arg(role));
    // a server whose tables everyone may read unless told otherwise
    database.connection->exec(str("ALTER DEFAULT PRIVILEGES GRANT SELECT ON TABLES TO PUBLIC"));
    // Copies the test database's connection keywords and swaps in the role as user and its
    // "secret-" password.
    const auto connectAs = [&](const QString &role) {
        db::pg::ConnectionKeywords keywords = database.keywords();
        for (auto &[keyword, value] : keywords) {
            if (keyword == "user")
                value = role.toUtf8();
            if (keyword == "password")
                value = (str("secret-") + role).toUtf8();
        }
        return std::make_unique<db::pg::Connection>(keywords);
    };

    // An unknown role given to --grant gives exit code 2 before any table is copied.
    const ToolRun unknown
        = run({ str("migrate"), folder.path(), address, str("--grant"), str("nobody here") });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(str("The server has no role 'nobody here'")))
        << unknown.err.toStdString();
    EXPECT_FALSE(database.holds(str("customers"))) << "refused before anything is copied";

    const ToolRun granted = run({ str("migrate"), folder.path(), address, str("--grant"), staff });
    ASSERT_EQ(granted.exitCode, 0) << granted.err.toStdString();
    EXPECT_TRUE(granted.out.contains(
        QStringLiteral("Role %1 may read and change the records of the tables\n").arg(staff)));

    const auto workstation = connectAs(staff);
    db::pg::Statement count(*workstation, str("SELECT count(*) FROM customers"));
    ASSERT_TRUE(count.step());
    // The workstation role reads the two customers.
    EXPECT_EQ(count.integer(0), 2);
    // The granted role may change records and the counters, and may read the program's own tables.
    for (const char *allowed :
         { "INSERT INTO ihead (document) VALUES ('Invoice')",
           "INSERT INTO taxes (description) VALUES ('none')",
           "UPDATE customers SET company = 'renamed'", "DELETE FROM reminders",
           "SELECT * FROM orvalen_tables", "SELECT * FROM orvalen_indexes",
           "INSERT INTO orvalen_counters VALUES ('numbers', '2026-12-17', 1)",
           "UPDATE orvalen_counters SET count = count + 1" })
        EXPECT_NO_THROW(workstation->exec(str(allowed))) << allowed;
    // Dropping, indexing or altering tables, emptying the program's own tables and TRUNCATE are
    // all refused to the workstation role.
    for (const char *refused :
         { "DROP TABLE customers", "CREATE INDEX ON customers (zip)",
           "ALTER TABLE ihead ADD COLUMN extra integer", "DELETE FROM orvalen_tables",
           "DELETE FROM orvalen_counters", "TRUNCATE irow" })
        EXPECT_THROW(workstation->exec(str(refused)), db::EngineError) << refused;

    const auto other = connectAs(outsider);
    // The outsider can neither read the tables nor delete from them.
    for (const char *refused :
         { "SELECT * FROM customers", "SELECT * FROM ihead", "SELECT * FROM orvalen_tables",
           "SELECT * FROM orvalen_counters", "DELETE FROM irow" })
        EXPECT_THROW(other->exec(str(refused)), db::EngineError) << refused;
}

} // namespace

// The data tool's verify on a server: every table read whole, its indexes checked (amcheck) and
// rebuilt. An index that no longer matches its records (here one on a function changed since)
// is found and made anew.
TEST_F(ToolOnServer, VerifiesTheServersTablesWithItsOwnChecksAndRebuildsTheIndexes)
{
    // Before any migration, verify on the server exits with 2 because none of the program's tables
    // are there.
    const ToolRun none = run({ str("--passwords"), settingsFile(), str("verify"), address });
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains(str("holds none of the program's tables")))
        << none.err.toStdString();

    ASSERT_EQ(run({ str("migrate"), folder.path(), address }).exitCode, 0);
    db::pg::Connection &server = *database.connection;
    // amcheck is needed for the index checks. The index is built with shown returning t, and the
    // function is then replaced to append "!", so the stored index entries no longer match the
    // records.
    server.exec(str("CREATE EXTENSION IF NOT EXISTS amcheck"));
    server.exec(str("CREATE FUNCTION shown(t text) RETURNS text IMMUTABLE LANGUAGE sql "
                    "AS 'SELECT t'"));
    server.exec(str("CREATE INDEX customers_shown ON customers (shown(company))"));
    server.exec(str("CREATE OR REPLACE FUNCTION shown(t text) RETURNS text IMMUTABLE "
                    "LANGUAGE sql AS 'SELECT t || ''!'''"));

    // The first verify finds the Customers index broken and rebuilds it, reporting "repaired"; the
    // tables are listed alphabetically.
    const ToolRun first = run({ str("--passwords"), settingsFile(), str("verify"), address });
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out,
              str("CustomerEInvoice: sound\nCustomers: repaired\nIHead: sound\n"
                  "IRow: sound\nProducts: sound\nReminders: sound\nTaxes: sound\n"));
    // The second verify finds the rebuilt index sound.
    const ToolRun second = run({ str("--passwords"), settingsFile(), str("verify"), address });
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out,
              str("CustomerEInvoice: sound\nCustomers: sound\nIHead: sound\n"
                  "IRow: sound\nProducts: sound\nReminders: sound\nTaxes: sound\n"));
}
