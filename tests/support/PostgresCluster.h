#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private PostgreSQL server: a fresh cluster made with initdb in a temporary folder, listening
// on a free port of localhost only (and on a socket in that folder), stopped and removed when this
// object ends. When the program runs as root, the server runs as the postgres system user, as
// PostgreSQL refuses root. The tests' server (PostgresServer.h) and the benchmarks' stand on it.
class PostgresCluster
{
public:
    // durable: the server syncs its commits to disk as a production server does (the benchmarks);
    // otherwise it skips the syncs, which tests do not need.
    explicit PostgresCluster(const QString &superuser, bool durable = false);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // Makes the cluster and starts the server; on failure, says why (the server programs are
    // missing, initdb or pg_ctl failed) and returns false.
    bool start(QString &problem);
    // Stops the server at once and removes the cluster; false with the reason when pg_ctl failed.
    bool stop(QString &problem);
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return m_user; } // the cluster's superuser
    QString password() const { return m_password; } // for password logins over TCP
    QString socketFolder() const; // logins through the socket need no password
    QString database() const { return QStringLiteral("postgres"); }

    // libpq keywords and values for logging in as the superuser over TCP.
    QList<QPair<QByteArray, QByteArray>> connectionKeywords() const;
    // The same as a conninfo text.
    QString conninfo() const;

private:
    bool makeCluster(QString &problem);
    bool startServer(QString &problem);

    QString m_user;
    bool m_durable = false;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_binFolder;
    QString m_password;
    int m_port = 0;
    bool m_running = false;
};
