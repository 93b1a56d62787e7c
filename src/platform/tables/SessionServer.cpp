// The part of a session that works on a PostgreSQL server.
#include "Session.h"

#include "AdvisoryLocks.h"
#include "EngineError.h"
#include "Postgres.h"
#include "ServerSetting.h"
#include "ServerTables.h"
#include "Sqlite.h"

#include <QDir>

#include <atomic>
#include <mutex>

namespace db {

namespace {

std::mutex &serverLock()
{
    // Made on first use and never deleted, so the mutex still exists for calls made while static
    // objects are being destroyed.
    static auto *lock = new std::mutex();
    return *lock;
}

pg::ServerSetting &serverSetting()
{
    static auto *setting = new pg::ServerSetting();
    return *setting;
}

// The data folder the server stands in for; empty when it stands for none.
QString &serverFolder()
{
    static auto *folder = new QString();
    return *folder;
}

// Whether a server is named at all: every query on a folder asks, and most programs name none.
std::atomic<bool> serverNamed { false };

QString cleanFolder(const QString &folder)
{
    // The absolute path is cleaned, so "data/./x" and "data/x" give the same text and compare
    // equal in namesServer.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Under serverLock.
bool namesServer(const QString &database)
{
    // An empty name never matches, even while no folder is stored.
    if (database.isEmpty())
        return false;
    if (database == serverSetting().server)
        return true;
    // A text containing "://" is never compared as a folder; any other text matches when its
    // cleaned absolute path equals the stored folder.
    return !serverFolder().isEmpty() && !database.contains(QLatin1String("://"))
        && cleanFolder(database) == serverFolder();
}

} // namespace

void Session::setServer(const pg::ServerSetting &setting, const QString &folder)
{
    const std::lock_guard<std::mutex> guard(serverLock());
    serverSetting() = setting;
    // The folder is kept only when a server is named, so without a server the folder test in
    // namesServer always fails.
    serverFolder() = setting.server.isEmpty() || folder.isEmpty() ? QString() : cleanFolder(folder);
    // Set last and under the lock; onServer reads it without the lock only to return early.
    serverNamed = !setting.server.isEmpty();
}

bool Session::onServer(const QString &database)
{
    // With no server named, this returns without taking the lock.
    if (!serverNamed)
        return false;
    const std::lock_guard<std::mutex> guard(serverLock());
    return !serverSetting().server.isEmpty() && namesServer(database);
}

pg::ServerSetting Session::server()
{
    const std::lock_guard<std::mutex> guard(serverLock());
    return serverSetting();
}

pg::Connection *Session::serverConnection(const QString &database)
{
    if (!onServer(database))
        return nullptr;
    // The connection is made on first use and then kept for the session. If a transaction is
    // already open, BEGIN is passed to sendWithNext first.
    if (!m_server) {
        // server() takes the lock and returns a copy, so the connection is built without holding
        // the lock.
        const pg::ServerSetting setting = server();
        auto connection = std::make_unique<pg::Connection>(pg::connectionKeywords(setting));
        if (m_inTransaction)
            connection->sendWithNext(QStringLiteral("BEGIN"));
        m_server = std::move(connection);
    }
    return m_server.get();
}

Connection *Session::serverTables(const QString &database)
{
    pg::Connection *server = serverConnection(database);
    if (!server)
        return nullptr;
    // Wraps the same pg::Connection and is built once per session.
    if (!m_serverTables)
        m_serverTables = std::make_unique<Connection>(*server);
    return m_serverTables.get();
}

const pg::ServerTableInfo &Session::serverTable(const QString &database, const QString &tableName)
{
    // The cache key is pg::serverName(tableName), so every spelling that maps to the same server
    // name shares one entry.
    const QString key = pg::serverName(tableName);
    if (const auto found = m_serverTableInfo.find(key); found != m_serverTableInfo.end())
        return *found->second;
    pg::Connection *server = serverConnection(database);
    // Reached only when the cache has no entry. Without a server for this database, the table is
    // reported as not found.
    if (!server)
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' is not on a server").arg(tableName));
    const QString name = pg::serverTableName(*server, tableName);
    auto info = std::make_shared<pg::ServerTableInfo>();
    info->name = name;
    info->structure = pg::readServerStructure(*server, name);
    info->lockKey = pg::AdvisoryLocks::tableKeyOf(*server, name);
    // emplace gives the inserted entry. The reference points into the shared_ptr's object, not
    // into the map.
    return *m_serverTableInfo.emplace(key, std::move(info)).first->second;
}

void Session::forgetServerTables()
{
    // After this, the next serverTable call reads the structure and lock key from the server
    // again.
    m_serverTableInfo.clear();
}

// A table on the server: nothing to attach, the connection reaches every table there.
TableRef Session::acquireServerTable(const QString &database, const QString &tableName)
{
    // serverTable throws before serverTables is reached when the database is not on the server.
    const pg::ServerTableInfo &table = serverTable(database, tableName);
    return TableRef { serverTables(database), QString(), table.name, QString(), false };
}

} // namespace db
