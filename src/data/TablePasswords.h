#pragma once

#include <QString>
#include <QStringList>

namespace data {

// The settings file beside the program that holds the table passwords: "OrvalenP.ini" in the
// program folder, which is the parent of the data folder.
QString defaultPasswordFile(const QString &dataFolder);

// The passwords of the four encrypted tables. They are settings, so a deployment can change
// them; the values here are the defaults. A password is never logged, printed or put in a message.
struct TablePasswords
{
    QString customers = QStringLiteral("PLÅ47");
    QString iHead = QStringLiteral("GLAMP");
    QString products = QStringLiteral("TRASIML");
    QString iRow = QStringLiteral("DOLK73");

    // Reads section "Passwords", keys "Customers", "IHead", "Products", "IRow". A missing or
    // unreadable file, a missing key or an empty value gives the default.
    static TablePasswords load(const QString &file);
    // The files in order, a key of a later one taking the place of an earlier one's.
    static TablePasswords load(const QStringList &files);

    // The password of a table, its name matched without regard to case; empty for a table
    // that is not encrypted.
    QString forTable(const QString &tableName) const;
};

// The data folder the settings files name (key "Data" of section "Folders"; a later file's
// taking the place of an earlier one's), so an office points every workstation at one shared
// data folder; empty when none names one.
QString dataFolderSetting(const QStringList &files);

} // namespace data
