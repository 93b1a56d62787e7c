#include "Filreparation.h"

#include "DataFolderLock.h"
#include "MaintenanceFixture.h"
#include "ProgressUser.h"
#include "Sqlite.h"

#include <QLabel>

using namespace maintenance;

namespace {

class FilreparationTest : public MaintenanceTest
{
protected:
    // Builds the lines results() would hold if every table ended with the same result, in
    // tableFiles order.
    QStringList allTables(const QString &result) const
    {
        QStringList lines;
        for (const QString &file : data::tableFiles(context.DataFolder))
            lines << QFileInfo(file).fileName() + QStringLiteral(": ") + result;
        return lines;
    }

    // Overwrites the first page of an index of the table, as a crash or a bad disk might.
    void damageIndex(const QString &table, const QString &index, const QString &password)
    {
        // A separate session, so the table's connection can be closed before the file is written;
        // a password is added only for encrypted tables.
        db::Session session(QStringLiteral("sDamage"));
        if (!password.isEmpty())
            session.addPassword(password);
        qint64 pageSize = 0;
        qint64 root = 0;
        // The reference gives the connection and the schema name under which the table is
        // attached.
        const db::TableRef ref = session.acquireTable(context.DataFolder, table);
        {
            db::Statement size(
                *ref.connection,
                QStringLiteral("PRAGMA %1.page_size").arg(db::quoteIdentifier(ref.schema)));
            ASSERT_TRUE(size.step());
            pageSize = size.integer(0);
            // The index's root page is read from that schema's sqlite_master.
            db::Statement page(
                *ref.connection,
                QStringLiteral("SELECT rootpage FROM %1.sqlite_master WHERE name = ?1")
                    .arg(db::quoteIdentifier(ref.schema)));
            page.bind(1, index);
            ASSERT_TRUE(page.step());
            root = page.integer(0);
        }
        // Released first, so no open connection holds the file while it is overwritten.
        session.releaseTable(ref);
        QFile file(db::Session::tableFilePath(context.DataFolder, table));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page 5 of 4096-byte pages starts at (5 - 1) * 4096 =
        // 16384.
        ASSERT_TRUE(file.seek((root - 1) * pageSize));
        file.write(QByteArray(int(pageSize), '\x5a'));
    }
};

} // namespace

// A sound folder gives no message, "DONE", an empty result label and "Database OK" for every
// table.
TEST_F(FilreparationTest, ASoundFolderIsReportedTableByTable)
{
    installTables();
    TfmFilreparation window(context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("File repair"));
    EXPECT_EQ(window.helpContext(), 64);
    window.btnStartClick();
    EXPECT_TRUE(runner.messageTexts().isEmpty());
    EXPECT_EQ(window.lbFilvisa->text(), QStringLiteral("DONE"));
    EXPECT_EQ(window.lbResultatvisa->text(), QString());
    EXPECT_EQ(window.results(), allTables(QStringLiteral("Database OK")));
}

TEST_F(FilreparationTest, AnEncryptedTableDamagedOnPurposeIsFixedWithItsRecords)
{
    installTables();
    // 60 customers, whose names stay sorted because the numbers are zero-padded to three digits.
    for (int i = 1; i <= 60; ++i)
        addCustomer(QString::number(i),
                    QStringLiteral("Customer %1").arg(i, 3, 10, QLatin1Char('0')));
    // The Company index of the encrypted Customers table is damaged.
    damageIndex(data::Tables::Customers, QStringLiteral("Company"), context.passwords.customers);

    TfmFilreparation window(context);
    window.btnStartClick();
    QStringList expected = allTables(QStringLiteral("Database OK"));
    expected.replaceInStrings(QStringLiteral("Customers.DAT: Database OK"),
                              QStringLiteral("Customers.DAT: Database fixed"));
    EXPECT_EQ(window.results(), expected);
    // The repair keeps all 60 records.
    EXPECT_EQ(customers().size(), 60);

    // A second run finds nothing left to fix.
    window.btnStartClick(); // sound now
    EXPECT_EQ(window.results(), allTables(QStringLiteral("Database OK")));
}

TEST_F(FilreparationTest, AFailureIsReportedAndTheOtherTablesAreStillRepaired)
{
    installTables();
    // A file of 4096 'x' bytes is not a table; the rename gives Products.DAT a name other than its
    // own, so it gets no password.
    writeFile(dataFile(QStringLiteral("Broken.DAT")), QByteArray(4096, 'x'));
    QFile::rename(dataFile(QStringLiteral("Products.DAT")),
                  dataFile(QStringLiteral("PRODUCTS.DAT")));

    TfmFilreparation window(context);
    window.btnStartClick();
    const QStringList results = window.results();
    // Both failing files still get one result line each, so the count equals the files found.
    ASSERT_EQ(results.size(), data::tableFiles(context.DataFolder).size());
    int failed = 0;
    for (const QString &line : results) {
        if (line.startsWith(QStringLiteral("Broken.DAT: "))
            || line.startsWith(QStringLiteral("PRODUCTS.DAT: "))) {
            // not a table at all; an encrypted table under a name other than its own gets no
            // password
            EXPECT_TRUE(line.contains(QStringLiteral(": Repair failed: "))) << line.toStdString();
            ++failed;
        } else {
            EXPECT_TRUE(line.endsWith(QStringLiteral(": Database OK"))) << line.toStdString();
        }
    }
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(window.lbFilvisa->text(), QStringLiteral("DONE"));
}

