/*
 * Turns one column of the current result row into the QVariant a field of the given type holds.
 * When the stored SQLite form already matches the field type, the value is read straight from the
 * column. Every other case goes through Statement::value and Field::normalize. Statements on a
 * server are handed to pg::folderValue instead. readIsoDate is the strict "yyyy-MM-dd" parser used
 * by the Date case.
 */
#include "StoredValue.h"

#include "Field.h"
#include "ServerTables.h"

#include <QDate>

namespace db {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digits(const char *text, int count)
{
    // No checks happen here. Callers pass only characters already checked as digits, so "0815"
    // with count 4 gives 815.
    int n = 0;
    for (int i = 0; i < count; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

} // namespace

bool readIsoDate(const char *text, int size, QDate &date)
{
    // Only the exact 10-character form with dashes at positions 4 and 7 is accepted. Anything else
    // returns false and falls back to the general reading.
    if (size != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const int at : { 0, 1, 2, 3, 5, 6, 8, 9 })
        if (!isDigit(text[at]))
            return false;
    const int year = digits(text, 4);
    // Year 0 is refused because QDate has no year 0.
    if (year == 0)
        return false;
    // Month and day are not range-checked. Month 13, for example, yields an invalid QDate while
    // the result is still true.
    date = QDate(year, digits(text + 5, 2), digits(text + 8, 2));
    return true;
}

QVariant storedFieldValue(const Statement &statement, int column, const FieldDef &def)
{
    if (const pg::Statement *server = statement.server())
        return pg::folderValue(*server, column, def);
    sqlite3_stmt *stmt = statement.handle();
    const int stored = sqlite3_column_type(stmt, column);
    if (stored == SQLITE_NULL)
        return QVariant();
    switch (def.type) {
    case FieldType::Text:
        if (stored == SQLITE_TEXT) {
            const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            const int size = sqlite3_column_bytes(stmt, column);
            // An empty stored text reads as a null value, the same as NULL.
            if (size == 0)
                return QVariant();
            // a text longer than its field (from elsewhere) is cut as the general reading does
            if (def.size <= 0 || size <= def.size)
                return QString::fromUtf8(data, size);
        }
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (stored == SQLITE_INTEGER)
            return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
        break;
    case FieldType::Float:
    case FieldType::Currency:
        // An integer stored in a Float or Currency field is read as a double.
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return QVariant(sqlite3_column_double(stmt, column));
        break;
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER)
            return QVariant(sqlite3_column_int64(stmt, column) != 0);
        break;
    case FieldType::Date:
        if (stored == SQLITE_TEXT) {
            QDate date;
            if (readIsoDate(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                            sqlite3_column_bytes(stmt, column), date))
                return date.isValid() ? QVariant(date) : QVariant();
        }
        break;
    }
    // Reached for every mismatch between stored form and field type, for example an integer stored
    // in a Text field.
    return Field::normalize(def, statement.value(column));
}

} // namespace db
