// The part of a session that works on a PostgreSQL server.
#include "Session.h"

#include "Postgres.h"
#include "ServerSetting.h"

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

} // namespace

void Session::setServer(const pg::ServerSetting &setting)
{
    const std::lock_guard<std::mutex> guard(serverLock());
    serverSetting() = setting;
}

pg::ServerSetting Session::server()
{
    const std::lock_guard<std::mutex> guard(serverLock());
    return serverSetting();
}

pg::Connection *Session::serverConnection(const QString &database)
{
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

} // namespace db
