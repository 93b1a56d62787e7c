#pragma once

#include <QString>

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

} // namespace sys
