/*
 * Holds the one shared cluster of a test program: SetUp registers the object as s_instance,
 * instance() hands it to tests and starts the server on first use, and TearDown stops it.
 */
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
    // started for the first test that asks for it: a program's tests that need no server start
    // none
    if (!s_instance->m_cluster.isRunning() && !s_instance->m_startTried) {
        // Set before starting, so a failed start is tried only once and every later test fails at
        // once with the stored reason.
        s_instance->m_startTried = true;
        s_instance->m_cluster.start(s_instance->m_startProblem);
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
}

void PostgresServer::TearDown()
{
    QString problem;
    if (m_cluster.isRunning() && !m_cluster.stop(problem))
        ADD_FAILURE() << problem.toStdString();
}
