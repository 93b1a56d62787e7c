/*
 * Tests the table definitions against the files a fresh installation writes. After installing into
 * a FreshDataFolder, each case opens the tables with db::Table through the folder's session, or
 * reads their stored structure and version with db::TableMaintenance, and compares what is on disk
 * with allTables(). The cases cover several areas: field positions, types and sizes; named
 * indexes; which tables need which password; that encrypted files hide stored text; that an
 * installation refuses a folder that already holds tables and removes its own files when it fails;
 * key checks on the registers; and loading passwords from a settings file with defaults.
 */
#include "DataFixture.h"

#include "EngineError.h"
#include "FreshInstallation.h"
#include "TableDefs.h"
#include "TableMaintenance.h"
#include "TablePasswords.h"

#include <QDir>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>

namespace ErrorCode = db::ErrorCode;
using db::FieldType;
using namespace data;

namespace {

// Reads the structure stored in the table file itself, not the definition, so each comparison
// tests what the installation actually wrote.
db::TableStructure
structureOnFile(db::Session &session, const QString &folder, const QString &table)
{
    return db::TableMaintenance::readStructure(session, folder, table);
}

// Every file of a folder with its content, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Maps each entry name to its bytes, so comparing two snapshots catches any new, removed or
    // rewritten file.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden entries are listed too, so a hidden file left by an installation still counts as a
    // change.
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(name,
                     QFileInfo(dir.filePath(name)).isFile() ? fileBytes(dir.filePath(name))
                                                            : QByteArray("<dir>"));
    return files;
}

} // namespace

TEST(TableDefsTest, AFreshInstallationHoldsEveryTableEmptyAsDefined)
{
    FreshDataFolder folder;
    QStringList names;
    for (const QString &file : tableFiles(folder.path()))
        names << QFileInfo(file).fileName();
    // The list must equal this exact sequence, so an extra, missing or renamed table file fails
    // the case; the order is the one tableFiles returns.
    EXPECT_EQ(
        names,
        str("CustomerEInvoice.DAT Customers.DAT IHead.DAT IRow.DAT Printhead.DAT Printrow.DAT "
            "Products.DAT "
            "Reminders.DAT TRow.DAT Taxes.DAT")
            .split(QLatin1Char(' ')));

    // Only these tables are stamped with major version 2; every other table is expected at 0.0.
    const QStringList versioned
        = str("Customers Products IHead IRow TRow Printrow").split(QLatin1Char(' '));
    for (const TableDefinition &def : allTables()) {
        SCOPED_TRACE(def.name.toStdString());
        db::Table t(folder.session);
        t.setDatabaseName(folder.path());
        t.setTableName(def.name);
        t.open();
        EXPECT_TRUE(t.isEmpty());

        // The fields read back from the file: names, types, sizes and required, in order.
        const db::TableStructure &onFile = t.structure();
        // Asserted so the loop below never indexes past the shorter list.
        ASSERT_EQ(onFile.fields.size(), def.structure.fields.size());
        for (qsizetype i = 0; i < onFile.fields.size(); ++i) {
            db::FieldDef expected = def.structure.fields[i];
            // The file numbers its fields from 1 in stored order, so the copy of the definition
            // gets that number before comparing; the third field, for example, gets fieldNo 3.
            expected.fieldNo = int(i) + 1;
            EXPECT_EQ(onFile.fields[i], expected) << "field " << i + 1;
        }
        QList<db::IndexDef> indexes = def.structure.indexes;
        // The comparison expects the structure read back to list its indexes sorted by name, so
        // the definition's indexes are sorted the same way first.
        std::sort(indexes.begin(), indexes.end(),
                  [](const auto &a, const auto &b) { return a.name < b.name; });
        EXPECT_EQ(onFile.indexes, indexes);
        t.close();

        const auto version
            = db::TableMaintenance::readVersion(folder.session, folder.path(), def.name);
        // A table in the versioned list must read back 2.0, any other 0.0.
        const int major = versioned.contains(def.name) ? 2 : 0;
        EXPECT_EQ(version.major, major);
        EXPECT_EQ(version.minor, 0);
    }
}

