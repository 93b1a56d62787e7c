/*
 * Wraps libpq for the table engine: a Connection opens a server session in UTF-8 with ISO dates
 * and turns server failures into EngineError, and a Statement prepares one text under a name
 * unique to its connection, binds text parameters and reads its rows. Statements queued with
 * sendWithNext wait in m_waiting and go out in one pipeline with the next statement that needs a
 * reply, or on their own before anything that must run alone, such as a preparation or a
 * description. Each result is cleared once by whoever holds it; a Statement keeps its last result
 * until reset or destruction.
 */
#include "Postgres.h"

#include "EngineError.h"

#include <QDate>

#include <libpq-fe.h>

#include <charconv>

#include <utility>
#include <vector>

namespace db::pg {

namespace {

// Server messages end with a newline, which trimming drops.
QString serverText(const char *text)
{
    return QString::fromUtf8(text).trimmed();
}

// Holds a result until the scope ends, so none is left uncleared on an exception.
class ResultHolder
{
public:
    explicit ResultHolder(PGresult *result)
        : m_result(result)
    {
    }
    ~ResultHolder() { PQclear(m_result); }
    ResultHolder(const ResultHolder &) = delete;
    ResultHolder &operator=(const ResultHolder &) = delete;
    PGresult *get() const { return m_result; }
    // Hands the result on, for instance to fail(), which clears it; the destructor's PQclear then
    // gets null and does nothing.
    PGresult *release() { return std::exchange(m_result, nullptr); }

private:
    PGresult *m_result;
};

// A null result reports PGRES_FATAL_ERROR, so it counts as a failure.
bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace

Connection::Connection(const ConnectionKeywords &keywords)
{
    // The arrays point into the caller's byte arrays, which stay alive through PQconnectdbParams;
    // both arrays end with the null that libpq needs.
    std::vector<const char *> names;
    std::vector<const char *> values;
    bool encodingGiven = false;
    for (const auto &[keyword, value] : keywords) {
        names.push_back(keyword.constData());
        values.push_back(value.constData());
        // A client_encoding the caller gives is kept; otherwise UTF8 is added, matching the toUtf8
        // texts sent and the fromUtf8 reads.
        encodingGiven = encodingGiven || keyword == "client_encoding";
    }
    if (!encodingGiven) {
        names.push_back("client_encoding");
        values.push_back("UTF8");
    }
    names.push_back(nullptr);
    values.push_back(nullptr);
    // expand_dbname 0: a database name is only a name, never a connection text of its own.
    m_connection = PQconnectdbParams(names.data(), values.data(), 0);
    // A null connection (out of memory) also reports a status other than CONNECTION_OK, so it
    // lands here too.
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const QString message = m_connection ? serverText(PQerrorMessage(m_connection))
                                             : QStringLiteral("out of memory");
        PQfinish(m_connection);
        m_connection = nullptr;
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Cannot connect to the database server: ") + message);
    }
    // The server's notices ("table does not exist, skipping") are not the user's concern.
    PQsetNoticeProcessor(
        m_connection, [](void *, const char *) {}, nullptr);
    // A throwing constructor never runs the destructor, so the connection is finished here before
    // the error goes on.
    try {
        // ISO, YMD makes dates come back as YYYY-MM-DD, the form bind sends them in.
        exec(QStringLiteral("SET DateStyle = ISO, YMD"));
    } catch (...) {
        PQfinish(m_connection);
        throw;
    }
}

Connection::~Connection()
{
    // Kept statements deallocate themselves through this connection, so they go before PQfinish.
    m_kept.clear();
    PQfinish(m_connection);
}

Statement &Connection::kept(const QString &sql)
{
    // A new text inserts an empty pointer, which is filled below; the same text always yields the
    // same Statement.
    std::shared_ptr<Statement> &statement = m_kept[sql];
    if (!statement)
        statement = std::make_shared<Statement>(*this, sql);
    statement->reset();
    statement->clearBindings();
    return *statement;
}

void Connection::exec(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // One statement goes along with what waits (a transaction's end after a write's release);
    // several go as one text, which a pipeline does not take.
    if (!m_waiting.isEmpty() && !text.contains(';')) {
        // The waiting statements and this one go in one pipeline; any failure has already thrown,
        // so the result returned for this one is only cleared.
        PQclear(runWithWaiting([this, &text] {
            return PQsendQueryParams(m_connection, text.constData(), 0, nullptr, nullptr, nullptr,
                                     nullptr, 0);
        }));
        return;
    }
    // A text with ';', or nothing waiting: the queue goes out first in its own round trip, which
    // keeps the statements in order.
    sendWaiting();
    // PQexec takes several statements in one text and returns the last one's result.
    PGresult *result = PQexec(m_connection, text.constData());
    if (!succeeded(result))
        fail(result);
    PQclear(result);
}

void Connection::sendWithNext(const QString &sql)
{
    // Nothing reaches the server yet; the text leaves the queue only with the next statement that
    // is run.
    m_waiting << sql.toUtf8();
}

void Connection::rollback()
{
    // The queued texts are dropped so that they are not sent ahead of the ROLLBACK, which then
    // takes the plain PQexec path.
    m_waiting.clear();
    exec(QStringLiteral("ROLLBACK"));
}

PGresult *Connection::execPrepared(const QByteArray &name, int count, const char *const *values)
{
    // The prepared statement goes last in the pipeline, and its result is the one returned.
    if (!m_waiting.isEmpty())
        return runWithWaiting([&] {
            return PQsendQueryPrepared(m_connection, name.constData(), count, values, nullptr,
                                       nullptr, 0);
        });
    PGresult *result
        = PQexecPrepared(m_connection, name.constData(), count, values, nullptr, nullptr, 0);
    if (!succeeded(result))
        fail(result);
    return result;
}

void Connection::sendWaiting()
{
    if (m_waiting.isEmpty())
        return;
    // The last queued text plays the part of the pipeline's own statement: with [A, B] waiting, A
    // and then B go in one round trip, and B's result is cleared.
    const QByteArray last = m_waiting.takeLast();
    PQclear(runWithWaiting([this, &last] {
        return PQsendQueryParams(m_connection, last.constData(), 0, nullptr, nullptr, nullptr,
                                 nullptr, 0);
    }));
}

PGresult *Connection::runWithWaiting(const std::function<int()> &send)
{
    if (PQenterPipelineMode(m_connection) != 1)
        fail(nullptr); // what waits stays waiting: nothing was sent
    // The queue is emptied before anything is sent, so after a throw below no text is left to be
    // sent a second time.
    const QList<QByteArray> waiting = std::exchange(m_waiting, {});
    bool sent = true;
    for (const QByteArray &sql : waiting)
        sent = sent
            && PQsendQueryParams(m_connection, sql.constData(), 0, nullptr, nullptr, nullptr,
                                 nullptr, 0)
                == 1;
    // PQpipelineSync marks the pipeline's end; the server's sync result below ends the read loop.
    sent = sent && send() == 1 && PQpipelineSync(m_connection) == 1;
    // Each statement's results end with a null; the pipeline's end comes last. After a failure
    // the server skips the rest (PGRES_PIPELINE_ABORTED) up to that end.
    PGresult *failure = nullptr;
    PGresult *last = nullptr;
    // With two texts waiting, statements is 3, and send's results arrive while statement is 2.
    const qsizetype statements = waiting.size() + 1;
    qsizetype statement = 0;
    // The bound goes one past the last statement so that the sync result after the final null is
    // still read.
    while (sent && statement <= statements) {
        PGresult *result = PQgetResult(m_connection);
        // A broken connection also yields null; the status check stops reading instead of counting
        // it as the end of another statement.
        if (!result) {
            ++statement;
            if (PQstatus(m_connection) != CONNECTION_OK)
                break;
            continue;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(result);
            break;
        }
        // Only the first real failure is kept, and aborted results after it are cleared; of the
        // successful results, only the first for send's statement is kept.
        if (!failure && !succeeded(result) && status != PGRES_PIPELINE_ABORTED) {
            failure = result;
        } else if (statement == statements - 1 && !last) {
            last = result;
        } else {
            PQclear(result);
        }
    }
    // Pipeline mode is left before any throw, so the connection goes back to plain mode.
    const bool ended = PQexitPipelineMode(m_connection) == 1;
    if (failure) {
        PQclear(last);
        fail(failure);
    }
    // A failed send, a pipeline that could not be left, or no result for send's statement throws
    // with the connection's message.
    if (!sent || !ended || !last) {
        PQclear(last);
        fail(nullptr);
    }
    // The caller owns the result returned and clears it.
    return last;
}

bool Connection::inFailedTransaction() const
{
    return PQtransactionStatus(m_connection) == PQTRANS_INERROR;
}

QByteArray Connection::nextStatementName()
{
    // The counter starts at 0, so the names run orvalen_1, orvalen_2 and so on, unique only within
    // this connection.
    return "orvalen_" + QByteArray::number(++m_statements);
}

void Connection::fail(pg_result *result, const QString &context) const
{
    QString text;
    QByteArray state;
    if (result) {
        text = serverText(PQresultErrorMessage(result));
        // A missing field gives an empty state, so none of the codes below match and a plain
        // SqlError results.
        state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        PQclear(result);
    }
    // A null result or an empty message falls back to the connection's last error.
    if (text.isEmpty())
        text = serverText(PQerrorMessage(m_connection));
    if (!context.isEmpty())
        text = context + QLatin1String(": ") + text;
    // A key violation replaces the server's text with a fixed one, while a not-null violation
    // keeps the text with its context.
    if (state == "23505") // unique_violation
        throw EngineError(ErrorCode::KeyViolation, QStringLiteral("Key violation"));
    if (state == "23502") // not_null_violation
        throw EngineError(ErrorCode::RequiredFieldEmpty, text);
    if (state == "55P03") // lock_not_available
        throw EngineError(ErrorCode::RecordLocked,
                          QStringLiteral("Table is locked by another user"));
    throw EngineError(ErrorCode::SqlError, text);
}

Statement::Statement(Connection &connection, const QString &sql, const QStringList &parameterNames)
    : m_connection(connection)
    , m_name(connection.nextStatementName())
    , m_parameterNames(parameterNames)
{
    // A preparation runs alone, so the waiting texts go out first and stay ahead of it.
    connection.sendWaiting();
    PGresult *prepared
        = PQprepare(connection.handle(), m_name.constData(), sql.toUtf8().constData(), 0, nullptr);
    // fail clears the result and throws, so the PQclear below only ever sees a success.
    if (!succeeded(prepared))
        connection.fail(prepared, sql);
    PQclear(prepared);
    ResultHolder description(PQdescribePrepared(connection.handle(), m_name.constData()));
    if (!succeeded(description.get()))
        connection.fail(description.release(), sql);
    // The count comes from the server, not from m_parameterNames, which may be longer or shorter.
    m_parameterCount = PQnparams(description.get());
    m_values.resize(m_parameterCount);
    // Every parameter starts as NULL until it is bound.
    m_nulls.fill(true, m_parameterCount);
}

Statement::~Statement()
{
    PQclear(m_result);
    // In a failed transaction the server refuses this until the rollback; the statement then
    // lasts until the connection ends, which does no harm.
    try {
        m_connection.sendWaiting();
    } catch (const EngineError &) {
        // a release that failed leaves its transaction failed, which the commit reports
    }
    // The DEALLOCATE result is cleared unread, so a failure here never throws out of the
    // destructor.
    PQclear(PQexec(m_connection.handle(), ("DEALLOCATE " + m_name).constData()));
}

void Statement::bind(int index, const QVariant &value)
{
    if (index < 1 || index > m_parameterCount)
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("No parameter %1 in the statement").arg(index));
    QByteArray text;
    // An invalid QVariant and a null one both bind as NULL.
    bool null = !value.isValid() || value.isNull();
    if (!null) {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // The server reads "1" and "0" as either a boolean or an integer, depending on where
            // the parameter is used.
            text = value.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            text = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits are enough to read any double back to the same value.
            text = QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            // An invalid date binds as NULL; its text is stored but never sent, because run skips
            // NULL parameters.
            null = !value.toDate().isValid();
            text = value.toDate().toString(Qt::ISODate).toUtf8();
            break;
        default:
            text = value.toString().toUtf8();
            break;
        }
    }
    m_values[index - 1] = text;
    m_nulls[index - 1] = null;
}

