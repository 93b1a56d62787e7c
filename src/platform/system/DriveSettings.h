#pragma once

#include "Drives.h"

#include <QString>

namespace sys {

// The drive folders a deployment sets, in the settings file "OrvalenP.ini" in the program folder:
//
//   [Drives]
//   A=/media/anna/USB-STICK
//   C=/home/anna
//   D=/mnt/backup
//   ACapacity=1400000
//
// A missing file, key or empty value leaves that folder empty, which resolveDrives() turns into
// the default. A folder whose name holds a comma is written in double quotes.
inline const QString DriveSettingsFileName = QStringLiteral("OrvalenP.ini");

// Reads section "Drives", keys "A", "C" and "D", of the given file.
DriveFolders readDriveSettings(const QString &settingsFile);

// How many bytes one backup medium in drive A: holds: the diskette's 1,400,000 unless the
// deployment sets "ACapacity" in section "Drives" (a USB stick holds far more). A missing,
// unreadable or non-positive value gives the diskette's.
inline constexpr qint64 DefaultBackupCapacity = 1400000;
qint64 readBackupCapacity(const QString &settingsFile);

} // namespace sys
