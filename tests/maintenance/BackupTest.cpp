/*
 * Checks the backup-and-restore window and the backUp and restore functions behind it, working on
 * the fixture's data folder and the medium folder context.drives.a. Each test prepares files with
 * the fixture's helpers. It then clicks the window's buttons in a user's order: btnBackupClick or
 * btnRestoreClick shows a page, and the matching start button runs the job. Last, it reads the
 * messages the fixture's runner collected. The helpers below list visible controls, make files of
 * a set size, and digest whole folders so they can be compared before and after. The later tests
 * call backUp and restore directly with a progress callback that stops at a chosen step, to show
 * that a stop leaves medium and data unchanged.
 */
#include "Backup.h"

#include "BackupFiles.h"
#include "DataFolderLock.h"
#include "Filreparation.h"
#include "MaintenanceFixture.h"
#include "ProgressUser.h"
#include "ServerSetting.h"
#include "Session.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

using namespace maintenance;

namespace {

// The exact text the runner must record after a successful backup; the "\n\r" pair is part of the
// compared string, so both sides must change together.
const QString Finished = QStringLiteral("Backup finished.\n\rRemove the diskette.");
// Expected whenever the data does not fit, and also when there is no medium folder at all.
const QString TooLittleRoom
    = QStringLiteral("Too little room on the diskette! Change to an empty diskette.");

// Helpers shared by the tests below; each one reads or writes only what its arguments name.
class BackupTest : public MaintenanceTest
{
protected:
    // The controls of the panel that show, by name.
    static QStringList shown(const TfmBackup &window)
    {
        // isHidden() reads the widget's own flag, so it works although the window is never shown;
        // isVisible() would be false for every control here.
        QStringList names;
        // Only direct children of pnMain count, so controls nested inside another control never
        // appear in the list.
        for (const QWidget *control :
             window.pnMain->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!control->isHidden())
                names << control->objectName();
        // Sorted so the result does not depend on creation order; the sort is case-sensitive, so
        // "Memo3" comes before "btnStartRestore" and the expected lists are written in that order.
        names.sort();
        return names;
    }
    static void sizedFile(const QString &path, qint64 size)
    {
        // The file is created empty and then resized, so a size such as 4294968296 bytes never has
        // to be held in memory or written byte by byte; resize fills the new part with zeros.
        writeFile(path, QByteArray());
        QFile file(path);
        ASSERT_TRUE(file.resize(size)); // sparse where the file system allows it
    }
    // The files of a folder (not its subfolders) with a digest of their content; the tables'
    // lock files, which opening a table leaves, left out.
    static QMap<QString, QString> contents(const QString &folder)
    {
        QMap<QString, QString> files;
        // Hidden files are included so they are compared too; the ".LCK" files are skipped because
        // merely opening a table creates them, which would make every before-and-after comparison
        // differ.
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            if (!name.endsWith(QLatin1String(".LCK")))
                files.insert(name,
                             QString::fromLatin1(
                                 QCryptographicHash::hash(readFile(QDir(folder).filePath(name)),
                                                          QCryptographicHash::Sha1)
                                     .toHex()));
        return files;
    }
    // A progress that notes every step and asks to stop at the step numbered `stopAt` (from 1;
    // 0: never).
    static sys::Progress stoppingAt(int stopAt, QList<sys::ProgressStep> &steps)
    {
        // The list is captured by reference, so it must outlive every call of the returned
        // callback.
        return [stopAt, &steps](const sys::ProgressStep &step) {
            steps << step;
            // Returning true lets the run go on. With stopAt 3, the first two steps pass and the
            // third asks to stop; if the third cannot stop, the request waits for the next step
            // that can.
            return !(stopAt > 0 && step.canStop && steps.size() >= stopAt);
        };
    }
    // The steps of a whole run end with one that cannot stop; before it, every step can, and
    // the count of what is done only grows, up to the whole.
    static void expectStoppableUntil(const QList<sys::ProgressStep> &steps, const QString &last)
    {
        // At least one stoppable step and the final one are needed for the checks below to mean
        // anything.
        ASSERT_GE(steps.size(), 2);
        EXPECT_EQ(steps.last().what, last);
        EXPECT_FALSE(steps.last().canStop);
        EXPECT_EQ(steps.last().done, steps.last().total);
        EXPECT_GT(steps.last().total, 0);
        // Each pair of neighbours is compared, so the last pair also checks that no earlier step
        // reports more done than the final one.
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            EXPECT_TRUE(steps[i].canStop) << steps[i].what.toStdString();
            EXPECT_LE(steps[i].done, steps[i + 1].done);
        }
    }
};

} // namespace

