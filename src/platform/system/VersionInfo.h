#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sys {

struct VersionValue
{
    QString name;
    QString value;
};

// The program's version information, built into the program: the ten standard names in this
// order: CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
// LegalTradeMarks, OriginalFilename, ProductName, ProductVersion, Comments; a value may be
// empty.
QList<VersionValue> versionInfo();

// The values that are present (not empty), in the order of the list: what the About window shows.
QStringList presentVersionValues(const QList<VersionValue> &info);

} // namespace sys
