#pragma once

// What the parts of the table cursor share (Table.cpp, TableRows.cpp, TableSearch.cpp,
// TableWriting.cpp): how many records a read takes and how a record comes off a statement.

#include "Field.h"
#include "FieldDefs.h"
#include "Postgres.h"
#include "Sqlite.h"
#include "StoredValue.h"

#include <QList>
#include <QVariant>

namespace db::tablecursor {

constexpr int RecordBlock = 16; // records read by one statement
// Row ids read first from an anchor: a screenful of rows and some, three blocks of records.
// Through a filter every row passed on the way costs a read of its record, so it stays small.
constexpr int FirstChunk = 3 * RecordBlock;
constexpr int LargestChunk = 16384;
constexpr int RecordCacheLimit = 512;
constexpr int FarBlock = 64; // records read around a row far from the window
constexpr int NearRows = 1024; // a row this close to the window is reached by growing the window

// The fields of a record, read from the statement's columns from firstColumn on.
inline QList<QVariant>
recordValues(const Statement &statement, const QList<FieldDef> &fields, int firstColumn)
{
    QList<QVariant> values;
    values.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        values << storedFieldValue(statement, firstColumn + i, fields[i]);
    return values;
}

// A value of the order's keys, as read to be bound again in the next statement: the server's
// text exactly as sent (an amount or a float keeps every digit), the folder's stored value.
inline QVariant keyValue(const Statement &statement, int column)
{
    if (const pg::Statement *server = statement.server())
        return server->isNull(column) ? QVariant() : QVariant(server->text(column));
    return statement.value(column);
}

} // namespace db::tablecursor