// At first only the two choice buttons show; choosing restore swaps them for the restore text and
// its start button.
TEST_F(BackupTest, OpensWithTheChoiceOfBackupAndRestore)
{
    TfmBackup window(context);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Backup - Restore"));
    EXPECT_EQ(window.helpContext(), 36);
    EXPECT_EQ(shown(window),
              (QStringList { QStringLiteral("btnBackup"), QStringLiteral("btnRestore") }));
    window.btnRestoreClick();
    EXPECT_EQ(shown(window),
              (QStringList { QStringLiteral("Memo3"), QStringLiteral("btnStartRestore") }));
}

TEST_F(BackupTest, TheSizeTestCountsTheDataButNotTheLogotype)
{
    // One sizing case: the files to create in the data folder, the text lbSize must show, and
    // whether the start button must be offered.
    struct Case
    {
        const char *what;
        QList<QPair<QString, qint64>> files;
        QString sizeText;
        bool fits;
    };
    // These cases pin the default capacity at 1400000 bytes: 1399000 + 1000 fits, one byte more
    // does not, and both show "1400 kB" because the size is divided by 1000 and rounded down (999
    // bytes gives "0 kB"). The last case needs 4294968296 / 1000 = 4294968 kB and a 64-bit count.
    const QList<Case> cases = {
        { "exactly the capacity",
          { { QStringLiteral("IHead.DAT"), 1399000 }, { QStringLiteral("OrvalenI.ini"), 1000 } },
          QStringLiteral("1400 kB"),
          true },
        { "one byte more",
          { { QStringLiteral("IHead.DAT"), 1399001 }, { QStringLiteral("OrvalenC.ini"), 1000 } },
          QStringLiteral("1400 kB"),
          false },
        { "less than a kB",
          { { QStringLiteral("Taxes.DAT"), 999 } },
          QStringLiteral("0 kB"),
          true },
        { "the logotype in any letter case is not counted",
          { { QStringLiteral("Taxes.DAT"), 999 }, { QStringLiteral("logo.BMP"), 2000000 } },
          QStringLiteral("0 kB"),
          true },
        { "above 2 GiB, which a 32-bit count would wrap",
          { { QStringLiteral("IRow.DAT"), 4294967296LL + 1000 } },
          QStringLiteral("4294968 kB"),
          false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, or the files of earlier cases would add to its
        // size.
        QDir(context.DataFolder).removeRecursively();
        QDir().mkpath(context.DataFolder);
        for (const auto &[name, size] : c.files)
            sizedFile(dataFile(name), size);
        TfmBackup window(context);
        window.btnBackupClick();
        EXPECT_EQ(window.lbSize->text(), c.sizeText);
        QStringList expected { QStringLiteral("lbBackupLead"), QStringLiteral("lbSize") };
        // lbBackupLead and lbSize always show; Memo2 with the start button show when the data
        // fits, Memo1 alone when it does not.
        expected << (c.fits
                         ? QStringList { QStringLiteral("Memo2"), QStringLiteral("btnStartBackup") }
                         : QStringList { QStringLiteral("Memo1") });
        // Sorted to match the sorted list that shown() returns.
        expected.sort();
        EXPECT_EQ(shown(window), expected);
    }
}

// Without a medium folder the backup reports too little room, creates nothing, and keeps the start
// button so the user may retry.
TEST_F(BackupTest, AMediumWithoutRoomGetsNothing)
{
    // The fixture installs its tables, so there is data to back up.
    installTables();
    TfmBackup window(context);
    window.btnBackupClick();
    window.btnStartBackupClick(); // no medium in the drive at all
    EXPECT_EQ(runner.messageTexts(), QStringList { TooLittleRoom });
    EXPECT_FALSE(QFileInfo::exists(context.drives.a));
    EXPECT_FALSE(window.btnStartBackup->isHidden()); // the user may change the medium and go on
}

// A capacity read from OrvalenP.ini in the program folder replaces the default; 64000000000 needs
// more than 32 bits, and 3000000 bytes of data, too much for the default, now fits.
TEST_F(BackupTest, TheCapacityIsADeploymentSetting)
{
    writeFile(program.file(QStringLiteral("OrvalenP.ini")), "[Drives]\nACapacity=64000000000\n");
    sizedFile(dataFile(QStringLiteral("IRow.DAT")), 3000000);
    TfmBackup window(context);
    EXPECT_EQ(window.capacity(), 64000000000LL);
    window.btnBackupClick();
    EXPECT_FALSE(window.btnStartBackup->isHidden());
}

// A backup followed by a restore brings the data back as it was at backup time, with the rules
// below for logotypes and foreign files.
TEST_F(BackupTest, BackupAndRestoreRoundTripTheData)
{
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Backed up Ltd"));
    writeFile(dataFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=Before\n");
    writeFile(dataFile(QStringLiteral("Logo.bmp")), "our logotype");
    // A file the backup does not own sits on the medium; the backup must leave it there.
    QDir().mkpath(context.drives.a);
    writeFile(mediumFile(QStringLiteral("Notes.txt")), "someone else's file");

    {
        TfmBackup window(context);
        window.btnBackupClick();
        window.btnStartBackupClick();
        EXPECT_EQ(runner.messageTexts(), QStringList { Finished });
    }
    EXPECT_EQ(readFile(mediumFile(QStringLiteral("OrvalenC.ini"))),
              QByteArray("[Company]\nName=Before\n"));
    // The logotype is never copied to the medium.
    EXPECT_FALSE(QFileInfo::exists(mediumFile(QStringLiteral("Logo.bmp"))));
    EXPECT_EQ(readFile(mediumFile(QStringLiteral("Notes.txt"))), QByteArray("someone else's file"));
    // Every table file on the medium must match its data file byte for byte.
    for (const QString &name :
         QDir(context.DataFolder).entryList({ QStringLiteral("*.DAT") }, QDir::Files))
        EXPECT_EQ(readFile(mediumFile(name)), readFile(dataFile(name))) << name.toStdString();

    // Work goes on after the backup; the medium also gains a logotype and a leftover.
    addCustomer(QStringLiteral("2"), QStringLiteral("Added later Ltd"));
    // Changes after the backup that the restore must undo, a journal file that must disappear, and
    // another bitmap that must survive.
    writeFile(dataFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=After\n");
    writeFile(dataFile(QStringLiteral("Customers.DAT-journal")), "a journal of the replaced file");
    writeFile(dataFile(QStringLiteral("Standard.bmp")), "stays");
    // The medium's logotype, named in upper case, must replace the data folder's "Logo.bmp" on
    // restore.
    writeFile(mediumFile(QStringLiteral("LOGO.BMP")), "the medium's logotype");
    // Cleared so the check below sees only the restore's messages.
    runner.messages.clear();
    {
        TfmBackup window(context);
        window.btnRestoreClick();
        window.btnStartRestoreClick();
        EXPECT_EQ(runner.messageTexts(),
                  (QStringList { QStringLiteral("Restore finished.\n\rRemove the diskette."),
                                 QStringLiteral("Please close and restart the program!") }));
    }
    // Only the customer present at backup time remains.
    EXPECT_EQ(customers(), QStringList { QStringLiteral("Backed up Ltd") });
    EXPECT_EQ(readFile(dataFile(QStringLiteral("OrvalenC.ini"))),
              QByteArray("[Company]\nName=Before\n"));
    // The restore writes the medium's logotype under the data folder's existing name.
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Logo.bmp"))), QByteArray("the medium's logotype"));
    EXPECT_EQ(readFile(dataFile(QStringLiteral("Standard.bmp"))), QByteArray("stays"));
    // Foreign files on the medium are not brought into the data folder.
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("Notes.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dataFile(QStringLiteral("Customers.DAT-journal"))));
    // the data as it was before the restore is kept beside it
    EXPECT_EQ(
        readFile(QDir(safetyFolder(context.DataFolder)).filePath(QStringLiteral("OrvalenC.ini"))),
        QByteArray("[Company]\nName=After\n"));
    // The staging folder that the restore built is gone once it has been swapped in.
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(context.DataFolder)));
    // the program still holds the (new) data folder, shared again
    sys::DataFolderLock other;
    EXPECT_TRUE(other.lockShared(context.DataFolder));
    EXPECT_FALSE(other.lockExclusive(context.DataFolder));
}

// A failing write reports the file and leaves the earlier backup untouched.
TEST_F(BackupTest, AFailedBackupSaysSoAndLeavesTheEarlierBackup)
{
    installTables();
    writeFile(dataFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=New\n");
    writeFile(mediumFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=Earlier\n");
    writeFile(mediumFile(QStringLiteral("Taxes.DAT")), "the earlier Taxes");
    // A folder under the temporary ".part" name that the settings copy needs makes that copy
    // impossible to write.
    QDir().mkpath(
        mediumFile(QStringLiteral("OrvalenC.ini.part"))); // the settings file cannot be written

    TfmBackup window(context);
    window.btnBackupClick();
    window.btnStartBackupClick();
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().startsWith(QStringLiteral("Backup failed!")));
    EXPECT_TRUE(runner.messageTexts().first().contains(QStringLiteral("OrvalenC.ini:")));
    EXPECT_EQ(readFile(mediumFile(QStringLiteral("OrvalenC.ini"))),
              QByteArray("[Company]\nName=Earlier\n"));
    EXPECT_EQ(readFile(mediumFile(QStringLiteral("Taxes.DAT"))), QByteArray("the earlier Taxes"));
    // No partial table copies are left on the medium after the failure.
    EXPECT_TRUE(
        QDir(context.drives.a).entryList({ QStringLiteral("*.DAT.part") }, QDir::Files).isEmpty());
}

// Leftover temporary files of backup files are removed, whatever their letter case; everything
// else is kept.
TEST_F(BackupTest, WhatAStoppedBackupOrRestoreLeftIsRemovedAndNothingElse)
{
    installTables();
    // a backup killed before its files were put in place, and a restore killed before its swap
    writeFile(mediumFile(QStringLiteral("Customers.DAT.part")), QByteArray(100000, 'c'));
    writeFile(mediumFile(QStringLiteral("orvalenc.INI.part")), "half a settings file");
    // Notes.txt is not a backup file, so its ".part" name is not the backup's leftover and must be
    // kept.
    writeFile(mediumFile(QStringLiteral("Notes.txt.part")), "someone else's file");
    writeFile(stagingFolder(context.DataFolder) + QStringLiteral("/Customers.DAT"),
              "half a restore");
    // A folder named "<data folder>.old" is not one the backup uses, so it must keep its copy.
    writeFile(context.DataFolder + QStringLiteral(".old/Customers.DAT"), "someone else's copy");

    TfmBackup window(context);
    window.btnBackupClick();
    window.btnStartBackupClick();
    EXPECT_EQ(runner.messageTexts(), QStringList { Finished });
    EXPECT_FALSE(QFileInfo::exists(mediumFile(QStringLiteral("Customers.DAT.part"))));
    EXPECT_FALSE(QFileInfo::exists(mediumFile(QStringLiteral("orvalenc.INI.part"))));
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(context.DataFolder)));
    EXPECT_EQ(readFile(mediumFile(QStringLiteral("Notes.txt.part"))),
              QByteArray("someone else's file"));
    EXPECT_EQ(readFile(context.DataFolder + QStringLiteral(".old/Customers.DAT")),
              QByteArray("someone else's copy"));
    // The backup still completes and writes a real Customers.DAT.
    EXPECT_TRUE(QFileInfo(mediumFile(QStringLiteral("Customers.DAT"))).size() > 0);
}

// A table held open by another session stops the whole backup, so the medium gets no file at all.
TEST_F(BackupTest, ATableInUseIsNotCopiedHalfWritten)
{
    installTables();
    // The medium exists, so lack of room cannot be the reason for the refusal.
    QDir().mkpath(context.drives.a);
    db::Session session(QStringLiteral("sOther"));
    db::Table taxes(session);
    taxes.setDatabaseName(context.DataFolder);
    taxes.setTableName(data::Tables::Taxes);
    taxes.open();

    TfmBackup window(context);
    window.btnBackupClick();
    window.btnStartBackupClick();
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().contains(
        QStringLiteral("Taxes.DAT: Table 'Taxes' is in use")))
        << runner.messageTexts().first().toStdString();
    EXPECT_TRUE(QDir(context.drives.a).entryList(QDir::Files).isEmpty());
}

