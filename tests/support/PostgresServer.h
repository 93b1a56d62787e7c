#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A private PostgreSQL server for one run of a test program: a fresh cluster made with initdb in
// a temporary folder, listening on a free port of localhost only (and on a socket in that folder),
// stopped and removed when the program ends. When the tests run as root, the server runs as the
// postgres system user, as PostgreSQL refuses root.
//
// Register it once per program, so every test shares the one server:
//     const auto *server = ::testing::AddGlobalTestEnvironment(new PostgresServer);
// and reach it from a test through PostgresServer::instance(). Without the server programs
// (scripts/setup.sh installs them) the start fails and every test using it fails with the reason.
class PostgresServer : public ::testing::Environment
{
public:
    PostgresServer();
    ~PostgresServer() override;

    void SetUp() override;
    void TearDown() override;

    // The running server; fails the calling test (and returns null) when it did not start.
    static PostgresServer *instance();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("orvalen_test"); } // the cluster's superuser
    QString password() const { return m_password; } // for password logins over TCP
    QString socketFolder() const; // logins through the socket need no password
    QString database() const { return QStringLiteral("postgres"); }

    // libpq keywords and values for logging in as the superuser over TCP.
    QList<QPair<QByteArray, QByteArray>> connectionKeywords() const;
    // The same as a conninfo text.
    QString conninfo() const;

private:
    bool start(QString &problem);
    void stop();

    static PostgresServer *s_instance;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_binFolder;
    QString m_startProblem;
    QString m_password;
    int m_port = 0;
    bool m_running = false;
};
