#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// With ORVALEN_GRAB set to a folder, the window is saved there as a picture to look at.
inline void saveWindowPicture(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ORVALEN_GRAB");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