// A restore that cannot read one backup file changes nothing in the data and leaves neither
// staging nor safety folder behind.
TEST_F(BackupTest, AFailedRestoreLeavesTheDataAsItWas)
{
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Today's customer"));
    writeFile(dataFile(QStringLiteral("OrvalenI.ini")), "[Invoice]\nLastNo=12\n");
    QDir().mkpath(context.drives.a);
    // Table files on the medium make it count as a backup.
    QFile::copy(dataFile(QStringLiteral("IHead.DAT")), mediumFile(QStringLiteral("IHead.DAT")));
    writeFile(mediumFile(QStringLiteral("Customers.DAT")), "an older Customers");
    // a file of the backup that cannot be read
    ASSERT_TRUE(QFile::link(mediumFile(QStringLiteral("gone")),
                            mediumFile(QStringLiteral("OrvalenI.ini"))));

    TfmBackup window(context);
    window.btnRestoreClick();
    window.btnStartRestoreClick();
    ASSERT_EQ(runner.messageTexts().size(), 1);
    EXPECT_TRUE(runner.messageTexts().first().startsWith(QStringLiteral("Restore failed!")));
    EXPECT_TRUE(runner.messageTexts().first().contains(QStringLiteral("OrvalenI.ini:")));
    EXPECT_EQ(customers(), QStringList { QStringLiteral("Today's customer") });
    EXPECT_EQ(readFile(dataFile(QStringLiteral("OrvalenI.ini"))),
              QByteArray("[Invoice]\nLastNo=12\n"));
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(context.DataFolder)));
    EXPECT_FALSE(QFileInfo::exists(safetyFolder(context.DataFolder)));
}

