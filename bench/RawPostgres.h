#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <libpq-fe.h>

// Raw libpq, without the table engine: the yardstick the engine's figures on a PostgreSQL server
// are read against, as RawSqlCipher.h is on the data folder.
namespace bench {

// A connection of its own to the server.
class RawServer
{
public:
    explicit RawServer(const QString &conninfo);
    ~RawServer();
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    PGconn *handle() const { return m_connection; }
    // Runs statements without parameters or rows ("BEGIN", "COMMIT", ...).
    void exec(const char *sql);
    // Throws with the server's message; clears the result.
    [[noreturn]] void fail(PGresult *result, const QByteArray &what) const;
    QByteArray nextStatementName() { return "raw_" + QByteArray::number(++m_statements); }

private:
    PGconn *m_connection = nullptr;
    int m_statements = 0;
};

// A named prepared statement, prepared once on the server and run with text parameters of the
// types the statement gives them. The whole result comes back at once, in text.
class RawServerStatement
{
public:
    RawServerStatement(RawServer &server, const QString &sql);
    ~RawServerStatement();
    RawServerStatement(const RawServerStatement &) = delete;
    RawServerStatement &operator=(const RawServerStatement &) = delete;

    RawServerStatement &bind(int index, const QString &text); // index from 1
    RawServerStatement &bind(int index, qint64 value);
    RawServerStatement &bind(int index, double value);
    RawServerStatement &bindNull(int index);

    // Runs the statement with the bound parameters and keeps its rows.
    void run();
    int rows() const { return m_result ? PQntuples(m_result) : 0; }
    // Reads every column of a row into the value a Qt program shows or computes with (a
    // qlonglong, a double, a QString), as RawStatement::readColumns does; returns how many were
    // not null.
    qint64 readColumns(int row) const;
    // Every row read that way; returns the number of rows.
    int readRows() const;
    double real(int row, int column) const;
    QString text(int row, int column) const;
    qint64 integer(int row, int column) const;

private:
    void set(int index, const QByteArray &value);

    RawServer &m_server;
    QByteArray m_name;
    QList<QByteArray> m_values;
    QList<bool> m_nulls;
    PGresult *m_result = nullptr;
};

} // namespace bench
