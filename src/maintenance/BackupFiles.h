#pragma once

#include "Progress.h"
#include "TablePasswords.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace maintenance {

// What a backup holds and how it travels between the data folder and the backup medium, without
// any window. The backup set is every table file (*.DAT) and the two settings files; the
// logotype ("Logo.bmp" in any letter case) is never backed up, but a restore takes it from the
// medium when it is there. Names are matched without regard to letter case.

bool isLogotype(const QString &fileName);
bool isBackupFile(const QString &fileName); // a table or settings file; not the logotype

// The names of the backup set's files in the data folder, sorted.
QStringList backupFiles(const QString &dataFolder);

// The size in bytes of the backup set; `afterEachFile` runs after each file (the window
// repaints). Throws std::runtime_error naming the file whose size cannot be read.
qint64 dataSize(const QString &dataFolder, const std::function<void()> &afterEachFile = {});

// A folder's free space in bytes; -1 when the folder does not exist or cannot be asked.
qint64 freeSpace(const QString &folder);

// The files that could not be copied, each with the reason; empty when everything arrived.
using CopyFailures = QStringList;

// Copies the backup set onto the medium under the same names. Each table is copied whole: it
// is held for this copy alone while it is read, and a write that a crash left half done is
// rolled back first. The files are first written beside their final names and put in place only
// when every one has arrived, so a failed backup leaves the medium's older backup as it was.
// Other files of the medium are left alone. The caller holds the data folder exclusively.
// The progress hears the file at hand and the bytes copied; the user may stop until the files
// are put in place: then every copy made so far is removed and sys::Stopped is thrown.
CopyFailures backUp(const QString &dataFolder,
                    const QString &medium,
                    const data::TablePasswords &passwords,
                    const sys::Progress &progress = {});

// The names of the files a restore takes from the medium: its backup set and its logotype.
QStringList restorableFiles(const QString &medium);

// Restores the medium's backup set and logotype into the data folder. The new data folder is
// built beside it ("<folder>.restore") from the current files and the medium's, and swapped in
// only when every file has arrived; the data as it was stays beside it as "<folder>.before-restore"
// until the next restore. Journals of the restored tables are left out: they belong to the files
// that are replaced. A failure removes the half-built folder and leaves the data as it was.
// `beforeSwap` runs with the new folder ready, just before the swap (the caller locks it).
// The caller holds the data folder exclusively. The progress hears the file at hand and the
// bytes copied; the user may stop until the swap: then the half-built folder is removed and
// sys::Stopped is thrown, the data as it was.
CopyFailures restore(const QString &medium,
                     const QString &dataFolder,
                     const std::function<void(const QString &newFolder)> &beforeSwap = {},
                     const sys::Progress &progress = {});

QString stagingFolder(const QString &dataFolder);
QString safetyFolder(const QString &dataFolder);

// What a backup or restore stopped midway (the program killed, the power gone) left behind, by
// the names only they give: a backup's copies on their way onto the medium ("Customers.DAT.part")
// and a restore's half-built data folder beside the data folder. Nothing else is touched. The
// caller holds the data folder (shared is enough for the restore's folder: a restore running
// holds it exclusively).
void removeUnfinishedBackup(const QString &medium);
void removeUnfinishedRestore(const QString &dataFolder);

} // namespace maintenance
