#include "Folders.h"

#include <QDir>

namespace sys {

Folders foldersAt(const QString &programFolder)
{
    QString program = QDir::cleanPath(programFolder);
    while (program.endsWith(QLatin1Char('/')))
        program.chop(1);
    return { program, program + QStringLiteral("/Databases"), program + QStringLiteral("/Help") };
}

Folders foldersAtCurrentDirectory()
{
    return foldersAt(QDir::currentPath());
}

} // namespace sys