TEST(TableDefsTest, FieldsKeepTheirFixedPositionsTypesAndSizes)
{
    FreshDataFolder folder;
    struct Expected
    {
        const char *table;
        int position; // 1-based
        const char *name;
        FieldType type;
        int size;
    };
    const Expected fields[] = {
        { "Customers", 1, "Cust. no", FieldType::Text, 20 },
        { "Customers", 8, "Zip", FieldType::Text, 15 },
        { "Customers", 20, "Note", FieldType::Text, 10 },
        { "Products", 1, "Code", FieldType::Text, 20 },
        { "IHead", 1, "ID", FieldType::AutoInc, 0 },
        { "IHead", 3, "Invoice no", FieldType::Text, 15 },
        { "IHead", 19, "Interest charged", FieldType::Currency, 0 },
        { "IHead", 20, "Rest", FieldType::Currency, 0 },
        { "IHead", 21, "Discarded", FieldType::Boolean, 0 },
        { "IHead", 22, "Delay", FieldType::Integer, 0 },
        { "IRow", 1, "ID", FieldType::Integer, 0 },
        { "IRow", 3, "Code", FieldType::Text, 20 },
        { "Printrow", 3, "Code", FieldType::Text, 20 },
        { "TRow", 1, "Key", FieldType::AutoInc, 0 },
        { "TRow", 2, "Item", FieldType::Text, 5 },
        { "TRow", 3, "Code", FieldType::Text, 20 },
        { "TRow", 4, "Description", FieldType::Text, 50 },
        { "TRow", 5, "Qty", FieldType::Float, 0 },
        { "TRow", 6, "Unit", FieldType::Text, 5 },
        { "TRow", 7, "Price", FieldType::Currency, 0 },
        { "TRow", 8, "Discount", FieldType::Float, 0 },
        { "TRow", 9, "Sum", FieldType::Currency, 0 },
        { "Taxes", 1, "Description", FieldType::Text, 100 },
        { "Taxes", 2, "Percent", FieldType::Float, 0 },
        { "Reminders", 1, "Source", FieldType::Text, 15 },
    };
    // Each row names a table, a 1-based position and the name, type and size expected there;
    // non-text types carry size 0.
    for (const Expected &e : fields) {
        SCOPED_TRACE(std::string(e.table) + " " + e.name);
        const db::TableStructure s = structureOnFile(folder.session, folder.path(), str(e.table));
        // Guards the subscript below; position 20 of Customers, for example, needs at least 20
        // fields on file.
        ASSERT_GE(s.fields.size(), e.position);
        const db::FieldDef &f = s.fields[e.position - 1];
        EXPECT_EQ(f.name, str(e.name));
        EXPECT_EQ(f.type, e.type);
        EXPECT_EQ(f.size, e.size);
    }
    // Exactly nine fields, so nothing may follow Sum in TRow.
    EXPECT_EQ(structureOnFile(folder.session, folder.path(), Tables::TRow).fields.size(), 9);
    // The first fields of Customers and Products are their keys and must be required.
    EXPECT_TRUE(
        structureOnFile(folder.session, folder.path(), Tables::Customers).fields[0].required);
    EXPECT_TRUE(
        structureOnFile(folder.session, folder.path(), Tables::Products).fields[0].required);

    // The named indexes the windows switch between.
    const std::pair<const char *, const char *> indexes[] = {
        { "Customers", "Customer no." },
        { "Customers", "Company" },
        { "Customers", "Reference" },
        { "Products", "Code" },
        { "Products", "Description" },
        { "IHead", "Invoice no" },
        { "IHead", "Invoice date" },
        { "IHead", "Customer no" },
        { "IHead", "Customer" },
        { "IHead", "Due" },
        { "IHead", "Document" },
        { "IRow", "ID" },
        { "Printrow", "ID" },
        { "Taxes", "Description" },
    };
    for (const auto &[table, index] : indexes) {
        const db::TableStructure s = structureOnFile(folder.session, folder.path(), str(table));
        // findIndex returns nullptr when no index has that name.
        EXPECT_NE(s.findIndex(str(index)), nullptr) << table << " " << index;
    }
}

TEST(TableDefsTest, EncryptedTablesOpenOnlyWithTheirOwnPassword)
{
    FreshDataFolder folder;
    // the customers' e-invoice data shares the customers' password
    const QStringList encrypted = { Tables::Customers, Tables::CustomerEInvoice, Tables::Products,
                                    Tables::IHead, Tables::IRow };
    // Each attempt uses a new Session, so passwords added by an earlier attempt cannot open the
    // table. The lambda returns false only for an EngineError, and any error code other than
    // InvalidPassword also fails the case.
    const auto opens = [&folder](const QString &table, const QStringList &passwords) {
        db::Session session;
        for (const QString &password : passwords)
            session.addPassword(password);
        db::Table t(session);
        t.setDatabaseName(folder.path());
        t.setTableName(table);
        try {
            t.open();
            return true;
        } catch (const db::EngineError &e) {
            EXPECT_EQ(e.code(), ErrorCode::InvalidPassword) << e.message().toStdString();
            return false;
        }
    };
    for (const QString &table : encrypted) {
        SCOPED_TRACE(table.toStdString());
        // Collects the passwords of the other encrypted tables, skipping any equal to this table's
        // own. Customers and CustomerEInvoice therefore never appear in each other's list.
        QStringList others;
        for (const QString &other : encrypted)
            if (folder.passwords.forTable(other) != folder.passwords.forTable(table))
                others << folder.passwords.forTable(other);
        // The table must refuse no password and every wrong one, then open with its own.
        EXPECT_FALSE(opens(table, {}));
        EXPECT_FALSE(opens(table, others));
        EXPECT_TRUE(opens(table, { folder.passwords.forTable(table) }));
    }
    // Every table outside the encrypted list must open with no password at all.
    for (const TableDefinition &def : allTables()) {
        if (!encrypted.contains(def.name)) {
            EXPECT_TRUE(opens(def.name, {})) << def.name.toStdString();
        }
    }
}