void Statement::bind(const QString &name, const QVariant &value)
{
    // Every position with this name is bound, since the loop does not stop at the first match;
    // names past the server's count are ignored.
    for (qsizetype i = 0; i < m_parameterNames.size() && i < m_parameterCount; ++i)
        if (m_parameterNames[i] == name)
            bind(int(i + 1), value);
}

int Statement::parameterCount() const
{
    return m_parameterCount;
}

QString Statement::parameterName(int index) const
{
    return index >= 1 && index <= m_parameterNames.size() ? m_parameterNames[index - 1] : QString();
}

void Statement::run()
{
    // A null pointer is libpq's NULL parameter; the other pointers point into m_values, which
    // outlives the call.
    std::vector<const char *> values(size_t(m_parameterCount), nullptr);
    for (int i = 0; i < m_parameterCount; ++i)
        if (!m_nulls[i])
            values[size_t(i)] = m_values[i].constData();
    m_result = m_connection.execPrepared(m_name, m_parameterCount, values.data());
    // Starting at -1 makes the first step move to row 0.
    m_row = -1;
}

bool Statement::step()
{
    if (!m_result)
        run();
    // With 2 rows, m_row goes from -1 to 0 to 1; on the third call, 1 + 1 >= 2 returns false and
    // m_row stays at 1.
    if (m_row + 1 >= PQntuples(m_result))
        return false;
    ++m_row;
    return true;
}

