#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

struct pg_conn;
struct pg_result;

namespace db::pg {

// Type numbers of the server's built-in types (pg_type.oid), which never change.
enum TypeOid : quint32 {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    NumericOid = 1700,
};

class Statement;

// libpq connection keywords and their values, passed to the server as they are: a value is never
// read as further keywords.
using ConnectionKeywords = QList<QPair<QByteArray, QByteArray>>;

// A connection to a PostgreSQL server (libpq), in UTF-8 with ISO dates.
class Connection
{
public:
    explicit Connection(const ConnectionKeywords &keywords);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs statements without parameters or rows (several may be separated by ';').
    void exec(const QString &sql);
    // Sends one statement without parameters or rows along with the next statement that waits
    // for the server, in the same round trip, for what nobody waits on: the savepoint before a
    // write and its release after it. If it fails, that next statement fails with its error.
    void sendWithNext(const QString &sql);
    // Rolls the transaction back; what waits to be sent along belongs to it and is dropped.
    void rollback();
    // Runs a prepared statement, with what waits to be sent along. Throws for a failure; the
    // result is the caller's to clear.
    pg_result *execPrepared(const QByteArray &name, int count, const char *const *values);
    pg_conn *handle() const { return m_connection; }
    // Whether a statement failed in the transaction that runs: the server then refuses everything
    // but its rollback, and turns a COMMIT into a ROLLBACK.
    bool inFailedTransaction() const;
    // A statement of this text prepared once on the connection and kept for its life, for the few
    // fixed texts run again and again (locks, the catalog): reset and unbound when handed out, so
    // its caller reads what it needs before anyone asks for it again.
    Statement &kept(const QString &sql);
    // A name for a prepared statement not used before on this connection.
    QByteArray nextStatementName();
    // Throws EngineError for a failed result (which it clears), giving the server's message and
    // mapping unique and not-null violations to the engine's codes.
    [[noreturn]] void fail(pg_result *result, const QString &context = QString()) const;

private:
    friend class Statement;
    // Sends what waits to be sent along, for what must run alone (a preparation, a text of
    // several statements).
    void sendWaiting();
    // Runs what waits to be sent along and then what `send` sends, in one pipeline and one round
    // trip; returns the last one's result or throws the first failure.
    pg_result *runWithWaiting(const std::function<int()> &send);

    pg_conn *m_connection = nullptr;
    int m_statements = 0;
    QList<QByteArray> m_waiting; // statements to send along with the next
    QHash<QString, std::shared_ptr<Statement>> m_kept;
};

// One prepared statement with positional parameters $1..$n. The parameters' names, in the order
// of their numbers (as the dialect rewriter lists them), let them be bound by name as well.
// Parameters go to the server as text of unknown type, so the server reads each as the column or
// expression it meets requires, as SQLite does with its loosely typed values.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql, const QStringList &parameterNames = {});
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds QString, integers, double, bool (0/1), QDate (ISO text), or NULL. Index from 1.
    void bind(int index, const QVariant &value);
    void bind(const QString &name, const QVariant &value); // name without ':'; absent is ignored
    int parameterCount() const;
    QString parameterName(int index) const; // without ':'

    // Runs the statement on the first call after a reset; then true while a row is there.
    bool step();
    void reset();
    void clearBindings();
    int changes() const; // rows a finished INSERT, UPDATE or DELETE touched

    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QByteArrayView bytes(int i) const; // the column's text as the server sent it; empty for NULL
    QVariant value(int i) const; // qlonglong, double or QString as the column's type is, or null
    // Where a result column comes from, once the statement has run: the table's oid and the
    // column's number in it (0 for an expression), and the oid of the column's type.
    quint32 columnTable(int i) const;
    int columnTableColumn(int i) const;
    quint32 columnType(int i) const;

private:
    void run();

    Connection &m_connection;
    QByteArray m_name;
    QStringList m_parameterNames;
    int m_parameterCount = 0;
    QList<QByteArray> m_values;
    QList<bool> m_nulls;
    pg_result *m_result = nullptr;
    int m_row = -1; // the current row of m_result
};

} // namespace db::pg
