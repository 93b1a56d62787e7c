#pragma once

#include <QString>

#include <optional>

namespace sys {

// The program's folders: the program folder is the current directory at start-up, the data
// folder ("Databases") and the help folder ("Help") stand beside the program in it.
// None carries a trailing separator.
struct Folders
{
    QString program;
    QString data;
    QString help;
};

// The folders for a given program folder; a trailing '/' is dropped (the root folder gives an
// empty program folder, so the data folder is "/Databases").
Folders foldersAt(const QString &programFolder);

// The folders for the current directory; call it once at start-up.
Folders foldersAtCurrentDirectory();

// The folders of an installed program, one whose executable folder has the help installed
// beside it (<prefix>/bin and <prefix>/share/orvalen/help): an installed program cannot write
// beside itself, so its program folder is the user's data location (dataHome/Orvalen, dataHome
// being $XDG_DATA_HOME or ~/.local/share) with the data folder in it. nullopt for a program
// started from a program folder of its own.
std::optional<Folders> installedFolders(const QString &executableFolder, const QString &dataHome);

} // namespace sys
