#include "AdvisoryLocks.h"

#include "EngineError.h"
#include "Postgres.h"
#include "ServerTables.h"

#include <libpq-fe.h>

#include <optional>

namespace db::pg {

namespace {

// The key of a lock, or none for one the server's locks cannot stand for.
std::optional<qint32> keyOf(qint64 offset, qint64 length)
{
    if (offset == TableLocks::TableItself && length == 1)
        return AdvisoryLocks::TableItselfKey;
    if (offset >= TableLocks::FirstRecord && offset <= AdvisoryLocks::LastRecordWithKey
        && length == 1)
        return qint32(offset);
    if (offset == TableLocks::FirstRecord && length == TableLocks::ToTheEnd)
        return AdvisoryLocks::EveryRecordKey;
    return std::nullopt;
}

} // namespace

AdvisoryLocks::AdvisoryLocks(Connection &connection, const QString &table)
    : AdvisoryLocks(connection, table, tableKeyOf(connection, table))
{
}

AdvisoryLocks::AdvisoryLocks(Connection &connection, const QString &table, qint32 tableKey)
    : m_connection(connection)
    , m_table(table)
    , m_tableKey(tableKey)
{
}

qint32 AdvisoryLocks::tableKeyOf(Connection &connection, const QString &table)
{
    Statement &find
        = connection.kept(QStringLiteral("SELECT to_regclass(quote_ident($1::text))::oid"));
    find.bind(1, serverName(table));
    if (!find.step() || find.isNull(0))
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' is not on the server").arg(table));
    // An oid is unsigned 32 bits; the server's int4 key holds the same bits, and pg_locks shows
    // them as the oid again.
    const qint32 key = qint32(quint32(find.integer(0)));
    find.reset();
    return key;
}

AdvisoryLocks::~AdvisoryLocks()
{
    const QHash<qint32, bool> held = m_held;
    for (auto lock = held.cbegin(); lock != held.cend() && isOpen(); ++lock) {
        try {
            release(lock.key(), lock.value());
        } catch (const EngineError &) {
            // the connection failed, and its locks with it
        }
    }
}

bool AdvisoryLocks::isOpen() const
{
    return m_connection.handle() && PQstatus(m_connection.handle()) == CONNECTION_OK;
}

bool AdvisoryLocks::tryLock(qint64 offset, bool exclusive, qint64 length)
{
    const std::optional<qint32> key = keyOf(offset, length);
    if (!key && length == 1 && offset > LastRecordWithKey)
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("Record %1 of table '%2' cannot be locked on the server: records "
                           "beyond %3 have no lock")
                .arg(offset)
                .arg(m_table)
                .arg(LastRecordWithKey));
    // Every record shared would have to conflict with a single record locked exclusively, which
    // one key cannot say; nothing takes it.
    if (!key || (*key == EveryRecordKey && !exclusive))
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Table '%1' has no server lock for offset %2, length %3")
                              .arg(m_table)
                              .arg(offset)
                              .arg(length));

    const auto held = m_held.constFind(*key);
    if (held != m_held.cend()) {
        if (held.value() == exclusive)
            return true;
        // Changing the kind: the new kind is taken before the old one goes, so nobody slips in.
        if (!call(exclusive ? TryExclusive : TryShared, *key))
            return false;
        call(exclusive ? UnlockShared : UnlockExclusive, *key);
        m_held[*key] = exclusive;
        return true;
    }

    const bool record = *key > TableItselfKey;
    if (record && !call(TryShared, EveryRecordKey))
        return false;
    bool taken = false;
    try {
        taken = call(exclusive ? TryExclusive : TryShared, *key);
    } catch (const EngineError &) {
        if (record && isOpen())
            call(UnlockShared, EveryRecordKey);
        throw;
    }
    if (!taken) {
        if (record)
            call(UnlockShared, EveryRecordKey);
        return false;
    }
    m_held.insert(*key, exclusive);
    return true;
}

void AdvisoryLocks::unlock(qint64 offset, qint64 length)
{
    const std::optional<qint32> key = keyOf(offset, length);
    if (!key || !m_held.contains(*key))
        return;
    try {
        release(*key, m_held.value(*key));
        m_held.remove(*key);
    } catch (const EngineError &) {
        // A connection that failed has lost its locks; otherwise (a failed transaction refuses
        // every statement) the lock stays known as held and goes at the latest with the object.
        if (!isOpen())
            m_held.clear();
    }
}

void AdvisoryLocks::release(qint32 key, bool exclusive)
{
    call(exclusive ? UnlockExclusive : UnlockShared, key);
    if (key > TableItselfKey)
        call(UnlockShared, EveryRecordKey);
}

bool AdvisoryLocks::call(Call what, qint32 key)
{
    static const QString texts[] = {
        QStringLiteral("SELECT pg_try_advisory_lock_shared($1::integer, $2::integer)"),
        QStringLiteral("SELECT pg_try_advisory_lock($1::integer, $2::integer)"),
        QStringLiteral("SELECT pg_advisory_unlock_shared($1::integer, $2::integer)"),
        QStringLiteral("SELECT pg_advisory_unlock($1::integer, $2::integer)"),
    };
    Statement &statement = m_connection.kept(texts[what]);
    statement.bind(1, m_tableKey);
    statement.bind(2, key);
    const bool done = statement.step() && statement.integer(0) == 1;
    statement.reset();
    return done;
}

} // namespace db::pg
