#include "TablePasswords.h"

#include "TableDefs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace data {

QString defaultPasswordFile(const QString &dataFolder)
{
    // Worked out from the path alone: the folders need not exist yet.
    const QString folder = QDir::cleanPath(QDir(dataFolder).absolutePath());
    return QDir(QFileInfo(folder).path()).filePath(QStringLiteral("OrvalenP.ini"));
}

namespace {

void readKey(const QSettings &settings, const QString &key, QString &password)
{
    const QVariant value = settings.value(key);
    // An unquoted value with commas reads as a list: the commas belong to the password (spaces
    // around them are lost, so such a password is written in quotes).
    const QString text = value.typeId() == QMetaType::QStringList
        ? value.toStringList().join(QLatin1Char(','))
        : value.toString();
    if (!text.isEmpty())
        password = text;
}

} // namespace

TablePasswords TablePasswords::load(const QString &file)
{
    return load(QStringList { file });
}

TablePasswords TablePasswords::load(const QStringList &files)
{
    TablePasswords passwords;
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            continue;
        readKey(settings, QStringLiteral("Passwords/Customers"), passwords.customers);
        readKey(settings, QStringLiteral("Passwords/IHead"), passwords.iHead);
        readKey(settings, QStringLiteral("Passwords/Products"), passwords.products);
        readKey(settings, QStringLiteral("Passwords/IRow"), passwords.iRow);
    }
    return passwords;
}

QString dataFolderSetting(const QStringList &files)
{
    QString folder;
    for (const QString &file : files) {
        if (!QFileInfo(file).isFile())
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        if (settings.status() == QSettings::NoError)
            readKey(settings, QStringLiteral("Folders/Data"), folder);
    }
    return folder;
}

QString TablePasswords::forTable(const QString &tableName) const
{
    const auto is = [&tableName](const QString &name) {
        return tableName.compare(name, Qt::CaseInsensitive) == 0;
    };
    // a customer's e-invoice record is theirs too: it shares the customers' password
    if (is(Tables::Customers) || is(Tables::CustomerEInvoice))
        return customers;
    if (is(Tables::IHead))
        return iHead;
    if (is(Tables::Products))
        return products;
    if (is(Tables::IRow))
        return iRow;
    return QString();
}

} // namespace data
