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
//
// A missing file, key or empty value leaves that folder empty, which resolveDrives() turns into
// the default. A folder whose name holds a comma is written in double quotes.
inline const QString DriveSettingsFileName = QStringLiteral("OrvalenP.ini");

// Reads section "Drives", keys "A", "C" and "D", of the given file.
DriveFolders readDriveSettings(const QString &settingsFile);

} // namespace sys
