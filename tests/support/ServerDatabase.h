/*
 * Gives each test its own empty database on the private server and a connection to it. If no
 * server is running, the constructor leaves the name empty and the connection null. The other
 * members read the server instance, and holds reads the connection, so they need an object made
 * while a server was running.
 */
#pragma once

#include "Postgres.h"
#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

// A database of its own on the private server for each test, and the connection to it.
class ServerDatabase
{
public:
    ServerDatabase()
    {
        // The counter is static, so the third object made in the process gets office_3. Dropping
        // first clears a database of that name left from an earlier run.
        static int count = 0;
        PostgresServer *running = PostgresServer::instance();
        if (!running)
            return;
        name = QStringLiteral("office_%1").arg(++count);
        // The drop and create go over a separate connection on the server's own keywords, which
        // closes when the constructor ends. The test's connection is then opened to the new
        // database.
        db::pg::Connection admin(running->connectionKeywords());
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        connection = std::make_unique<db::pg::Connection>(keywords());
    }

    db::pg::ConnectionKeywords keywords() const
    {
        db::pg::ConnectionKeywords result = PostgresServer::instance()->connectionKeywords();
        // Only an existing dbname entry is replaced. Without one, the keywords reach the server's
        // default database.
        for (auto &[keyword, value] : result)
            if (keyword == "dbname")
                value = name.toUtf8();
        return result;
    }

    // The database's address, postgresql://host:port/name.
    QString address() const
    {
        const PostgresServer *running = PostgresServer::instance();
        return QStringLiteral("postgresql://%1:%2/%3")
            .arg(running->host())
            .arg(running->port())
            .arg(name);
    }

    // Writes the superuser's login to this database as libpq's password file "pgpass" in
    // `folder`, private to its owner; returns its path.
    QString writePasswordFile(const QString &folder) const
    {
        const PostgresServer *running = PostgresServer::instance();
        const QString path = QDir(folder).filePath(QStringLiteral("pgpass"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The pgpass line host:port:database:user:password matches only this database.
        file.write(QStringLiteral("%1:%2:%3:%4:%5\n")
                       .arg(running->host())
                       .arg(running->port())
                       .arg(name, running->user(), running->password())
                       .toUtf8());
        file.close();
        // Permissions are narrowed to the owner, since libpq ignores a password file others can
        // read.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    bool holds(const QString &serverTable)
    {
        // to_regclass yields NULL for a name that is not a table, so the probe returns true only
        // when the table exists.
        db::pg::Statement probe(*connection, QStringLiteral("SELECT to_regclass($1) IS NOT NULL"));
        probe.bind(1, serverTable);
        return probe.step() && probe.text(0) == QLatin1String("t");
    }

    QString name;
    std::unique_ptr<db::pg::Connection> connection;
};
