#pragma once

#include "FreshInstallation.h"
#include "Session.h"
#include "Table.h"
#include "TableDefs.h"
#include "TablePasswords.h"
#include "TempFolder.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// A data folder "Databases" made by a fresh installation inside a temporary program folder, and
// a session that holds the passwords of the four encrypted tables.
class FreshDataFolder
{
    TempFolder m_program; // first in, last out: the folder outlives the session

public:
    FreshDataFolder()
    {
        EXPECT_EQ(data::installFresh(path(), passwords), data::InstallResult::Installed);
        for (const QString &table : { data::Tables::Customers, data::Tables::Products,
                                      data::Tables::IHead, data::Tables::IRow })
            session.addPassword(passwords.forTable(table));
    }

    QString path() const { return m_program.file(QStringLiteral("Databases")); }
    QString programFolder() const { return m_program.path(); }
    QString tableFile(const QString &table) const
    {
        return db::Session::tableFilePath(path(), table);
    }

    // Appends one record; the values are given by field name.
    void append(const QString &table,
                std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        db::Table t(session);
        t.setDatabaseName(path());
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto &[field, value] : values)
            t.fieldByName(str(field)).setValue(value);
        t.post();
    }

    data::TablePasswords passwords;
    db::Session session { QStringLiteral("sTest") };
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}