TEST(TableDefsTest, EncryptedFilesHoldNoStoredTextInTheClear)
{
    FreshDataFolder folder;
    // An unusual text that cannot turn up in a file by chance, so finding it means it was stored
    // in the clear.
    const char *const marker = "Zanzibar Quokka Holdings";
    folder.append(Tables::Customers, { { "Cust. no", str("Q-1") }, { "Company", str(marker) } });
    folder.append(Tables::Products, { { "Code", str("Q-2") }, { "Description", str(marker) } });
    folder.append(Tables::IHead, { { "Document", str("Invoice") }, { "Customer", str(marker) } });
    folder.append(Tables::IRow, { { "ID", 1 }, { "Description", str(marker) } });
    folder.append(Tables::Taxes, { { "Description", str(marker) }, { "Percent", 25.0 } });

    for (const QString &table :
         { Tables::Customers, Tables::Products, Tables::IHead, Tables::IRow }) {
        const QByteArray bytes = fileBytes(folder.tableFile(table));
        // A non-empty file shows that the read worked, so a missing marker is not just the result
        // of an empty read.
        EXPECT_GT(bytes.size(), 0);
        EXPECT_FALSE(bytes.contains(marker)) << table.toStdString();
    }
    // The same search finds the text in a table that is not encrypted.
    EXPECT_TRUE(fileBytes(folder.tableFile(Tables::Taxes)).contains(marker));
}