// A plain table whose first 100 bytes are zeroed must be reported as damaged, without mention of a
// password.
TEST_F(FilreparationTest, APlainTableWithADestroyedHeaderIsReportedDamagedNotLocked)
{
    installTables();
    {
        QFile file(dataFile(QStringLiteral("Reminders.DAT")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, '\0'));
    }
    TfmFilreparation window(context);
    window.btnStartClick();
    for (const QString &line : window.results()) {
        if (line.startsWith(QStringLiteral("Reminders.DAT: "))) {
            EXPECT_TRUE(line.startsWith(
                QStringLiteral("Reminders.DAT: Repair failed: Table 'Reminders' is damaged: ")))
                << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("password"))) << line.toStdString();
        } else {
            EXPECT_TRUE(line.endsWith(QStringLiteral(": Database OK"))) << line.toStdString();
        }
    }
}

// An empty folder ends at once with "DONE" and no result lines.
TEST_F(FilreparationTest, AFolderWithoutTablesIsDoneAtOnce)
{
    TfmFilreparation window(context);
    window.btnStartClick();
    EXPECT_EQ(window.lbFilvisa->text(), QStringLiteral("DONE"));
    EXPECT_TRUE(window.results().isEmpty());
}

// While another copy shares the folder, the repair reports it once, checks nothing and never
// reaches "DONE".
TEST_F(FilreparationTest, NothingIsRepairedWhileAnotherCopyUsesTheData)
{
    installTables();
    sys::DataFolderLock otherCopy;
    ASSERT_TRUE(otherCopy.lockShared(context.DataFolder));
    TfmFilreparation window(context);
    window.btnStartClick();
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().startsWith(
        QStringLiteral("The data is in use by another copy")));
    EXPECT_TRUE(window.results().isEmpty());
    EXPECT_NE(window.lbFilvisa->text(), QStringLiteral("DONE"));
}

// The repair tells each table as it starts and stops between two tables when asked: the tables
// done keep their results, the others are not touched, and the window says so.
TEST_F(FilreparationTest, StoppedBetweenTwoTablesTheRestIsLeftUntouched)
{
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Damaged Ltd"));
    damageIndex(data::Tables::Customers, QStringLiteral("Company"), context.passwords.customers);
    const QStringList files = data::tableFiles(context.DataFolder);
    // There must be at least one table before Customers, so the check on the earlier results
    // proves something.
    const qsizetype customers = files.indexOf(dataFile(QStringLiteral("Customers.DAT")));
    ASSERT_GT(customers, 0);

    TfmFilreparation window(context);
    QList<sys::ProgressStep> steps;
    // the user stops as the customers' table is about to start
    EXPECT_FALSE(window.FindFiles(context.DataFolder, [&](const sys::ProgressStep &step) {
        steps << step;
        return step.what != QStringLiteral("Checking Customers.DAT");
    }));
    // One step per earlier table plus the refused one; with Customers at index 3, four steps with
    // done 0 to 3.
    ASSERT_EQ(steps.size(), customers + 1);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].what, QStringLiteral("Checking ") + QFileInfo(files[i]).fileName());
        EXPECT_EQ(steps[i].done, i);
        EXPECT_EQ(steps[i].total, files.size());
        EXPECT_TRUE(steps[i].canStop);
    }
    // Only the tables before Customers have results.
    EXPECT_EQ(window.results(), allTables(QStringLiteral("Database OK")).mid(0, customers));

    // the customers' table was not touched: still damaged, the next run fixes it
    window.btnStartClick();
    EXPECT_TRUE(window.results().contains(QStringLiteral("Customers.DAT: Database fixed")));
    EXPECT_EQ(window.lbFilvisa->text(), QStringLiteral("DONE"));
}

// Cancel in the progress window stops the run at the next table; the window says which tables
// were checked.
TEST_F(FilreparationTest, CancelInTheProgressWindowStopsTheRun)
{
    installTables();
    TfmFilreparation window(context);
    // Cancel is pressed at the first table, so no table gets a result and the start button is
    // enabled again.
    ProgressUser user(true, QStringLiteral("progress-repair")); // at the first table
    window.btnStartClick();
    EXPECT_TRUE(user.cancelled);
    ASSERT_FALSE(user.steps.isEmpty());
    EXPECT_EQ(user.steps.first(),
              QStringLiteral("Checking ")
                  + QFileInfo(data::tableFiles(context.DataFolder).first()).fileName());
    EXPECT_EQ(window.lbFilvisa->text(),
              QStringLiteral("STOPPED: the tables not listed were not checked"));
    EXPECT_TRUE(window.results().isEmpty());
    EXPECT_TRUE(window.btnStart->isEnabled());
}
