#pragma once

#include "PostgresCluster.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

// A private PostgreSQL server for one run of a test program (a PostgresCluster, see there),
// started when a test first asks for it, stopped and removed when the program ends.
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

    QString host() const { return m_cluster.host(); }
    int port() const { return m_cluster.port(); }
    QString user() const { return m_cluster.user(); } // the cluster's superuser
    QString password() const { return m_cluster.password(); } // for password logins over TCP
    QString socketFolder() const { return m_cluster.socketFolder(); } // no password there
    QString database() const { return m_cluster.database(); }

    // libpq keywords and values for logging in as the superuser over TCP.
    QList<QPair<QByteArray, QByteArray>> connectionKeywords() const
    {
        return m_cluster.connectionKeywords();
    }
    // The same as a conninfo text.
    QString conninfo() const { return m_cluster.conninfo(); }

private:
    static PostgresServer *s_instance;
    PostgresCluster m_cluster;
    QString m_startProblem;
    bool m_startTried = false;
};
