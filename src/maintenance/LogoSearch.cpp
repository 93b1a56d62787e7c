/*
 * Implements the depth-first, case-insensitive file search declared in the header, with
 * searchBelow recursing into each subfolder in turn.
 */
#include "LogoSearch.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {

namespace {

QString
searchBelow(const QString &fileName, const QDir &dir, const std::function<void()> &afterEachEntry)
{
    // Files are checked before any subfolder and in name order, so the alphabetically first match
    // in a folder wins; hidden files count too.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        if (file.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return file.filePath();
    const auto subfolders = dir.entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo &sub : subfolders) {
        const QString found = searchBelow(fileName, QDir(sub.filePath()), afterEachEntry);
        // The callback runs after the whole subtree of each subfolder has been searched, including
        // the subtree that held the hit.
        if (afterEachEntry)
            afterEachEntry();
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace

QString searchFolderTree(const QString &fileName,
                         const QString &folder,
                         const std::function<void()> &afterEachEntry)
{
    const QString start = folder.trimmed();
    // An empty start, or one that is not a folder, returns an empty result without searching.
    if (start.isEmpty() || !QFileInfo(start).isDir())
        return QString();
    return searchBelow(fileName, QDir(start), afterEachEntry);
}

} // namespace maintenance
