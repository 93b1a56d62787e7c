/*
 * Keeps counters of a day in the server's orvalen_counters table. Every write goes through one
 * upsert that inserts the counter or updates its row in place and returns the count it now holds.
 * Each statement comes from the connection's kept statements and is reset after use so that the
 * next call can bind it afresh.
 */
#include "ServerCounters.h"

#include "EngineError.h"

namespace db::pg {

namespace {

// The counter of another day counts again from what the caller has; of today, on from the larger.
const QString Upsert = QStringLiteral(
    "INSERT INTO orvalen_counters AS c (name, day, count) VALUES ($1, $2::date, $3::bigint) "
    "ON CONFLICT (name) DO UPDATE SET day = EXCLUDED.day, count = CASE WHEN c.day = EXCLUDED.day "
    "THEN greatest(c.count + $4::bigint, EXCLUDED.count) ELSE EXCLUDED.count END RETURNING count");

// With today's stored count at 7: count 4 and step 1 give greatest(8, 4) = 8, while count 5 and
// step 0 give 7. A stored day of yesterday gives back `count` itself.
int upsert(Connection &connection, const QString &name, const QDate &today, int count, int step)
{
    if (!today.isValid())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("A counter needs a day"));
    Statement &statement = connection.kept(Upsert);
    statement.bind(1, name);
    statement.bind(2, today);
    statement.bind(3, count);
    statement.bind(4, step);
    // If the statement returns no row, the result is 0.
    const int counted = statement.step() ? int(statement.integer(0)) : 0;
    statement.reset();
    return counted;
}

} // namespace

bool hasCounters(Connection &connection)
{
    Statement &probe
        = connection.kept(QStringLiteral("SELECT to_regclass('orvalen_counters') IS NOT NULL"));
    // The boolean result is read as text, where true comes back as "t".
    const bool found = probe.step() && probe.text(0) == QLatin1String("t");
    probe.reset();
    return found;
}

std::optional<DayCount> readDayCount(Connection &connection, const QString &name)
{
    Statement &select = connection.kept(
        QStringLiteral("SELECT day, count FROM orvalen_counters WHERE name = $1"));
    select.bind(1, name);
    std::optional<DayCount> found;
    if (select.step())
        found = DayCount { QDate::fromString(select.text(0), Qt::ISODate), int(select.integer(1)) };
    select.reset();
    return found;
}

// For example, countSoFar 3 against a stored 7 of today yields 8.
int nextDayCount(Connection &connection, const QString &name, const QDate &today, int countSoFar)
{
    // today's count after both: max(count + 1, countSoFar + 1)
    return upsert(connection, name, today, countSoFar + 1, 1);
}

void recordDayCount(Connection &connection, const QString &name, const QDate &today, int count)
{
    upsert(connection, name, today, count, 0);
}

} // namespace db::pg
