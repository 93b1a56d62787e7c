#pragma once

#include "Postgres.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db::pg {

// Counters of a day kept on the server (orvalen_counters: name, day, count), for numbers that
// every workstation hands out from one count: each statement reads and writes its counter in one
// step under the row's lock, so no two workstations get the same count, and what it hands out is
// committed at once, whatever becomes of the work it is handed out for.

struct DayCount
{
    QDate day;
    int count = 0;
};

// Whether the server keeps counters: a server migrated by an earlier release has no table for them.
bool hasCounters(Connection &connection);

// The counter as it stands; none when it never counted.
std::optional<DayCount> readDayCount(Connection &connection, const QString &name);

// The next count of `today`: one after both `countSoFar` and the counter's count of today (a
// counter of another day counts from `countSoFar`). The counter holds it when it is returned.
int nextDayCount(Connection &connection, const QString &name, const QDate &today, int countSoFar);

// Sets the counter to `count` of `today`, unless it already counts further today.
void recordDayCount(Connection &connection, const QString &name, const QDate &today, int count);

} // namespace db::pg
