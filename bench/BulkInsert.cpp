/*
 * Wraps one prepared SQLite INSERT whose parameters are filled in column order by chained typed
 * calls. Each call takes the next parameter number from nextColumn(). insert() checks that every
 * column got a value, steps the statement, resets it and starts numbering again at 1, so the one
 * statement serves row after row. Every SQLite error is handed to the session connection's fail().
 */
#include "BulkInsert.h"

#include "EngineError.h"

#include <QStringList>

#include <stdexcept>

namespace bench {

BulkInsert::BulkInsert(db::Session &session,
                       const db::TableRef &table,
                       std::initializer_list<const char *> columns)
    : m_session(session)
    , m_columns(int(columns.size()))
{
    QStringList names;
    QStringList marks;
    for (const char *column : columns) {
        names << db::quoteIdentifier(QString::fromUtf8(column));
        // Each placeholder is numbered explicitly: three columns give "?1, ?2, ?3", matching the
        // numbers nextColumn() hands out.
        marks << QStringLiteral("?%1").arg(marks.size() + 1);
    }
    const QByteArray sql
        = QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
              .arg(db::quoteIdentifier(table.schema), db::quoteIdentifier(table.table),
                   names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))
              .toUtf8();
    // an unknown column name fails here, so a changed table definition is noticed at once
    check(sqlite3_prepare_v2(session.connection().handle(), sql.constData(), int(sql.size()),
                             &m_statement, nullptr));
}

BulkInsert::~BulkInsert()
{
    sqlite3_finalize(m_statement);
}

int BulkInsert::nextColumn()
{
    if (m_bound >= m_columns)
        throw std::logic_error("BulkInsert: more values than columns");
    // Parameter numbers are 1-based, so the first value after a reset gets 1 and the last gets
    // m_columns.
    return ++m_bound;
}

void BulkInsert::check(int rc) const
{
    // SQLITE_DONE is accepted besides SQLITE_OK, so results of stepping can pass through here as
    // well.
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        m_session.connection().fail(rc);
}

BulkInsert &BulkInsert::text(const QString &value)
{
    if (value.isEmpty())
        return null();
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is freed when
    // this method returns.
    check(sqlite3_bind_text(m_statement, nextColumn(), utf8.constData(), int(utf8.size()),
                            SQLITE_TRANSIENT));
    return *this;
}

BulkInsert &BulkInsert::integer(std::optional<qint64> value)
{
    if (!value)
        return null();
    check(sqlite3_bind_int64(m_statement, nextColumn(), *value));
    return *this;
}

BulkInsert &BulkInsert::real(std::optional<double> value)
{
    if (!value)
        return null();
    check(sqlite3_bind_double(m_statement, nextColumn(), *value));
    return *this;
}

BulkInsert &BulkInsert::date(const QDate &value)
{
    if (!value.isValid())
        return null();
    return text(value.toString(Qt::ISODate));
}

BulkInsert &BulkInsert::boolean(bool value)
{
    check(sqlite3_bind_int(m_statement, nextColumn(), value ? 1 : 0));
    return *this;
}

BulkInsert &BulkInsert::null()
{
    check(sqlite3_bind_null(m_statement, nextColumn()));
    return *this;
}

void BulkInsert::insert()
{
    if (m_bound != m_columns)
        throw std::logic_error("BulkInsert: fewer values than columns");
    const int rc = sqlite3_step(m_statement);
    // The reset comes before the result is checked, so the statement can take a new row even after
    // a failed step; the extended error code is read from the connection because it is more
    // precise than rc.
    sqlite3_reset(m_statement);
    m_bound = 0;
    if (rc != SQLITE_DONE)
        m_session.connection().fail(sqlite3_extended_errcode(m_session.connection().handle()));
}

} // namespace bench