void Statement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
}

void Statement::clearBindings()
{
    // Bound texts stay in m_values but are not sent while their entries are marked NULL.
    m_nulls.fill(true);
}

int Statement::changes() const
{
    // PQcmdTuples gives an empty text for commands that touch no rows, which toInt turns into 0.
    return m_result ? QByteArray(PQcmdTuples(m_result)).toInt() : 0;
}

int Statement::columnCount() const
{
    // The columns are known once the statement has run; before that, from its description.
    if (m_result)
        return PQnfields(m_result);
    // A description runs alone, so the waiting texts go out first.
    m_connection.sendWaiting();
    ResultHolder description(PQdescribePrepared(m_connection.handle(), m_name.constData()));
    // A failed description gives 0 columns instead of throwing.
    return succeeded(description.get()) ? PQnfields(description.get()) : 0;
}

QString Statement::columnName(int i) const
{
    if (m_result)
        return QString::fromUtf8(PQfname(m_result, i));
    m_connection.sendWaiting();
    ResultHolder description(PQdescribePrepared(m_connection.handle(), m_name.constData()));
    return succeeded(description.get()) ? QString::fromUtf8(PQfname(description.get(), i))
                                        : QString();
}

bool Statement::isNull(int i) const
{
    // Before the statement has run, or before the first step, every column reads as NULL, so the
    // readers below return empty values.
    return !m_result || m_row < 0 || PQgetisnull(m_result, m_row, i);
}

