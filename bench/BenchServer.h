#pragma once

#include "Postgres.h"
#include "ServerSetting.h"

#include <QString>
#include <QStringList>

#include <memory>

class PostgresCluster;

// The PostgreSQL server the server benchmarks run on, holding the tables of the benchmark data.
namespace bench {

class BenchServer
{
public:
    // The server ORVALEN_BENCH_SERVER names (a libpq conninfo text such as "host=... dbname=...")
    // when it is set, else a private cluster started now, on this computer, and removed when this
    // object ends.
    BenchServer();
    ~BenchServer();
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    QString conninfo() const { return m_conninfo; }
    db::pg::ConnectionKeywords keywords() const;
    // The program's setting for this server (for Session::setServer), its password in a libpq
    // password file written into `folder`. The server is reached over TCP.
    db::pg::ServerSetting setting(const QString &folder) const;

    // Makes sure the server holds the tables the server benchmarks read, as the data folder has
    // them: reuses them when the server's marker names this generator version and scale, else
    // copies them from the folder (one transaction a table, replacing tables of those names) and
    // refreshes the server's statistics. Reports the time a copy takes on stderr.
    void ensureData(const QString &folder);
    // Removes the records the benchmarks add (as removeBenchRecords does in the folder).
    void removeBenchRecords();

    // The tables copied onto the server.
    static QStringList tables();

private:
    std::unique_ptr<PostgresCluster> m_cluster;
    QString m_conninfo;
};

} // namespace bench
