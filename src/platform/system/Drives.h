#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The folders that stand for the drive names of the design: "A:" the removable medium that
// backups go to, "C:" the user's own disk, "D:" a second removable medium.
struct DriveFolders
{
    QString a;
    QString c;
    QString d;
};

// The folders under which the system mounts removable media for a user:
// /media/USER and /run/media/USER, in this order.
QStringList mountRoots(const QString &userName);

// The removable media mounted under the given roots: the folders directly inside each root,
// sorted by name, root after root.
QStringList removableMedia(const QStringList &roots);

// The defaults: A: the first removable medium, else HOME/Orvalen-A; C: the home folder;
// D: the second removable medium, else HOME/Orvalen-D.
DriveFolders defaultDriveFolders(const QString &homeFolder, const QStringList &media);

// The defaults for the user running the program (home folder and $USER).
DriveFolders systemDriveDefaults();

// The folders in use: each folder given in settings, else its default.
DriveFolders resolveDrives(const DriveFolders &settings, const DriveFolders &defaults);

// A path in the design's form that starts with a drive name ("A:\Backup", "a:/x", "C:") as the
// real path: the drive name is replaced by its folder and the backslashes after it become '/'.
// A path that does not start with "A:", "C:" or "D:" is returned unchanged.
QString mapDrivePath(const QString &path, const DriveFolders &drives);

} // namespace sys
