/*
 * Derives the program, data and help folders from one base folder. That base is either the current
 * directory or, for an installed program, the user's data location, with the help folder found
 * beside the executable.
 */
#include "Folders.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

Folders foldersAt(const QString &programFolder)
{
    QString program = QDir::cleanPath(programFolder);
    // After cleanPath only the root "/" still ends in '/'. Chopping it leaves an empty program
    // folder, so the data folder becomes "/Databases".
    while (program.endsWith(QLatin1Char('/')))
        program.chop(1);
    return { program, program + QStringLiteral("/Databases"), program + QStringLiteral("/Help") };
}

Folders foldersAtCurrentDirectory()
{
    return foldersAt(QDir::currentPath());
}

std::optional<Folders> installedFolders(const QString &executableFolder, const QString &dataHome)
{
    const QString help
        = QDir::cleanPath(executableFolder + QStringLiteral("/../share/orvalen/help"));
    if (executableFolder.isEmpty() || !QFileInfo(help).isDir())
        return std::nullopt;
    // An empty dataHome falls back to ~/.local/share.
    const QString home = dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share")
                                            : QDir::cleanPath(dataHome);
    Folders folders = foldersAt(home + QStringLiteral("/Orvalen"));
    folders.help = help;
    return folders;
}

} // namespace sys
