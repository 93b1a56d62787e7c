/*
 * Maps the drive names A:, C: and D: to real folders. The user's mount roots lead to the mounted
 * media, and these media together with the home folder make the defaults. resolveDrives lets each
 * non-empty setting override its default, and mapDrivePath rewrites a drive-named path onto the
 * resolved folders.
 */
#include "Drives.h"

#include <QDir>

namespace sys {

QStringList mountRoots(const QString &userName)
{
    // An empty user name would give the bare "/media/" and so list every folder under it instead
    // of one user's media.
    if (userName.isEmpty())
        return {};
    return { QStringLiteral("/media/") + userName, QStringLiteral("/run/media/") + userName };
}

QStringList removableMedia(const QStringList &roots)
{
    QStringList media;
    for (const QString &root : roots) {
        const QDir dir(root);
        // A root that does not exist gives an empty list, so a missing root adds nothing.
        const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names)
            media.append(dir.filePath(name));
    }
    return media;
}

DriveFolders defaultDriveFolders(const QString &homeFolder, const QStringList &media)
{
    const QDir home(homeFolder);
    // For example, media {"/media/u/S1"} gives A: "/media/u/S1" and D: HOME/Orvalen-D, because
    // there is no second medium.
    return {
        media.size() > 0 ? media.at(0) : home.filePath(QStringLiteral("Orvalen-A")),
        QDir::cleanPath(homeFolder),
        media.size() > 1 ? media.at(1) : home.filePath(QStringLiteral("Orvalen-D")),
    };
}

DriveFolders systemDriveDefaults()
{
    return defaultDriveFolders(QDir::homePath(),
                               removableMedia(mountRoots(qEnvironmentVariable("USER"))));
}

DriveFolders resolveDrives(const DriveFolders &settings, const DriveFolders &defaults)
{
    const auto pick = [](const QString &set, const QString &fallback) {
        return set.isEmpty() ? fallback : set;
    };
    return { pick(settings.a, defaults.a), pick(settings.c, defaults.c),
             pick(settings.d, defaults.d) };
}

QString mapDrivePath(const QString &path, const DriveFolders &drives)
{
    // A path that is too short or has no colon as its second character, such as "A" or "x/y", is
    // not a drive path.
    if (path.size() < 2 || path.at(1) != QLatin1Char(':'))
        return path;
    QString folder;
    switch (path.at(0).toUpper().unicode()) {
    case 'A':
        folder = drives.a;
        break;
    case 'C':
        folder = drives.c;
        break;
    case 'D':
        folder = drives.d;
        break;
    default:
        return path;
    }
    QString rest = path.mid(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    // Keeping a size of at least one leaves the root "/" whole. "A:\Backup\" with A: at
    // "/mnt/usb/" gives rest "Backup/" and folder "/mnt/usb", so the result is "/mnt/usb/Backup/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (rest.isEmpty())
        return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + rest : folder + QLatin1Char('/') + rest;
}

} // namespace sys