// Whether the medium folder is missing or holds only a foreign file, the restore reports that
// there is no backup and keeps the data.
TEST_F(BackupTest, AnEmptyOrMissingMediumRestoresNothing)
{
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Kept Ltd"));
    for (const bool exists : { false, true }) {
        SCOPED_TRACE(exists ? "an empty medium" : "no medium");
        if (exists) {
            QDir().mkpath(context.drives.a);
            writeFile(mediumFile(QStringLiteral("Readme.txt")), "not a backup");
        }
        // Cleared each round so the check sees only this round's message.
        runner.messages.clear();
        TfmBackup window(context);
        window.btnRestoreClick();
        window.btnStartRestoreClick();
        EXPECT_EQ(runner.messageTexts(),
                  QStringList { QStringLiteral(
                      "There is no backup on the diskette! Nothing was restored.") });
        EXPECT_EQ(customers(), QStringList { QStringLiteral("Kept Ltd") });
        // No safety copy is made when nothing is restored.
        EXPECT_FALSE(QFileInfo::exists(safetyFolder(context.DataFolder)));
    }
}

// While another copy of the program shares the data folder, both backup and restore refuse with
// one message each.
TEST_F(BackupTest, NobodyElseMayUseTheDataMeanwhile)
{
    installTables();
    // A settings file gives the restore something that looks like a backup; it must stay the
    // medium's only file.
    writeFile(mediumFile(QStringLiteral("OrvalenI.ini")), "[Invoice]\n");
    sys::DataFolderLock otherCopy;
    ASSERT_TRUE(otherCopy.lockShared(context.DataFolder));

    TfmBackup window(context);
    window.btnBackupClick();
    window.btnStartBackupClick();
    window.btnRestoreClick();
    window.btnStartRestoreClick();
    ASSERT_EQ(runner.messageTexts().size(), 2);
    for (const QString &text : runner.messageTexts())
        EXPECT_TRUE(
            text.startsWith(QStringLiteral("The data is in use by another copy of the program")))
            << text.toStdString();
    EXPECT_EQ(QDir(context.drives.a).entryList(QDir::Files),
              QStringList { QStringLiteral("OrvalenI.ini") });
}

