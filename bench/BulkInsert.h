#pragma once

#include "Session.h"

#include <QDate>
#include <QString>

#include <optional>

namespace bench {

// A prepared INSERT into an attached table, bound as the table engine stores values: dates as ISO
// text, booleans 0/1, currency as REAL, and an empty text, an invalid date or a missing number as
// NULL. Values are given in the order of the columns named at construction.
class BulkInsert
{
public:
    BulkInsert(db::Session &session,
               const db::TableRef &table,
               std::initializer_list<const char *> columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    BulkInsert &text(const QString &value);
    BulkInsert &integer(std::optional<qint64> value);
    BulkInsert &real(std::optional<double> value);
    BulkInsert &date(const QDate &value);
    BulkInsert &boolean(bool value);
    BulkInsert &null();

    // Writes the row; every column must have had its value.
    void insert();

private:
    int nextColumn();
    void check(int rc) const;

    db::Session &m_session;
    sqlite3_stmt *m_statement = nullptr;
    int m_columns = 0;
    int m_bound = 0;
};

} // namespace bench
