#pragma once

#include "BenchData.h"

#include <QString>

namespace bench {

// The invoice the store benchmarks add, bound the same way by every raw line that stores one
// (SQLCipher's and libpq's statements alike): the head's twelve values as parameters 1 to 12, and
// a row's eight values (its head's ID apart) from parameter `first` on.
template<typename Statement>
void bindBenchHead(Statement &statement, int serial, const QString &date, const QString &due)
{
    statement.bind(1, QStringLiteral("Invoice"))
        .bind(2, benchInvoiceNo(serial))
        .bind(3, date)
        .bind(4, due)
        .bind(5, customerNumber(serial % 1000))
        .bind(6, benchCompany(serial))
        .bind(7, QStringLiteral("12 Bench Street"))
        .bind(8, QStringLiteral("21145 Malmö"))
        .bind(9, QStringLiteral("Anna Berg"))
        .bind(10, QStringLiteral("Sara"))
        .bind(11, 25000.0)
        .bind(12, qint64(1));
}

template<typename Statement> void bindBenchRow(Statement &statement, int row, int first)
{
    statement.bind(first, QString::number(row + 1))
        .bind(first + 1, QStringLiteral("A%1").arg(10001 + row))
        .bind(first + 2, QStringLiteral("Steel bolt M8"))
        .bind(first + 3, 5.0)
        .bind(first + 4, QStringLiteral("pcs"))
        .bind(first + 5, 200.0)
        .bind(first + 6, 0.0)
        .bind(first + 7, 1000.0);
}

} // namespace bench