// A backup may stop at any step before its files are put in place: the medium keeps its earlier
// backup, gets none of the copies made so far, and the data is untouched.
TEST_F(BackupTest, AStoppedBackupLeavesTheEarlierBackupAndTheDataAsTheyWere)
{
    // The data and medium are snapshotted after setup, so each stopped run can be compared with
    // them.
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Kept Ltd"));
    writeFile(dataFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=New\n");
    writeFile(mediumFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=Earlier\n");
    const QMap<QString, QString> data = contents(context.DataFolder);
    const QMap<QString, QString> earlier = contents(context.drives.a);

    QList<sys::ProgressStep> whole;
    // A full run into a separate folder records the whole list of steps without touching the real
    // medium; an empty result means success.
    const QString elsewhere = program.file(QStringLiteral("B"));
    QDir().mkpath(elsewhere);
    EXPECT_TRUE(
        backUp(context.DataFolder, elsewhere, context.passwords, stoppingAt(0, whole)).isEmpty());
    expectStoppableUntil(whole, QStringLiteral("Putting the backup in place"));
    // Each file the backup covers gets its own "Backing up <name>" step.
    for (const QString &name : backupFiles(context.DataFolder))
        EXPECT_TRUE(std::any_of(whole.cbegin(), whole.cend(), [&](const sys::ProgressStep &step) {
            return step.what == QStringLiteral("Backing up ") + name;
        })) << name.toStdString();

    // Stop at the first, a middle, and the last stoppable step; with 10 steps that is 1, 5 and 9,
    // since step 10 cannot stop.
    for (const int stopAt : { 1, int(whole.size()) / 2, int(whole.size()) - 1 }) {
        SCOPED_TRACE(stopAt);
        QList<sys::ProgressStep> steps;
        // A stop is reported by throwing sys::Stopped, not by an error text.
        EXPECT_THROW(backUp(context.DataFolder, context.drives.a, context.passwords,
                            stoppingAt(stopAt, steps)),
                     sys::Stopped);
        // Neither folder may change, so no copy made before the stop reaches the medium.
        EXPECT_EQ(contents(context.drives.a), earlier);
        EXPECT_EQ(contents(context.DataFolder), data);
    }
}

// A restore may stop while it builds the new data folder, not once it swaps it in: stopped, it
// removes what it built and leaves the data as it was.
TEST_F(BackupTest, AStoppedRestoreLeavesTheDataAsItWas)
{
    installTables();
    addCustomer(QStringLiteral("1"), QStringLiteral("Backed up Ltd"));
    QDir().mkpath(context.drives.a);
    // A real backup first, so the restore has something to bring back.
    ASSERT_TRUE(backUp(context.DataFolder, context.drives.a, context.passwords).isEmpty());
    addCustomer(QStringLiteral("2"), QStringLiteral("Today's customer"));
    // Data added after the backup: a customer, another bitmap and a file in a subfolder;
    // contents() ignores the subfolder.
    writeFile(dataFile(QStringLiteral("Standard.bmp")), "stays");
    writeFile(dataFile(QStringLiteral("Old/Notes.txt")), "in a subfolder");
    const QMap<QString, QString> data = contents(context.DataFolder);

    QList<sys::ProgressStep> whole;
    // The full run restores into a copy of the data folder's files, so listing the steps does not
    // alter the real data.
    const QString copy = program.file(QStringLiteral("Copy"));
    ASSERT_TRUE(QDir().mkpath(copy));
    for (const QString &name : QDir(context.DataFolder).entryList(QDir::Files))
        QFile::copy(dataFile(name), QDir(copy).filePath(name));
    // No passwords are passed; the function is still expected to succeed.
    EXPECT_TRUE(restore(context.drives.a, copy, {}, stoppingAt(0, whole)).isEmpty());
    expectStoppableUntil(whole, QStringLiteral("Putting the restored data in place"));

    // Same stop points as the backup test: the first, a middle, and the last stoppable step.
    for (const int stopAt : { 1, int(whole.size()) / 2, int(whole.size()) - 1 }) {
        SCOPED_TRACE(stopAt);
        QList<sys::ProgressStep> steps;
        EXPECT_THROW(restore(context.drives.a, context.DataFolder, {}, stoppingAt(stopAt, steps)),
                     sys::Stopped);
        EXPECT_EQ(contents(context.DataFolder), data);
        // Both customers are still there, so the stopped restore brought back nothing from the
        // medium.
        EXPECT_EQ(
            customers(),
            (QStringList { QStringLiteral("Backed up Ltd"), QStringLiteral("Today's customer") }));
        // Whatever was built before the stop is removed.
        EXPECT_FALSE(QFileInfo::exists(stagingFolder(context.DataFolder)));
        EXPECT_FALSE(QFileInfo::exists(safetyFolder(context.DataFolder)));
    }
}

// The backup window shows the progress window, whose Cancel stops the backup and the restore;
// the user is told what was kept and may start again.
TEST_F(BackupTest, CancelInTheProgressWindowStopsBackupAndRestore)
{
    // The window drives the progress window itself; a ProgressUser with true is expected to press
    // Cancel.
    installTables();
    // A 4 MiB settings file (4 << 20 = 4194304 bytes) joins the data.
    sizedFile(dataFile(QStringLiteral("OrvalenI.ini")), 4 << 20);
    writeFile(mediumFile(QStringLiteral("OrvalenC.ini")), "[Company]\nName=Earlier\n");
    const QMap<QString, QString> earlier = contents(context.drives.a);

    TfmBackup window(context);
    {
        ProgressUser user(true, QStringLiteral("progress-backup"));
        window.btnStartBackupClick();
        EXPECT_TRUE(user.cancelled);
        ASSERT_FALSE(user.steps.isEmpty());
        // The first step shown names a file being backed up.
        EXPECT_TRUE(user.steps.first().startsWith(QStringLiteral("Backing up ")))
            << user.steps.first().toStdString();
    }
    EXPECT_EQ(runner.messageTexts(),
              QStringList { QStringLiteral("Backup cancelled.\n\rThe diskette keeps its earlier "
                                           "backup as it was.") });
    EXPECT_EQ(contents(context.drives.a), earlier);
    // The panel is enabled again and the progress label hidden, so another run can start.
    EXPECT_TRUE(window.pnMain->isEnabled());
    EXPECT_TRUE(window.lbBackupProgress->isHidden());

    // the large file is now the medium's
    ASSERT_TRUE(QFile::rename(dataFile(QStringLiteral("OrvalenI.ini")),
                              mediumFile(QStringLiteral("OrvalenI.ini"))));
    const QMap<QString, QString> data = contents(context.DataFolder);
    // Cleared so the check sees only the restore's message.
    runner.messages.clear();
    {
        ProgressUser user(true, QStringLiteral("progress-restore"));
        window.btnStartRestoreClick();
        EXPECT_TRUE(user.cancelled);
    }
    EXPECT_EQ(runner.messageTexts(),
              QStringList { QStringLiteral("Restore cancelled.\n\rYour data is as it was.") });
    // The cancelled restore leaves the data folder as it was and removes its staging folder.
    EXPECT_EQ(contents(context.DataFolder), data);
    EXPECT_FALSE(QFileInfo::exists(stagingFolder(context.DataFolder)));
}

// Tables on a database server: backup, restore and repair say that the server's administrator
// keeps them, and touch nothing in the folder (which holds no table, or old ones).
TEST_F(BackupTest, OnAServerTheServersAdministratorKeepsTheData)
{
    // With a server set, backup, restore and repair each answer with one message and touch
    // nothing.
    db::pg::ServerSetting setting;
    setting.server = QStringLiteral("postgresql://office-server:5432/orvalen");
    db::Session::setServer(setting, context.DataFolder); // nothing is asked of it
    // Clears the server setting when the test returns, so later tests use tables in the folder
    // again.
    const auto noServer = qScopeGuard([] { db::Session::setServer({}); });
    const QMap<QString, QString> before = contents(context.DataFolder);
    const QString where
        = QStringLiteral("The data lies on the database server postgresql://office-server:5432/"
                         "orvalen.\r\r");

    TfmBackup window(context);
    window.btnBackupClick();
    window.btnRestoreClick();
    TfmFilreparation repair(context);
    repair.btnStartClick();
    EXPECT_EQ(runner.messageTexts(),
              (QStringList {
                  where
                      + QStringLiteral("Its administrator backs it up with the server's own tools "
                                       "(pg_dump); this program makes no copy of it."),
                  where
                      + QStringLiteral("Its administrator restores it with the server's own tools "
                                       "(pg_restore); this program restores nothing there."),
                  where
                      + QStringLiteral("The server checks its own tables, and its administrator "
                                       "repairs them (REINDEX); this program repairs no table "
                                       "there.") }));
    // The backup window stays on its first page after both refusals.
    EXPECT_EQ(shown(window),
              (QStringList { QStringLiteral("btnBackup"), QStringLiteral("btnRestore") }));
    EXPECT_EQ(contents(context.DataFolder), before);
}