TEST(TableDefsTest, FreshInstallationLeavesAFolderHoldingATableAlone)
{
    // Any *.DAT file counts as a table, in any letter case.
    for (const char *name : { "customers.dat", "Old.Dat", "NOTES.DAT" }) {
        SCOPED_TRACE(name);
        TempFolder folder;
        QFile table(folder.file(str(name)));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("keep me");
        table.close();
        QFile other(folder.file(str("readme.txt")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        const auto before = snapshot(folder.path());

        // The installation must report FolderHoldsTables and leave every file byte for byte as it
        // was.
        EXPECT_EQ(installFresh(folder.path(), TablePasswords()), InstallResult::FolderHoldsTables);
        EXPECT_EQ(snapshot(folder.path()), before);
    }

    // An installation in use is never overwritten.
    FreshDataFolder installed;
    // A record makes this a folder in use rather than an empty fresh one.
    installed.append(Tables::Customers, { { "Cust. no", str("1") }, { "Company", str("Acme") } });
    const auto before = snapshot(installed.path());
    EXPECT_EQ(installFresh(installed.path(), TablePasswords()), InstallResult::FolderHoldsTables);
    EXPECT_EQ(snapshot(installed.path()), before);
}

TEST(TableDefsTest, AFailedInstallationRemovesWhatItCreated)
{
    TempFolder folder;
    // A folder where a table file should be: the installation fails at that table.
    ASSERT_TRUE(QDir(folder.path()).mkdir(str("IRow.DAT")));
    // Whatever table files were created before the failure must be gone afterwards, leaving only
    // the blocking directory.
    EXPECT_THROW(installFresh(folder.path(), TablePasswords()), db::EngineError);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList { str("IRow.DAT") });

    // A retry starts clean.
    ASSERT_TRUE(QDir(folder.path()).rmdir(str("IRow.DAT")));
    // With the obstacle removed, the same folder installs fully: one file per defined table.
    EXPECT_EQ(installFresh(folder.path(), TablePasswords()), InstallResult::Installed);
    EXPECT_EQ(tableFiles(folder.path()).size(), allTables().size());

    // A data folder that cannot be made (a file stands in its way) leaves nothing behind.
    TempFolder blocked;
    // A plain file takes the name the installation needs as the parent of its data folder, so the
    // folder cannot be created.
    QFile file(blocked.file(str("Orvalen")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This failure comes as std::runtime_error, not as an EngineError from the table engine.
    EXPECT_THROW(installFresh(blocked.file(str("Orvalen/Databases")), TablePasswords()),
                 std::runtime_error);
    // Only the blocking file remains, so no partly made folder is left behind.
    EXPECT_EQ(QDir(blocked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList { str("Orvalen") });
}

TEST(TableDefsTest, RegistersRefuseDuplicateAndMissingKeys)
{
    FreshDataFolder folder;
    for (const auto &[table, key] :
         { std::pair { Tables::Customers, "Cust. no" }, std::pair { Tables::Products, "Code" } }) {
        SCOPED_TRACE(table.toStdString());
        db::Table t(folder.session);
        t.setDatabaseName(folder.path());
        t.setTableName(table);
        t.open();
        // Returns 0 when the post succeeds, otherwise the engine's error code. It cancels first,
        // so the table leaves append mode before the next attempt.
        const auto post = [&t, key = str(key)](const QString &value) {
            t.append();
            t.fieldByName(key).setAsString(value);
            try {
                t.post();
                return 0;
            } catch (const db::EngineError &e) {
                t.cancel();
                return e.code();
            }
        };
        EXPECT_EQ(post(str("0012")), 0);
        EXPECT_EQ(post(str("12")), 0); // a number-like key is a text: 12 is another key
        // The same text again breaks the unique key.
        EXPECT_EQ(post(str("0012")), ErrorCode::KeyViolation);
        // A null string leaves the required key empty.
        EXPECT_EQ(post(QString()), ErrorCode::RequiredFieldEmpty);
        t.close();

        // After reopening, only the two successful posts remain, and the key keeps its leading
        // zeros.
        t.open();
        EXPECT_EQ(t.recordCount(), 2);
        EXPECT_TRUE(t.locate(str(key), str("0012")));
        EXPECT_EQ(t.fieldByName(str(key)).asString(), str("0012"));
    }
}

TEST(TableDefsTest, PasswordsAreSettingsWithDefaults)
{
    // The password file sits beside the data folder, in its parent; a trailing slash gives the
    // same result.
    EXPECT_EQ(defaultPasswordFile(str("/srv/orvalen/Databases")), str("/srv/orvalen/OrvalenP.ini"));
    EXPECT_EQ(defaultPasswordFile(str("/srv/orvalen/Databases/")),
              str("/srv/orvalen/OrvalenP.ini"));

    TempFolder folder;
    // With no file present, every password falls back to its default.
    const TablePasswords defaults
        = TablePasswords::load(folder.file(str("OrvalenP.ini"))); // no file
    EXPECT_EQ(defaults.customers,
              str("PL\xC3\x85"
                  "47"));
    EXPECT_EQ(defaults.iHead, str("GLAMP"));
    EXPECT_EQ(defaults.products, str("TRASIML"));
    EXPECT_EQ(defaults.iRow, str("DOLK73"));
    // forTable matches the table name regardless of letter case.
    EXPECT_EQ(defaults.forTable(str("ihead")), str("GLAMP"));
    // Tables that are not encrypted get an empty password.
    EXPECT_EQ(defaults.forTable(Tables::TRow), QString());
    EXPECT_EQ(defaults.forTable(Tables::Reminders), QString());

    // A key given overrides its default (UTF-8); a missing key or an empty value keeps it.
    QFile file(folder.file(str("OrvalenP.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // IHead is given a non-ASCII value, Products an empty one, and Customers is absent; only IHead
    // and IRow may change.
    file.write(str("[Passwords]\nIHead=Nöckel 9\nProducts=\nIRow=Dolk,73\n").toUtf8());
    file.close();
    const TablePasswords set = TablePasswords::load(file.fileName());
    EXPECT_EQ(set.iHead, str("Nöckel 9"));
    EXPECT_EQ(set.forTable(Tables::IHead), set.iHead);
    EXPECT_EQ(set.products, defaults.products);
    EXPECT_EQ(set.customers, defaults.customers);
    EXPECT_EQ(set.iRow, str("Dolk,73")); // a comma belongs to the password
}

TEST(TableDefsTest, AnInstallationUsesThePasswordSettings)
{
    TempFolder program;
    TablePasswords passwords;
    passwords.customers = str("Own secret");
    // The data folder does not exist yet, and the installation creates it.
    ASSERT_EQ(installFresh(program.file(str("Databases")), passwords), InstallResult::Installed);

    // Pairs each password with whether Customers should open with it: the configured one opens it,
    // the default does not.
    for (const auto &[password, opens] : { std::pair { passwords.customers, true },
                                           std::pair { TablePasswords().customers, false } }) {
        // A new session for each try, so the earlier password is not still held.
        db::Session session;
        session.addPassword(password);
        db::Table t(session);
        t.setDatabaseName(program.file(str("Databases")));
        t.setTableName(Tables::Customers);
        if (opens)
            EXPECT_NO_THROW(t.open());
        else
            EXPECT_THROW(t.open(), db::EngineError);
    }
}
