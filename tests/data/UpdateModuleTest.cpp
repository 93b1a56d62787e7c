/*
 * Tests the upgrade of version-1 table files to the current definitions by TdmUpdateVersions, and
 * the index update of updateIndexes. Each case creates old tables in a temporary folder, fills
 * some records, runs the upgrade, then reopens the tables to compare fields, indexes, version and
 * records with findTable's definition. The module's announcement callback appends each message to
 * announced, so the cases check the messages and their order too. The parametrised case repeats
 * the index update on a plain folder and on the same office moved to the server.
 */
#include "UpdateModule.h"
#include "ServerOffice.h"
#include "Table.h"
#include "TempFolder.h"
#include "Version1Tables.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

// the server of the cases that move the office there, started when the first one asks for it
[[maybe_unused]] const auto *const server = ::testing::AddGlobalTestEnvironment(new PostgresServer);

class UpdateModuleTest : public ::testing::Test
{
protected:
    TempFolder folder;
    db::Session session;
    QStringList announced;
    // Members are initialised in declaration order, so folder exists before the module takes its
    // path.
    TdmUpdateVersions module { folder.path(), TablePasswords(),
                               [this](const QString &m) { announced << m; } };
};

// The update on a folder, and on the same office moved to the server.
class UpdateModuleOnBothTest : public UpdateModuleTest,
                               public ::testing::WithParamInterface<Backend>
{
protected:
    // On the server backend a current Customers table is created first, so the ServerOffice has an
    // office to move. The assert stops the case if the office is not ready.
    void SetUp() override
    {
        if (GetParam() == Backend::Server) {
            // an office to move: its customers
            db::TableMaintenance::createTable(
                session, folder.path(), Tables::Customers, findTable(Tables::Customers)->structure,
                TablePasswords().forTable(Tables::Customers), CurrentVersion);
            office = std::make_unique<ServerOffice>(folder.path(), TablePasswords());
            ASSERT_TRUE(office->ready);
        }
    }

    // Stays null on the folder backend.
    std::unique_ptr<ServerOffice> office;
};

// Takes the list by value and returns a sorted copy, so index order plays no part in the
// comparisons.
QList<db::IndexDef> sortedByName(QList<db::IndexDef> indexes)
{
    std::sort(indexes.begin(), indexes.end(),
              [](const auto &a, const auto &b) { return a.name < b.name; });
    return indexes;
}

// Adds the default password of the table to the given session before opening, so the caller only
// passes the session in.
void openTable(db::Table &t, db::Session &session, const QString &folder, const QString &table)
{
    session.addPassword(TablePasswords().forTable(table));
    t.setDatabaseName(folder);
    t.setTableName(table);
    t.open();
}

} // namespace

// Runs each parametrised case once per backend from bothBackends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, UpdateModuleOnBothTest, bothBackends(), backendName);

TEST_F(UpdateModuleTest, CustomersKeepTheirValuesAndGetAnEmptyNote)
{
    createVersion1Table(folder.path(), Tables::Customers);
    {
        db::Table t(session);
        openTable(t, session, folder.path(), Tables::Customers);
        for (int i = 1; i <= 3; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("Cust. no")).setAsString(QString::number(i));
            t.fieldByName(QStringLiteral("Zip")).setAsString(QStringLiteral("Z-%1").arg(i));
            t.fieldByName(QStringLiteral("Company"))
                .setAsString(QStringLiteral("Company %1").arg(i));
            t.post();
        }
    }
    // One upgrade, one message.
    EXPECT_TRUE(module.upgradeCustomers());
    EXPECT_EQ(announced,
              QStringList { QStringLiteral("Customers database is upgraded from version 1 to 2") });

    EXPECT_EQ(db::TableMaintenance::readVersion(session, folder.path(), Tables::Customers).major,
              2);
    db::Table t(session);
    openTable(t, session, folder.path(), Tables::Customers);
    // The fields, including the new Note, must equal the current definition exactly.
    EXPECT_EQ(t.structure().fields, findTable(Tables::Customers)->structure.fields);
    EXPECT_EQ(t.recordCount(), 3);
    for (t.first(); !t.eof(); t.next()) {
        const QString no = t.fieldByName(QStringLiteral("Cust. no")).asString();
        EXPECT_EQ(t.fieldByName(QStringLiteral("Zip")).asString(), QStringLiteral("Z-") + no);
        EXPECT_EQ(t.fieldByName(QStringLiteral("Company")).asString(),
                  QStringLiteral("Company ") + no);
        EXPECT_TRUE(t.fieldByName(QStringLiteral("Note")).isNull());
    }
}