qint64 Statement::integer(int i) const
{
    if (isNull(i))
        return 0;
    const QByteArrayView text = bytes(i);
    // The server sends booleans as "t" or "f".
    if (PQftype(m_result, i) == BoolOid)
        return text.startsWith('t') ? 1 : 0;
    qint64 whole = 0;
    // The whole text has to parse: "12.7" stops at the '.', so it goes to real and comes back as
    // 12.
    const auto [end, error] = std::from_chars(text.begin(), text.end(), whole);
    if (error == std::errc() && end == text.end())
        return whole;
    return qint64(real(i)); // a number with decimals, cut as a conversion to integer cuts it
}

double Statement::real(int i) const
{
    if (isNull(i))
        return 0;
    if (PQftype(m_result, i) == BoolOid)
        return double(integer(i));
    // the server writes numbers in the C locale's way, whatever the program's locale is
    const QByteArrayView text = bytes(i);
    double number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    if (error == std::errc() && end == text.end())
        return number;
    return text.toByteArray().toDouble(); // "NaN", "Infinity" and the like
}

QByteArrayView Statement::bytes(int i) const
{
    if (isNull(i))
        return {};
    // The view points into m_result and is valid only until the next reset or run.
    return QByteArrayView(PQgetvalue(m_result, m_row, i), PQgetlength(m_result, m_row, i));
}

QString Statement::text(int i) const
{
    if (isNull(i))
        return QString();
    return QString::fromUtf8(PQgetvalue(m_result, m_row, i), PQgetlength(m_result, m_row, i));
}

QVariant Statement::value(int i) const
{
    if (isNull(i))
        return QVariant();
    switch (PQftype(m_result, i)) {
    case BoolOid:
    case Int8Oid:
    case Int2Oid:
    case Int4Oid:
    case OidOid:
        return QVariant(qlonglong(integer(i)));
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QVariant(real(i));
    default:
        // Dates and every other type not listed come back as their server text; dates are in ISO
        // form because of the DateStyle set at connection.
        return QVariant(text(i));
    }
}

quint32 Statement::columnTable(int i) const
{
    // PQftable gives 0 (InvalidOid) for a column that does not come from a table.
    return m_result ? quint32(PQftable(m_result, i)) : 0;
}

int Statement::columnTableColumn(int i) const
{
    return m_result ? PQftablecol(m_result, i) : 0;
}

quint32 Statement::columnType(int i) const
{
    return m_result ? quint32(PQftype(m_result, i)) : 0;
}

} // namespace db::pg
