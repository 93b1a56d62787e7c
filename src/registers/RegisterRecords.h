#pragma once

#include "Progress.h"

#include <QDate>
#include <QStringList>

namespace db {
class Table;
}

namespace registers {

// What the customer and product registers do to all their records alike.

// Starts a new sales period: every record's "Periods sales" is added to its "Total sales" and
// then set to 0; a record without a "Registered" date gets `today`, as saving it would give.
// All records or none: a record locked by another user leaves every record as it was. The
// cursor ends on the first record. The progress hears the step (which cannot stop) and its end.
void resetStatistics(db::Table &table,
                     const QDate &today = QDate::currentDate(),
                     const sys::Progress &progress = {});

// True when every field of the current record is empty: a new record nothing was typed into.
bool isBlankRecord(db::Table &table);

// Deletes every record whose fields named are all empty. The table must be in browse state.
void removeEmptyRecords(db::Table &table, const QStringList &fields);

} // namespace registers