TEST_F(UpdateModuleTest, RowCodesGrowFromTenToTwentyCharacters)
{
    createVersion1Table(folder.path(), Tables::TRow);
    {
        db::Table t(session);
        openTable(t, session, folder.path(), Tables::TRow);
        t.append();
        t.fieldByName(QStringLiteral("Code"))
            .setAsString(QStringLiteral("ABCDEFGHIJKLMNOP")); // cut to 10
        t.fieldByName(QStringLiteral("Qty")).setAsFloat(2);
        t.post();
    }
    EXPECT_TRUE(module.upgradeTRow());
    db::Table t(session);
    openTable(t, session, folder.path(), Tables::TRow);
    // The first ten characters survive the upgrade unchanged.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("Qty")).asFloat(), 2.0);
    t.edit();
    // After the upgrade a full 20-character code is stored whole.
    t.fieldByName(QStringLiteral("Code")).setAsString(QStringLiteral("12345678901234567890"));
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Code")).asString(),
              QStringLiteral("12345678901234567890"));
    EXPECT_EQ(t.structure().fields, findTable(Tables::TRow)->structure.fields);
}

TEST_F(UpdateModuleTest, EveryTableReachesTheCurrentStructure)
{
    for (const QString &table : versionTestedTables())
        createVersion1Table(folder.path(), table);
    for (const QString &table : versionTestedTables())
        EXPECT_TRUE(runUpgrade(module, table));
    for (const QString &table : versionTestedTables()) {
        db::Table t(session);
        openTable(t, session, folder.path(), table);
        EXPECT_EQ(t.structure().fields, findTable(table)->structure.fields) << table.toStdString();
        // the indexes of the current definition, those on the appended fields too ("Quick sum")
        EXPECT_EQ(sortedByName(t.structure().indexes),
                  sortedByName(findTable(table)->structure.indexes))
            << table.toStdString();
        const auto version = db::TableMaintenance::readVersion(session, folder.path(), table);
        EXPECT_EQ(version.major, 2);
        EXPECT_EQ(version.minor, 0);
    }
    // Six messages in all, and the print-row table's message comes last.
    EXPECT_EQ(announced.size(), 6);
    EXPECT_EQ(announced.last(),
              QStringLiteral(
                  "Database for printig invoice rows is upgraded from version 1 to version 2"));
}

TEST_F(UpdateModuleTest, AnIndexTheDefinitionDoesNotNameOutlivesTheUpgrade)
{
    db::TableStructure heads = version1Structure(Tables::IHead);
    // An index of the user's own: two fields, a filter condition, and a name the definition does
    // not use.
    const db::IndexDef own { QStringLiteral("By reference"),
                             { QStringLiteral("Our reference"), QStringLiteral("Due") },
                             false,
                             true,
                             QStringLiteral("\"Our reference\" IS NOT NULL") };
    heads.indexes.append(own);
    // Created directly at version 1.0 with the extra index.
    db::TableMaintenance::createTable(session, folder.path(), Tables::IHead, heads,
                                      TablePasswords().forTable(Tables::IHead), { 1, 0 });
    EXPECT_TRUE(runUpgrade(module, Tables::IHead));
    db::Table t(session);
    openTable(t, session, folder.path(), Tables::IHead);
    QList<db::IndexDef> expected = findTable(Tables::IHead)->structure.indexes;
    expected.append(own);
    // The upgrade adds the definition's indexes and keeps the extra one.
    EXPECT_EQ(sortedByName(t.structure().indexes), sortedByName(expected));
}

