#pragma once

// The program's list statements, in its own SQL dialect, and the engine's way of reading them,
// for the lines of a data folder and of a server alike.

#include "Field.h"
#include "Query.h"
#include "Session.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <climits>

namespace bench {

// Every field of the current record, as a window reads them.
inline qint64 readFields(db::Dataset &dataset)
{
    qint64 present = 0;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const QVariant value = dataset.field(i).value();
        benchmark::DoNotOptimize(value);
        present += value.isNull() ? 0 : 1;
    }
    return present;
}

// Reads up to `count` records from the current one on.
inline int readRecords(db::Dataset &dataset, int count)
{
    int read = 0;
    while (read < count && !dataset.eof()) {
        benchmark::DoNotOptimize(readFields(dataset));
        ++read;
        dataset.next();
    }
    return read;
}

inline QStringList invoicedSumSql()
{
    return { QStringLiteral("Select SUM(Total)AS Summerat FROM IHEAD"),
             QStringLiteral(" WHERE"),
             QStringLiteral(" ((Archived = :Nolldatum) OR (Archived = NULL))"),
             QStringLiteral(" AND (Printed = True)"),
             QStringLiteral(" And (Rest = NULL)"),
             QStringLiteral(" AND (Document = \"Invoice\")") };
}

inline QStringList restSumSql()
{
    return { QStringLiteral("Select SUM(Rest)AS Kvar FROM IHEAD"), QStringLiteral(" WHERE"),
             QStringLiteral(" ((Archived = :Nolldatum) OR (Archived = NULL))"),
             QStringLiteral(" AND (Printed = True)"),
             QStringLiteral(" AND (Document = \"Invoice\")") };
}

// The finance charging candidates: paid in full after the due date and not yet charged or skipped;
// invoices only (a credit invoice paid early has a negative total and a negative delay).
inline QStringList financeListSql()
{
    return {
        QStringLiteral("SELECT * "), QStringLiteral("FROM IHEAD "),
        QStringLiteral(
            "WHERE ((Paid <> NULL) AND ((Rest = 0) OR (Rest = NULL)) AND ((Total * :Rta * Delay) > "
            ":Trosk) AND (\"Interest charged\" = NULL) AND (Document = \"Invoice\") AND (Delay > "
            "0))")
    };
}

inline QStringList customerInvoiceListSql()
{
    return { QStringLiteral("SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay"),
             QStringLiteral("FROM IHEAD "),
             QStringLiteral("WHERE \"Customer no\" = :CustNo ORDER BY Due") };
}

// A window's list through the engine: the program's statement run again and again through a
// query of one session on `database` (a data folder, or the server's address), every record read.
inline void engineListLoop(benchmark::State &state,
                           db::Session &session,
                           const QString &database,
                           const QStringList &sql,
                           const QList<QPair<QString, QVariant>> &params)
{
    db::Query query(session);
    query.setDatabaseName(database);
    query.setSql(sql);
    for (const auto &[name, value] : params)
        query.paramByName(name).setValue(value);
    int read = 0;
    for (auto _ : state) {
        query.open();
        read = readRecords(query, INT_MAX);
        query.close();
    }
    state.counters["records"] = read;
}

// The quick sum window's two sums through the engine, each statement set anew as the window does.
inline void engineQuickSums(benchmark::State &state, db::Session &session, const QString &database)
{
    db::Query query(session);
    query.setDatabaseName(database);
    double invoiced = 0.0;
    double rest = 0.0;
    for (auto _ : state) {
        query.setSql(invoicedSumSql());
        query.paramByName(QStringLiteral("Nolldatum")).setAsDate(db::zeroDate());
        query.open();
        invoiced = query.fieldByName(QStringLiteral("Summerat")).asCurrency().toDouble();
        query.close();
        query.setSql(restSumSql());
        query.paramByName(QStringLiteral("Nolldatum")).setAsDate(db::zeroDate());
        query.open();
        rest = query.fieldByName(QStringLiteral("Kvar")).asCurrency().toDouble();
        query.close();
    }
    state.counters["invoiced"] = invoiced;
    state.counters["rest"] = rest;
}

} // namespace bench
