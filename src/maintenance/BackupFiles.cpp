#include "BackupFiles.h"

#include "DataFolderLock.h"
#include "EngineError.h"
#include "RecordLock.h"
#include "Session.h"
#include "SettingsKeys.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

namespace {

const QLatin1String PartSuffix(".part"); // a file on its way onto the medium
const QLatin1String JournalSuffix("-journal"); // a table's record of a write not yet finished

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isTableFile(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive) && fileName.size() > 4;
}

bool isLockFile(const QString &fileName)
{
    // the tables' lock files, the settings files' ("OrvalenI.ini.lock") and the data folder's
    return fileName.endsWith(QLatin1String(".LCK"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive)
        || fileName == sys::DataFolderLock::lockFileName();
}

// The plain files of a folder, hidden ones too, sorted by name.
QFileInfoList filesOf(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Tells the progress how far a run of copies is, in bytes. A copy may stop at any point, since
// nothing is in place before every file has arrived: then sys::Stopped is thrown.
class CopyProgress
{
public:
    CopyProgress(const sys::Progress &progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    {
    }
    void startFile(const QString &what)
    {
        m_what = what;
        told();
    }
    void copied(qint64 bytes)
    {
        m_done += bytes;
        told();
    }
    // A last step that must not stop: putting what arrived in place.
    void finalStep(const QString &what) const
    {
        sys::tell(m_progress, { what, m_total, m_total, false });
    }

private:
    void told() const
    {
        if (!sys::tell(m_progress, { m_what, qMin(m_done, m_total), m_total, true }))
            throw sys::Stopped();
    }

    const sys::Progress &m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    QString m_what;
};

// Copies a file whole, replacing the target; the reason when it fails (a half-written target is
// removed, also when the user stops the copy). The copy is flushed to the medium before it counts
// as arrived.
QString copyFile(const QString &from, const QString &to, CopyProgress *progress = nullptr)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(native(from), source.errorString());
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("%1 cannot be written: %2").arg(native(to), target.errorString());
    QString problem;
    QByteArray chunk;
    qint64 copied = 0;
    while (problem.isEmpty() && !(chunk = source.read(1 << 16)).isEmpty()) {
        if (target.write(chunk) != chunk.size())
            problem
                = QStringLiteral("%1 cannot be written: %2").arg(native(to), target.errorString());
        copied += chunk.size();
        if (progress) {
            try {
                progress->copied(chunk.size());
            } catch (const sys::Stopped &) {
                target.close();
                QFile::remove(to);
                throw;
            }
        }
    }
    if (problem.isEmpty() && source.error() != QFileDevice::NoError)
        problem = QStringLiteral("%1 cannot be read: %2").arg(native(from), source.errorString());
    if (problem.isEmpty() && (!target.flush() || ::fsync(target.handle()) != 0))
        problem = QStringLiteral("%1 cannot be written: %2").arg(native(to), systemReason());
    if (problem.isEmpty() && copied != QFileInfo(from).size())
        problem = QStringLiteral("%1 changed while it was copied").arg(native(from));
    target.close();
    if (problem.isEmpty() && target.error() != QFileDevice::NoError)
        problem = QStringLiteral("%1 cannot be written: %2").arg(native(to), target.errorString());
    if (!problem.isEmpty())
        QFile::remove(to);
    return problem;
}

// Copies a table file as a consistent whole: nobody may have the table open meanwhile, and a
// write that a crash left unfinished is rolled back before the file is read.
QString copyTable(const QString &from,
                  const QString &to,
                  const data::TablePasswords &passwords,
                  CopyProgress &progress)
{
    const QFileInfo info(from);
    const QString table = info.completeBaseName();
    try {
        db::Session session(QStringLiteral("sBackup"));
        const db::ExclusiveTableUse alone(session, from, table);
        if (QFileInfo::exists(from + JournalSuffix)) {
            const QString password = passwords.forTable(table);
            if (!password.isEmpty())
                session.addPassword(password);
            db::TableMaintenance::readVersion(session, info.absolutePath(), table);
        }
        return copyFile(from, to, &progress);
    } catch (const db::EngineError &e) {
        return e.message();
    } catch (const sys::Stopped &) {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

bool removeFolder(const QString &folder)
{
    QDir dir(folder);
    return !dir.exists() || dir.removeRecursively();
}

// Copies a folder's subfolders and their files (what may have been put into the data folder
// besides its own files), so nothing of it is lost when the folder is replaced.
void copyTree(const QString &from,
              const QString &to,
              CopyFailures &failures,
              CopyProgress &progress)
{
    if (!QDir().mkpath(to)) {
        failures << QStringLiteral("%1 cannot be created").arg(native(to));
        return;
    }
    for (const QFileInfo &file : filesOf(from))
        if (const QString problem
            = copyFile(file.filePath(), QDir(to).filePath(file.fileName()), &progress);
            !problem.isEmpty())
            failures << problem;
    for (const QFileInfo &sub :
         QDir(from).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        copyTree(sub.filePath(), QDir(to).filePath(sub.fileName()), failures, progress);
}

// The size in bytes of a folder's files and its subfolders'.
qint64 treeSize(const QString &folder)
{
    qint64 size = 0;
    for (const QFileInfo &file : filesOf(folder))
        size += file.size();
    for (const QFileInfo &sub :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        size += treeSize(sub.filePath());
    return size;
}

// Puts the new folder in the place of the data folder and keeps the old one as the safety copy.
QString swapIn(const QString &newFolder, const QString &dataFolder)
{
    const QString safety = safetyFolder(dataFolder);
    if (!removeFolder(safety))
        return QStringLiteral("The earlier safety copy %1 cannot be removed").arg(native(safety));
    const QByteArray newPath = QFile::encodeName(newFolder);
    const QByteArray dataPath = QFile::encodeName(dataFolder);
    const QByteArray safetyPath = QFile::encodeName(safety);
    // One atomic exchange where the file system offers it: the data folder is never missing.
    if (::renameat2(AT_FDCWD, newPath.constData(), AT_FDCWD, dataPath.constData(), RENAME_EXCHANGE)
        == 0) {
        std::rename(newPath.constData(),
                    safetyPath.constData()); // the old data; kept where it is otherwise
        return QString();
    }
    if (std::rename(dataPath.constData(), safetyPath.constData()) != 0)
        return QStringLiteral("%1 cannot be replaced: %2").arg(native(dataFolder), systemReason());
    if (std::rename(newPath.constData(), dataPath.constData()) != 0) {
        const QString problem
            = QStringLiteral("%1 cannot be replaced: %2").arg(native(dataFolder), systemReason());
        std::rename(safetyPath.constData(), dataPath.constData());
        return problem;
    }
    return QString();
}

} // namespace

bool isLogotype(const QString &fileName)
{
    return fileName.compare(QLatin1String("LOGO.BMP"), Qt::CaseInsensitive) == 0;
}

bool isBackupFile(const QString &fileName)
{
    return isTableFile(fileName)
        || fileName.compare(shell::settings::InvoiceFileName, Qt::CaseInsensitive) == 0
        || fileName.compare(shell::settings::CompanyFileName, Qt::CaseInsensitive) == 0;
}

QStringList backupFiles(const QString &dataFolder)
{
    QStringList names;
    for (const QFileInfo &file : filesOf(dataFolder))
        if (isBackupFile(file.fileName()))
            names << file.fileName();
    return names;
}

qint64 dataSize(const QString &dataFolder, const std::function<void()> &afterEachFile)
{
    qint64 size = 0; // 64 bits: a data folder may well pass 2 GiB
    for (const QString &name : backupFiles(dataFolder)) {
        const QString path = QDir(dataFolder).filePath(name);
        QFile file(path);
        if (!file.exists())
            throw std::runtime_error(
                QStringLiteral("The size of %1 cannot be read").arg(native(path)).toStdString());
        size += file.size();
        if (afterEachFile)
            afterEachFile();
    }
    return size;
}

qint64 freeSpace(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return -1;
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

CopyFailures backUp(const QString &dataFolder,
                    const QString &medium,
                    const data::TablePasswords &passwords,
                    const sys::Progress &progress)
{
    const QDir from(dataFolder);
    const QDir to(medium);
    const QStringList names = backupFiles(dataFolder);
    qint64 size = 0;
    for (const QString &name : names)
        size += QFileInfo(from.filePath(name)).size();
    CopyProgress told(progress, size);
    CopyFailures failures;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        const QString part = to.filePath(name + PartSuffix);
        QString problem;
        try {
            told.startFile(QStringLiteral("Backing up %1").arg(name));
            problem = isTableFile(name) ? copyTable(from.filePath(name), part, passwords, told)
                                        : copyFile(from.filePath(name), part, &told);
        } catch (const sys::Stopped &) {
            // the medium keeps its earlier backup: what arrived so far goes again
            for (qsizetype arrived = 0; arrived < i; ++arrived)
                QFile::remove(to.filePath(names.at(arrived) + PartSuffix));
            throw;
        }
        if (!problem.isEmpty())
            failures << QStringLiteral("%1: %2").arg(name, problem);
    }
    // Every file has arrived, or none is put in place.
    told.finalStep(QStringLiteral("Putting the backup in place"));
    for (const QString &name : names) {
        const QString part = to.filePath(name + PartSuffix);
        if (!failures.isEmpty()) {
            QFile::remove(part);
            continue;
        }
        if (std::rename(QFile::encodeName(part).constData(),
                        QFile::encodeName(to.filePath(name)).constData())
            != 0)
            failures << QStringLiteral("%1: %2 cannot be replaced: %3")
                            .arg(name, native(to.filePath(name)), systemReason());
    }
    return failures;
}

QStringList restorableFiles(const QString &medium)
{
    QStringList names;
    for (const QFileInfo &file : filesOf(medium))
        if (isBackupFile(file.fileName()) || isLogotype(file.fileName()))
            names << file.fileName();
    return names;
}

QString stagingFolder(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QLatin1String(".restore");
}

QString safetyFolder(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder) + QLatin1String(".before-restore");
}

void removeUnfinishedBackup(const QString &medium)
{
    for (const QFileInfo &file : filesOf(medium)) {
        const QString name = file.fileName();
        if (name.endsWith(PartSuffix) && isBackupFile(name.chopped(PartSuffix.size())))
            QFile::remove(file.filePath());
    }
}

void removeUnfinishedRestore(const QString &dataFolder)
{
    removeFolder(stagingFolder(dataFolder));
}

CopyFailures restore(const QString &medium,
                     const QString &dataFolder,
                     const std::function<void(const QString &newFolder)> &beforeSwap,
                     const sys::Progress &progress)
{
    const QStringList fromMedium = restorableFiles(medium);
    bool mediumHasLogotype = false;
    for (const QString &name : fromMedium)
        mediumHasLogotype = mediumHasLogotype || isLogotype(name);
    // A file of the data folder that the medium's file of the same name, in any case, replaces.
    const auto replaced = [&](const QString &name) {
        if (isLogotype(name))
            return mediumHasLogotype;
        for (const QString &restored : fromMedium)
            if (restored.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    const QString staging = stagingFolder(dataFolder);
    if (!removeFolder(staging) || !QDir().mkpath(staging))
        return { QStringLiteral("%1 cannot be created").arg(native(staging)) };

    // What the new folder gets: the current data that the backup does not replace (other files,
    // subfolders, and the journals of tables that are not restored), then the backup itself, the
    // logotype under the name the printouts look for.
    struct Copy
    {
        QString from;
        QString to;
        QString what;
    };
    QList<Copy> copies;
    for (const QFileInfo &file : filesOf(dataFolder)) {
        const QString name = file.fileName();
        if (isLockFile(name) || replaced(name))
            continue;
        if (name.endsWith(JournalSuffix, Qt::CaseInsensitive)
            && replaced(name.chopped(JournalSuffix.size())))
            continue; // it would be played onto the restored table and damage it
        copies.append({ file.filePath(), QDir(staging).filePath(name), name });
    }
    const QFileInfoList subfolders
        = QDir(dataFolder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : fromMedium)
        copies.append(
            { QDir(medium).filePath(name),
              QDir(staging).filePath(isLogotype(name) ? QStringLiteral("Logo.bmp") : name), name });
    qint64 size = 0;
    for (const Copy &copy : copies)
        size += QFileInfo(copy.from).size();
    for (const QFileInfo &sub : subfolders)
        size += treeSize(sub.filePath());

    // Until the swap the data folder is untouched: the user may stop, and the half-built folder
    // goes again.
    CopyProgress told(progress, size);
    CopyFailures failures;
    try {
        for (const Copy &copy : copies) {
            told.startFile(QStringLiteral("Restoring %1").arg(copy.what));
            if (const QString problem = copyFile(copy.from, copy.to, &told); !problem.isEmpty())
                failures << QStringLiteral("%1: %2").arg(copy.what, problem);
        }
        for (const QFileInfo &sub : subfolders) {
            told.startFile(QStringLiteral("Restoring %1").arg(sub.fileName()));
            copyTree(sub.filePath(), QDir(staging).filePath(sub.fileName()), failures, told);
        }
    } catch (const sys::Stopped &) {
        removeFolder(staging);
        throw;
    }

    told.finalStep(QStringLiteral("Putting the restored data in place"));
    if (failures.isEmpty() && beforeSwap) {
        try {
            beforeSwap(staging);
        } catch (const std::exception &e) {
            failures << QString::fromUtf8(e.what());
        }
    }
    if (failures.isEmpty())
        if (const QString problem = swapIn(staging, dataFolder); !problem.isEmpty())
            failures << problem;
    if (!failures.isEmpty())
        removeFolder(staging);
    return failures;
}

} // namespace maintenance