TEST_F(UpdateModuleTest, AFailedUpgradeLeavesTheTableAtVersionOne)
{
    createVersion1Table(folder.path(), Tables::IHead);
    db::Table holder(session);
    // The holder keeps the table open on the same session, so the upgrade cannot take it.
    openTable(holder, session, folder.path(), Tables::IHead); // in use elsewhere
    // A single retry with a short wait makes the failure come quickly.
    module.dbsUpdate.setLockRetryCount(1);
    module.dbsUpdate.setLockWaitTime(10);
    EXPECT_THROW(module.upgradeIHead(), db::EngineError);
    EXPECT_EQ(announced.size(), 1); // the message came first
    holder.close();
    // Once the holder closes, the table still reads version 1.
    EXPECT_EQ(db::TableMaintenance::readVersion(session, folder.path(), Tables::IHead).major, 1);
    // The module's password list is emptied even when the upgrade throws.
    EXPECT_TRUE(module.dbsUpdate.passwords().isEmpty());
}

TEST_P(UpdateModuleOnBothTest, AnOfficeOfAnEarlierReleaseGetsTheNewIndexesAndKeepsItsRecords)
{
    // IHead as an earlier release made it: already version 2, its register orders without the
    // fields they now carry, the open-head orders missing, and an index of the user's own
    const TableDefinition &current = *findTable(Tables::IHead);
    db::TableStructure earlier = current.structure;
    earlier.indexes.clear();
    // Each index is a copy, so current stays untouched. The "Open by" indexes are dropped except
    // "Open by date", and the included fields are cleared from the rest.
    for (db::IndexDef index : current.structure.indexes) {
        if (index.name.startsWith(QLatin1String("Open by"))
            && index.name != QLatin1String("Open by date"))
            continue;
        index.included.clear();
        earlier.indexes.append(index);
    }
    const db::IndexDef own { QStringLiteral("By reference"), { QStringLiteral("Our reference") } };
    earlier.indexes.append(own);
    const QString password = TablePasswords().forTable(Tables::IHead);
    // Stamped at the current version, so only the index update applies, not a version upgrade.
    db::TableMaintenance::createTable(session, folder.path(), Tables::IHead, earlier, password,
                                      CurrentVersion);
    // A separate session holds the table open throughout, and the update must still work around
    // it.
    db::Session other;
    db::Table holder(other); // another window keeps the table open meanwhile
    openTable(holder, other, folder.path(), Tables::IHead);
    for (const char *customer : { "Beta", "alpha" }) {
        holder.append();
        holder.fieldByName(QStringLiteral("Customer")).setAsString(QString::fromLatin1(customer));
        holder.post();
    }

    // every table is a step of the progress, none of which can stop
    QStringList steps;
    // The callback records each step's text. Returning false asks to stop, and the update must
    // ignore it.
    updateIndexes(folder.path(), TablePasswords(), [&steps](const sys::ProgressStep &step) {
        EXPECT_FALSE(step.canStop);
        EXPECT_EQ(step.total, allTables().size());
        steps << step.what;
        return false; // a wish to stop changes nothing
    });
    EXPECT_EQ(steps.size(), allTables().size());
    EXPECT_TRUE(steps.contains(QStringLiteral("Checking the indexes of IHead")));

    db::Table t(session);
    openTable(t, session, folder.path(), Tables::IHead);
    QList<db::IndexDef> expected = current.structure.indexes;
    expected.append(own);
    EXPECT_EQ(sortedByName(t.structure().indexes), sortedByName(expected));
    t.setIndexName(QStringLiteral("Customer")); // ordered by its field alone, case aside
    t.first();
    // "alpha" comes before "Beta" only when letter case is ignored; a plain character order would
    // put "Beta" first.
    EXPECT_EQ(t.fieldByName(QStringLiteral("Customer")).asString(), QStringLiteral("alpha"));
    EXPECT_EQ(t.recordCount(), 2);
    t.close();
    // once up to date, nothing is made again
    session.addPassword(password);
    // A second run on the updated table creates nothing and returns 0.
    EXPECT_EQ(db::TableMaintenance::updateIndexes(session, folder.path(), Tables::IHead,
                                                  current.structure),
              0);
}
