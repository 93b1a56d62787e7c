/*
 * Creates the program's tables in a data folder. installFresh creates all of them, but only in a
 * folder that holds no table file yet; addNewTables creates only the later-added ones in an
 * existing folder. installFresh records every folder and table file it newly makes, so that on any
 * exception removeCreated deletes exactly those and the error propagates. Files and folders that
 * were present beforehand are left alone.
 */
#include "FreshInstallation.h"

#include "Session.h"
#include "TableDefs.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace data {

// Hidden and System entries are listed too, so a hidden table file still counts and stops a fresh
// installation.
QStringList tableFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive))
            files << entry.absoluteFilePath();
    return files;
}

namespace {

// Makes the folder and every missing folder above it; returns the ones it made, outermost first.
QStringList makeFolders(const QString &folder)
{
    QStringList missing;
    // Walks up from the folder until it finds a path that exists, prepending each missing one, so
    // the list ends up outermost first; for /a/b/c with only /a present it gives /a/b, then
    // /a/b/c. The root check stops the walk where a path is its own parent.
    for (QString path = folder; !QFileInfo::exists(path); path = QFileInfo(path).path()) {
        missing.prepend(path);
        if (QFileInfo(path).path() == path)
            break;
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("The data folder %1 could not be created")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    return missing;
}

void removeCreated(const QStringList &files, const QStringList &folders)
{
    for (const QString &file : files) {
        QFile::remove(file);
        // Any -journal file beside the table file is removed as well.
        QFile::remove(file + QLatin1String("-journal"));
    }
    // rmdir removes only empty folders, so nothing that was there before is lost.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        QDir().rmdir(*it);
}

} // namespace

InstallResult installFresh(const QString &dataFolder, const TablePasswords &passwords)
{
    const QString folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    // Checked on the cleaned absolute path before anything is created, so a folder that already
    // holds tables is never altered.
    if (!tableFiles(folder).isEmpty())
        return InstallResult::FolderHoldsTables;

    const QStringList createdFolders = makeFolders(folder);
    QStringList createdFiles;
    try {
        db::Session session(QStringLiteral("dbsInstall"));
        for (const TableDefinition &table : allTables()) {
            const QString path = db::Session::tableFilePath(folder, table.name);
            // Only files that did not exist before are recorded, so a rollback never deletes a
            // table file it did not make.
            if (!QFileInfo::exists(path))
                createdFiles << path;
            db::TableMaintenance::createTable(
                session, folder, table.name, table.structure,
                table.encrypted ? passwords.forTable(table.name) : QString(),
                table.versionTested ? CurrentVersion : db::TableMaintenance::Version {});
        }
    } catch (...) {
        removeCreated(createdFiles, createdFolders);
        throw;
    }
    return InstallResult::Installed;
}

QStringList addNewTables(const QString &dataFolder, const TablePasswords &passwords)
{
    QStringList created;
    db::Session session(QStringLiteral("dbsNewTables"));
    for (const QString &name : { Tables::CustomerEInvoice }) {
        if (db::TableMaintenance::exists(session, dataFolder, name))
            continue;
        const TableDefinition *table = findTable(name);
        db::TableMaintenance::createTable(
            session, dataFolder, table->name, table->structure,
            table->encrypted ? passwords.forTable(table->name) : QString(),
            table->versionTested ? CurrentVersion : db::TableMaintenance::Version {});
        created << name;
    }
    return created;
}

} // namespace data
