/*
 * Reads the deployment's drive folders and backup capacity from an INI settings file through
 * QSettings. Whenever the file is absent or unreadable, it answers with empty folders or the
 * default capacity, so callers always get a usable value.
 */
#include "DriveSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace sys {

namespace {

QString readFolder(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // An unquoted value with commas reads as a list; the commas belong to the folder name.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString();
}

} // namespace

DriveFolders readDriveSettings(const QString &settingsFile)
{
    // A missing file gives all three folders empty, and resolveDrives later replaces each of them
    // with its default.
    if (!QFileInfo(settingsFile).isFile())
        return {};
    const QSettings settings(settingsFile, QSettings::IniFormat);
    // A file that fails to parse is treated like a missing one: every folder comes back empty, not
    // just some.
    if (settings.status() != QSettings::NoError)
        return {};
    return { readFolder(settings, QStringLiteral("Drives/A")),
             readFolder(settings, QStringLiteral("Drives/C")),
             readFolder(settings, QStringLiteral("Drives/D")) };
}

qint64 readBackupCapacity(const QString &settingsFile)
{
    if (!QFileInfo(settingsFile).isFile())
        return DefaultBackupCapacity;
    const QSettings settings(settingsFile, QSettings::IniFormat);
    bool ok = false;
    // The text is trimmed before it is converted, so " 64000000 " gives 64000000. A value such as
    // "1.4e6", "abc", "0" or "-5" fails the check and gives the default.
    const qint64 capacity
        = settings.value(QStringLiteral("Drives/ACapacity")).toString().trimmed().toLongLong(&ok);
    return ok && capacity > 0 ? capacity : DefaultBackupCapacity;
}

} // namespace sys
