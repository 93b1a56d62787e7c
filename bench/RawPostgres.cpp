/*
 * Raw libpq client: RawServer owns one connection and hands out statement names, and
 * RawServerStatement prepares a named statement on it and runs it with text parameters. The
 * statement's constructor prepares and then describes the statement, which gives the parameter
 * count. bind fills the values, and run sends them and keeps the whole result. The read calls
 * convert that result by each column's type number. Every failure goes through RawServer::fail,
 * which clears the result and throws.
 */
#include "RawPostgres.h"

#include <QVarLengthArray>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <charconv>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// The server's type numbers (pg_type.oid) of the columns read as numbers.
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;

// from_chars stops at the first character it cannot use, so "12.50" read as qint64 gives 12. Text
// it cannot parse at all leaves the zero from the value initialisation.
template<typename Number> Number number(const PGresult *result, int row, int column)
{
    const char *text = PQgetvalue(result, row, column);
    Number value {};
    std::from_chars(text, text + PQgetlength(result, row, column), value);
    return value;
}

} // namespace

RawServer::RawServer(const QString &conninfo)
    : m_connection(PQconnectdb(conninfo.toUtf8().constData()))
{
    if (PQstatus(m_connection) != CONNECTION_OK)
        fail(nullptr, "connect");
    // Results come back as UTF-8, which text() decodes with fromUtf8, and dates come back in ISO
    // form.
    exec("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO'");
}

RawServer::~RawServer()
{
    PQfinish(m_connection);
}

void RawServer::exec(const char *sql)
{
    PGresult *result = PQexec(m_connection, sql);
    // COMMAND_OK covers statements without rows, and TUPLES_OK covers ones that return rows.
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(result, sql);
    PQclear(result);
}

void RawServer::fail(PGresult *result, const QByteArray &what) const
{
    std::string message = "raw libpq, " + what.toStdString() + ": ";
    // The message is copied into the string before fail clears the result it points into.
    message += result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection);
    PQclear(result);
    throw std::runtime_error(message);
}

RawServerStatement::RawServerStatement(RawServer &server, const QString &sql)
    : m_server(server)
    , m_name(server.nextStatementName())
{
    const QByteArray text = sql.toUtf8();
    // No parameter types are given, so the server infers them from the statement.
    PGresult *prepared
        = PQprepare(server.handle(), m_name.constData(), text.constData(), 0, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        server.fail(prepared, text);
    PQclear(prepared);
    PGresult *description = PQdescribePrepared(server.handle(), m_name.constData());
    if (PQresultStatus(description) != PGRES_COMMAND_OK)
        server.fail(description, text);
    m_values.resize(PQnparams(description));
    // Every parameter starts as null, so one never bound is sent as SQL NULL.
    m_nulls.fill(true, m_values.size());
    PQclear(description);
}

RawServerStatement::~RawServerStatement()
{
    PQclear(m_result);
    // This frees the server's named statement. Its result is cleared without being checked.
    const QByteArray deallocate = "DEALLOCATE " + m_name;
    PQclear(PQexec(m_server.handle(), deallocate.constData()));
}

void RawServerStatement::set(int index, const QByteArray &value)
{
    // Indexes start at 1: with three parameters, 0 and 4 both throw.
    if (index < 1 || index > m_values.size())
        throw std::runtime_error("raw libpq: no parameter " + std::to_string(index));
    m_values[index - 1] = value;
    m_nulls[index - 1] = false;
}

RawServerStatement &RawServerStatement::bind(int index, const QString &text)
{
    set(index, text.toUtf8());
    return *this;
}

RawServerStatement &RawServerStatement::bind(int index, qint64 value)
{
    set(index, QByteArray::number(value));
    return *this;
}

RawServerStatement &RawServerStatement::bind(int index, double value)
{
    set(index, QByteArray::number(value, 'g', 17));
    // 17 significant digits give back the same double when the server parses it.
    return *this;
}

RawServerStatement &RawServerStatement::bindNull(int index)
{
    set(index, QByteArray());
    // set has already checked the index, so the flag can be written directly.
    m_nulls[index - 1] = true;
    return *this;
}

void RawServerStatement::run()
{
    // The pointers point into m_values. A null pointer sends that parameter as SQL NULL.
    QVarLengthArray<const char *, 32> values(m_values.size());
    for (qsizetype i = 0; i < m_values.size(); ++i)
        values[i] = m_nulls[i] ? nullptr : m_values[i].constData();
    // Only the latest run's rows are kept.
    PQclear(m_result);
    m_result = PQexecPrepared(m_server.handle(), m_name.constData(), int(values.size()),
                              values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(m_result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        PGresult *failed = m_result;
        // m_result is emptied before fail clears the result, so the destructor does not clear it a
        // second time, and rows() returns 0.
        m_result = nullptr;
        m_server.fail(failed, "run " + m_name);
    }
}

qint64 RawServerStatement::readColumns(int row) const
{
    qint64 present = 0;
    const int columns = PQnfields(m_result);
    for (int i = 0; i < columns; ++i) {
        QVariant value;
        if (!PQgetisnull(m_result, row, i)) {
            // NUMERIC is read as a double, like the two float types.
            switch (PQftype(m_result, i)) {
            case Int8Oid:
            case Int2Oid:
            case Int4Oid:
                value = QVariant(qlonglong(integer(row, i)));
                break;
            case Float4Oid:
            case Float8Oid:
            case NumericOid:
                value = QVariant(real(row, i));
                break;
            default:
                value = QVariant(text(row, i));
                break;
            }
        }
        benchmark::DoNotOptimize(value);
        // A null column stays an invalid QVariant and is not counted.
        present += value.isNull() ? 0 : 1;
    }
    return present;
}

int RawServerStatement::readRows() const
{
    const int count = rows();
    for (int row = 0; row < count; ++row)
        benchmark::DoNotOptimize(readColumns(row));
    return count;
}

double RawServerStatement::real(int row, int column) const
{
    return number<double>(m_result, row, column);
}

qint64 RawServerStatement::integer(int row, int column) const
{
    return number<qint64>(m_result, row, column);
}

QString RawServerStatement::text(int row, int column) const
{
    return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

} // namespace bench
