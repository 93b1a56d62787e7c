#pragma once

#include "Sqlite.h"

#include <memory>
#include <vector>

namespace db {

// Rows read from one statement, their columns kept as they are stored (no conversion, texts as
// their bytes), to be bound to another statement later: for a copy that writes the rows in
// another order than it can read them. A table's B-tree takes rows in the order of their row ids
// at a fraction of the cost of rows scattered over it.
class KeptRows
{
public:
    explicit KeptRows(int columns)
        : m_columns(columns)
    {
    }

    // Keeps columns first .. first + columns - 1 of the row `from` stands on; returns the kept
    // row's number (0, 1, ...).
    int keep(const Statement &from, int first);
    // Binds kept row `row` to parameters firstParameter .. of `to`, the texts as they are kept:
    // they stay while this lives.
    void bind(Statement &to, int row, int firstParameter) const;
    int count() const { return int(m_rows.size()); }

private:
    char *room(qsizetype size);

    int m_columns;
    // Per value: its type, then 8 bytes of a number, or 4 of a length and the bytes. Kept in
    // blocks that never move, small enough to come from the heap the allocator reuses.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    qsizetype m_left = 0;
    std::vector<const char *> m_rows;
};

} // namespace db
