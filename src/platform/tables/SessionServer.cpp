// The part of a session that works on a PostgreSQL server.
#include "Session.h"

#include "EngineError.h"
#include "Postgres.h"
#include "ServerSetting.h"
#include "ServerTables.h"
#include "Sqlite.h"

#include <atomic>
#include <mutex>

namespace db {

namespace {

std::mutex &serverLock()
{
    static auto *lock = new std::mutex();
    return *lock;
}

pg::ServerSetting &serverSetting()
{
    static auto *setting = new pg::ServerSetting();
    return *setting;
}

// Whether a server is named at all: every query on a folder asks, and most programs name none.
std::atomic<bool> serverNamed { false };

} // namespace

void Session::setServer(const pg::ServerSetting &setting)
{
    const std::lock_guard<std::mutex> guard(serverLock());
    serverSetting() = setting;
    serverNamed = !setting.server.isEmpty();
}

pg::ServerSetting Session::server()
{
    const std::lock_guard<std::mutex> guard(serverLock());
    return serverSetting();
}

pg::Connection *Session::serverConnection(const QString &database)
{
    if (!serverNamed)
        return nullptr;
    const pg::ServerSetting setting = server();
    if (setting.server.isEmpty() || database != setting.server)
        return nullptr;
    if (!m_server) {
        auto connection = std::make_unique<pg::Connection>(pg::connectionKeywords(setting));
        if (m_inTransaction)
            connection->exec(QStringLiteral("BEGIN"));
        m_server = std::move(connection);
    }
    return m_server.get();
}

Connection *Session::serverTables(const QString &database)
{
    pg::Connection *server = serverConnection(database);
    if (!server)
        return nullptr;
    if (!m_serverTables)
        m_serverTables = std::make_unique<Connection>(*server);
    return m_serverTables.get();
}

// A table on the server: nothing to attach, the connection reaches every table there.
TableRef Session::acquireServerTable(Connection &tables, const QString &tableName)
{
    const QString name = pg::findServerTable(*tables.server(), tableName);
    if (name.isEmpty())
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist on the server").arg(tableName));
    return TableRef { &tables, QString(), name, QString(), false };
}

} // namespace db
