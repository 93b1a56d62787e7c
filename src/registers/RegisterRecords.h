#pragma once

#include <QStringList>

namespace db {
class Table;
}

namespace registers {

// What the customer and product registers do to all their records alike.

// Starts a new sales period: every record's "Periods sales" is added to its "Total sales" and
// then set to 0, in the table's current order. One transaction of the table's session: a record
// that cannot be changed (locked by another user) leaves every record as it was.
void resetStatistics(db::Table &table);

// True when every field of the current record is empty: a new record nothing was typed into.
bool isBlankRecord(db::Table &table);

// Deletes every record whose fields named are all empty. The table must be in browse state.
void removeEmptyRecords(db::Table &table, const QStringList &fields);

} // namespace registers
