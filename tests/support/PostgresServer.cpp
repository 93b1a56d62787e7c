#include "PostgresServer.h"

PostgresServer *PostgresServer::s_instance = nullptr;

PostgresServer::PostgresServer()
    : m_cluster(QStringLiteral("orvalen_test"))
{
}

PostgresServer::~PostgresServer() = default;

PostgresServer *PostgresServer::instance()
{
    if (!s_instance) {
        ADD_FAILURE() << "No PostgresServer is registered as a test environment";
        return nullptr;
    }
    if (!s_instance->m_cluster.isRunning()) {
        ADD_FAILURE() << "The private PostgreSQL server did not start: "
                      << s_instance->m_startProblem.toStdString();
        return nullptr;
    }
    return s_instance;
}

void PostgresServer::SetUp()
{
    s_instance = this;
    ASSERT_TRUE(m_cluster.start(m_startProblem))
        << "The private PostgreSQL server did not start: " << m_startProblem.toStdString();
}

void PostgresServer::TearDown()
{
    QString problem;
    if (!m_cluster.stop(problem))
        ADD_FAILURE() << problem.toStdString();
}
