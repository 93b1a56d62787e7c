/*
 * Connects the server benchmarks to a PostgreSQL server: the one the ORVALEN_BENCH_SERVER conninfo
 * text names, or a private cluster the constructor starts and this object owns. Every other method
 * starts from keywords(), which parses that one text again on each call, so each of them opens its
 * own connection. ensureData() copies the folder's tables onto the server and stamps a marker row,
 * so a later run with the same marker reuses them. removeBenchRecords() deletes what the
 * benchmarks added, and setting() writes a password file into the folder as a side effect.
 */
#include "BenchServer.h"

#include "BenchData.h"
#include "PostgresCluster.h"
#include "TableDefs.h"

#include "ServerTables.h"
#include "Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <libpq-fe.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

// The table on the server that says which data it holds (markerText of the data folder).
const QString MarkerTable = QStringLiteral("orvalen_bench_data");

} // namespace

BenchServer::BenchServer()
{
    // With the variable set and not empty, no cluster is made: m_cluster stays null and the
    // destructor has nothing to stop.
    const QByteArray named = qgetenv("ORVALEN_BENCH_SERVER");
    if (!named.isEmpty()) {
        m_conninfo = QString::fromUtf8(named);
        return;
    }
    std::fprintf(stderr, "Starting a private PostgreSQL server\n");
    // The cluster lives in m_cluster, so it stays up as long as this object does; a failed start
    // becomes an exception carrying the cluster's own reason.
    m_cluster = std::make_unique<PostgresCluster>(QStringLiteral("orvalen_bench"), true);
    QString problem;
    if (!m_cluster->start(problem))
        throw std::runtime_error("the private PostgreSQL server did not start: "
                                 + problem.toStdString());
    m_conninfo = m_cluster->conninfo();
}

BenchServer::~BenchServer() = default;

db::pg::ConnectionKeywords BenchServer::keywords() const
{
    char *error = nullptr;
    // On failure libpq may leave error null, which is then reported as out of memory; when error
    // is set it must be freed with PQfreemem.
    PQconninfoOption *options = PQconninfoParse(m_conninfo.toUtf8().constData(), &error);
    if (!options) {
        const std::string message = error ? error : "out of memory";
        PQfreemem(error);
        throw std::runtime_error("ORVALEN_BENCH_SERVER is no conninfo text: " + message);
    }
    db::pg::ConnectionKeywords keywords;
    // The option array ends at an entry whose keyword is null, and only options the text gave a
    // value for are kept.
    for (const PQconninfoOption *option = options; option->keyword; ++option)
        if (option->val)
            keywords.append({ QByteArray(option->keyword), QByteArray(option->val) });
    PQconninfoFree(options);
    return keywords;
}

db::pg::ServerSetting BenchServer::setting(const QString &folder) const
{
    QHash<QByteArray, QByteArray> values;
    for (const auto &[keyword, value] : keywords())
        values.insert(keyword, value);
    // A missing host falls back to localhost and a missing port to 5432; a host starting with '/'
    // is a socket directory to libpq, which the engine's TCP address cannot express.
    const QString host = QString::fromUtf8(values.value("host", "localhost"));
    if (host.startsWith(QLatin1Char('/')))
        throw std::runtime_error("the engine's lines need a server reached over TCP");
    const QString port = QString::fromUtf8(values.value("port", "5432"));
    const QString database = QString::fromUtf8(values.value("dbname"));
    const QString user = QString::fromUtf8(values.value("user"));
    const QString passwordFile = QDir(folder).filePath(QStringLiteral("pgpass"));
    QFile file(passwordFile);
    // The permissions are cut to the owner alone because libpq ignores a password file that others
    // can read.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot write the password file");
    // One line in libpq's password file form: host=db port=5433 dbname=x user=u password=p gives
    // "db:5433:x:u:p"; a missing password leaves the last field empty.
    file.write(QStringLiteral("%1:%2:%3:%4:").arg(host, port, database, user).toUtf8()
               + values.value("password") + '\n');
    file.close();
    db::pg::ServerSetting setting;
    setting.server = QStringLiteral("postgresql://%1:%2/%3").arg(host, port, database);
    setting.user = user;
    setting.sslMode = QString::fromUtf8(values.value("sslmode"));
    setting.passwordFile = passwordFile;
    return setting;
}

QStringList BenchServer::tables()
{
    using namespace data::Tables;
    return { Customers, IHead, IRow, Reminders };
}

void BenchServer::ensureData(const QString &folder)
{
    db::pg::Connection connection(keywords());
    connection.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (marker text NOT NULL)").arg(MarkerTable));
    {
        db::pg::Statement marker(connection,
                                 QStringLiteral("SELECT marker FROM %1").arg(MarkerTable));
        // The statement sits in its own block so it is finalised before the copy begins; an empty
        // table, or a marker of another version or scale, falls through to the copy.
        if (marker.step() && marker.text(0) == markerText())
            return;
    }
    std::fprintf(stderr, "Copying the benchmark data onto the server\n");
    QElapsedTimer timer;
    timer.start();
    // the marker first out and last in: a copy cut short is made again next time
    connection.exec(QStringLiteral("DELETE FROM %1").arg(MarkerTable));
    // The copy reads the folder's tables through an engine session, so that session needs the
    // table passwords first.
    db::Session session(QStringLiteral("benchServerCopy"));
    addTablePasswords(session);
    for (const QString &table : tables())
        db::pg::copyTableToServer(session, folder, table, connection, true);
    // what a server's autovacuum does soon after a load: statistics for the planner, and the
    // visibility map that lets an index answer alone
    QStringList names;
    for (const QString &table : tables())
        names << db::pg::serverName(table);
    // One VACUUM for all the copied tables, run as its own statement outside any transaction,
    // since PostgreSQL refuses VACUUM inside one.
    connection.exec(QStringLiteral("VACUUM (ANALYZE) ") + names.join(QLatin1String(", ")));
    db::pg::Statement mark(connection,
                           QStringLiteral("INSERT INTO %1 (marker) VALUES ($1)").arg(MarkerTable));
    mark.bind(1, markerText());
    mark.step();
    std::fprintf(stderr, "Copied in %.1f s\n", double(timer.elapsed()) / 1000.0);
}

void BenchServer::removeBenchRecords()
{
    db::pg::Connection connection(keywords());
    // Both deletions share one transaction, so they take effect together or not at all.
    connection.exec(QStringLiteral("BEGIN"));
    {
        // a range on the unique index, as in the folder
        const QString prefix = benchCustomerPrefix();
        db::pg::Statement customers(
            connection,
            QStringLiteral("DELETE FROM customers WHERE \"cust. no\" >= $1 AND \"cust. no\" < $2"));
        customers.bind(1, prefix);
        // The upper bound is the prefix with its last character raised by one, so for a prefix
        // ending in 'Q' the bound ends in 'R' and every number starting with the prefix falls in
        // the range.
        customers.bind(2, prefix.chopped(1) + QChar(prefix.back().unicode() + 1));
        customers.step();
        for (const char *table : { "irow", "ihead" }) {
            db::pg::Statement remove(
                connection,
                QStringLiteral("DELETE FROM %1 WHERE id > $1").arg(QLatin1String(table)));
            // Only ids above the generated head count are removed; rows go before heads, and the
            // generated records stay as they are.
            remove.bind(1, Scale().heads);
            remove.step();
        }
    }
    connection.exec(QStringLiteral("COMMIT"));
}

} // namespace bench
