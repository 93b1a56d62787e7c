#pragma once

#include <QString>
#include <QVariant>

#include <sqlcipher/sqlite3.h>

#include <memory>
#include <unordered_map>

namespace db {

namespace pg {
class Connection;
class Statement;
} // namespace pg

class Connection;

// One prepared statement; reset after every use, so no read lock outlives a call.
//
// On a connection that fronts a database server (Connection::server()), the statement is the
// server's: its text is already written for the server, with named parameters (:name), which are
// numbered there in the order they first appear, as SQLite numbers them.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds QString (empty stays ''), integers, double, bool (0/1), QDate (ISO text), or NULL.
    void bind(int index, const QVariant &value);
    void bind(const QString &name, const QVariant &value); // name without ':'; absent is ignored
    int parameterCount() const;
    QString parameterName(int index) const; // without ':'

    bool step(); // true while a row is there; throws EngineError on failure
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclaredType(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QVariant value(int i) const; // the stored value as it is: qlonglong, double, QString or null
    // Rows the INSERT, UPDATE or DELETE just finished touched.
    int changes() const;

    sqlite3_stmt *handle() const { return m_stmt; } // null on a server
    pg::Statement *server() const { return m_server.get(); } // null on a folder
    Connection &connection() const { return m_connection; }

private:
    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    std::unique_ptr<pg::Statement> m_server;
};

// Resets a statement kept for reuse when the scope ends, also on an exception, so that it holds
// no read lock between calls.
class StatementReset
{
public:
    explicit StatementReset(Statement &statement)
        : m_statement(statement)
    {
    }
    ~StatementReset() { m_statement.reset(); }
    StatementReset(const StatementReset &) = delete;
    StatementReset &operator=(const StatementReset &) = delete;

private:
    Statement &m_statement;
};

// An SQLCipher connection. Owned by a session (or by the in-memory database).
class Connection
{
public:
    Connection(); // an in-memory main database; tables are attached to it
    // An empty main database in a file: a transaction over several attached files then commits
    // through a shared journal beside it, so a crash keeps all of it or none.
    explicit Connection(const QString &mainFile);
    // The tables of a database server behind the same interface: its statements are the server's
    // (see Statement). The server's connection must outlive this one.
    explicit Connection(pg::Connection &server);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const QString &sql);
    // A statement of this text prepared on this connection, kept for the next caller: the
    // program runs the same few texts again and again, also from tables opened anew. One that
    // somebody still holds is not handed out twice: that caller gets a statement of its own.
    std::shared_ptr<Statement> prepared(const QString &sql);
    sqlite3 *handle() const { return m_db; } // null on a server
    pg::Connection *server() const { return m_server; } // null on a folder
    qint64 lastInsertRowId() const;
    int changes() const;
    [[noreturn]] void fail(int rc, const QString &context = QString()) const;

private:
    sqlite3 *m_db = nullptr;
    pg::Connection *m_server = nullptr;
    std::unordered_map<QString, std::shared_ptr<Statement>> m_prepared;
};

// Quotes a name as an SQL identifier: "Invoice no" -> "\"Invoice no\"".
QString quoteIdentifier(const QString &name);

} // namespace db
