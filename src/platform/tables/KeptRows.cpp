/*
 * Copies chosen columns of a statement's current row into memory and later binds them as
 * parameters of another statement. keep measures a row, takes exactly that much room, then writes
 * each value as a type byte followed by an 8-byte number or a 4-byte length and the bytes; bind
 * walks the same layout in the same order, so the two must change together. Rows are pointers into
 * blocks that never move, which lets bind hand texts and blobs to SQLite with SQLITE_STATIC,
 * without copying.
 */
#include "KeptRows.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// A row larger than this gets a block of exactly its own size.
constexpr qsizetype BlockSize = 64 * 1024;

// memcpy because values follow a one-byte type tag and so sit at unaligned addresses.
template<typename T> char *put(char *at, T value)
{
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

template<typename T> T take(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

bool isNumber(int type)
{
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

} // namespace

char *KeptRows::room(qsizetype size)
{
    if (size > m_left) {
        // The unused tail of the previous block is left as it is; only the new block is written
        // from here on.
        const qsizetype block = std::max(size, BlockSize);
        m_blocks.push_back(std::make_unique<char[]>(block));
        m_free = m_blocks.back().get();
        m_left = block;
    }
    char *at = m_free;
    m_free += size;
    m_left -= size;
    return at;
}

int KeptRows::keep(const Statement &from, int first)
{
    sqlite3_stmt *source = from.handle();
    const int end = first + m_columns;
    // First pass sizes the row: an integer takes 9 bytes, a null 1, "abc" 1 + 4 + 3 = 8, so (42,
    // "abc", NULL) needs 18.
    qsizetype size = 0;
    for (int column = first; column < end; ++column) {
        const int type = sqlite3_column_type(source, column);
        size += 1;
        if (isNumber(type))
            size += 8;
        else if (type != SQLITE_NULL)
            size += sizeof(qint32) + sqlite3_column_bytes(source, column);
    }
    char *at = room(size);
    m_rows.push_back(at);
    for (int column = first; column < end; ++column) {
        const int type = sqlite3_column_type(source, column);
        *at++ = char(type);
        if (type == SQLITE_INTEGER) {
            at = put(at, qint64(sqlite3_column_int64(source, column)));
        } else if (type == SQLITE_FLOAT) {
            at = put(at, sqlite3_column_double(source, column));
        } else if (type != SQLITE_NULL) {
            // The pointer is fetched before the byte count, so a count taken after any conversion
            // matches the bytes the pointer holds.
            const void *data = type == SQLITE_TEXT
                ? static_cast<const void *>(sqlite3_column_text(source, column))
                : sqlite3_column_blob(source, column);
            const qint32 bytes = sqlite3_column_bytes(source, column);
            at = put(at, bytes);
            // An empty text or blob copies nothing, since its pointer may be null.
            if (bytes > 0)
                std::memcpy(at, data, size_t(bytes));
            at += bytes;
        }
    }
    return int(m_rows.size()) - 1;
}

void KeptRows::bind(Statement &to, int row, int firstParameter) const
{
    sqlite3_stmt *target = to.handle();
    const char *at = m_rows[size_t(row)];
    for (int parameter = firstParameter; parameter < firstParameter + m_columns; ++parameter) {
        // Types are read in the order keep wrote them; the column count must be the same one used
        // for keeping.
        const int type = *at++;
        int rc = SQLITE_OK;
        if (type == SQLITE_INTEGER) {
            rc = sqlite3_bind_int64(target, parameter, take<qint64>(at));
        } else if (type == SQLITE_FLOAT) {
            rc = sqlite3_bind_double(target, parameter, take<double>(at));
        } else if (type == SQLITE_NULL) {
            rc = sqlite3_bind_null(target, parameter);
        } else {
            const qint32 bytes = take<qint32>(at);
            if (type == SQLITE_TEXT)
                rc = sqlite3_bind_text(target, parameter, at, bytes, SQLITE_STATIC);
            else if (bytes == 0) // an empty blob, not a null
                rc = sqlite3_bind_zeroblob(target, parameter, 0);
            else
                rc = sqlite3_bind_blob(target, parameter, at, bytes, SQLITE_STATIC);
            at += bytes;
        }
        // Checked after each parameter and passed on to the connection's fail with SQLite's code.
        if (rc != SQLITE_OK)
            to.connection().fail(rc);
    }
}

} // namespace db
