#include "BenchData.h"
#include "BenchInvoice.h"
#include "BenchQueries.h"
#include "BenchRandom.h"
#include "BenchServer.h"
#include "EngineTableLines.h"
#include "RawPostgres.h"
#include "Reminders.h"
#include "TableDefs.h"

#include "Field.h"
#include "ServerTables.h"
#include "Sqlite.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

// The interactive actions on a PostgreSQL server holding the benchmark data, each named as its
// counterpart of orvalen-bench-tables: "/raw-pg" is raw libpq doing the work of the "/raw" line
// with the plan an expert would write for the server. The server's tables and columns are named
// in lower case; the order of entry is the column "id" of the heads and "orvalen_row" of the
// customers; an order or search that ignores case goes by lower(), which the server's indexes
// hold.

using data::Tables::Customers;
using data::Tables::IHead;

namespace bench {

namespace {

// Every field of a table, in the server's names: what "SELECT *" reads in the folder (the
// server's extra order-of-entry column left out).
QString fields(const QString &table)
{
    QStringList names;
    for (const db::FieldDef &field : data::findTable(table)->structure.fields)
        names << db::quoteIdentifier(db::pg::serverName(field.name));
    return names.join(QLatin1String(", "));
}

QString customersSelect(const QString &rest)
{
    return QStringLiteral("SELECT %1 FROM customers ").arg(fields(Customers)) + rest;
}

QString headsSelect(const QString &rest)
{
    return QStringLiteral("SELECT %1 FROM ihead ").arg(fields(IHead)) + rest;
}

// The "Company" order as the folder's COLLATE NOCASE index gives it (NULL first, as a folder
// orders it), on the server's lower() index.
const QString ByCompany = QStringLiteral("ORDER BY lower(company) NULLS FIRST, orvalen_row");

const QString CustomersByCompany = customersSelect(ByCompany + QStringLiteral(" LIMIT 40"));
const QString NearestCompany = customersSelect(QStringLiteral("WHERE lower(company) >= lower($1) ")
                                               + ByCompany + QStringLiteral(" LIMIT 1"));
// lower(company) IS NULL just when company is: so the lower() index finds the empty ones
const QString EmptyCustomers = QStringLiteral("SELECT orvalen_row FROM customers WHERE "
                                              "lower(company) IS NULL AND reference IS NULL ")
    + ByCompany + QStringLiteral(" LIMIT 1");
const QString CustomerByNumber = customersSelect(QStringLiteral("WHERE \"cust. no\" = $1"));
const QString InsertCustomer
    = QStringLiteral("INSERT INTO customers (\"cust. no\", company, \"address line 1\", city, zip, "
                     "phone, registered) VALUES ($1, $2, $3, $4, $5, $6, $7)");
const QString InsertHead = QStringLiteral(
    "INSERT INTO ihead (document, \"invoice no\", \"invoice date\", due, \"customer no\", "
    "customer, \"address line 1\", \"address line 2\", \"your reference\", \"our reference\", "
    "total, printed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) RETURNING id");
const QString ReminderList = QStringLiteral(
    "SELECT i.\"invoice no\", i.\"invoice date\", i.customer, i.total, i.rest, i.due, "
    "r.\"date 1\", r.\"date 2\", r.\"date 3\", i.id "
    "FROM ihead i LEFT OUTER JOIN reminders r ON (i.\"invoice no\" = r.source) "
    "WHERE i.document = 'Invoice' AND ((i.paid IS NULL) OR (i.rest > 0)) "
    "AND (i.\"invoice no\" IS NOT NULL) AND (i.archived IS NULL) AND (i.due < $1) "
    "AND ((i.reminder < 4) OR (i.reminder IS NULL)) "
    "AND ((i.customer IS NULL) OR (upper(i.customer) NOT LIKE 'STANDARD%')) ORDER BY i.due");
// The quick sums: the heads archived on $1 (the empty date, so none) and the ones not archived,
// each an index-only range of the "Quick sum" index, summed together. Asked with the folder's
// "(archived = $1 OR archived IS NULL)", the server scans the whole table instead.
QString openHeadsSum(const QString &column, const QString &condition)
{
    const QString part = QStringLiteral("SELECT %1 FROM ihead WHERE %2 AND printed = 1 AND "
                                        "document = 'Invoice'%3")
                             .arg(column);
    return QStringLiteral("SELECT sum(%1) FROM (%2 UNION ALL %3) open_heads")
        .arg(column, part.arg(QStringLiteral("archived = $1"), condition),
             part.arg(QStringLiteral("archived IS NULL"), condition));
}
const QString InvoicedSum
    = openHeadsSum(QStringLiteral("total"), QStringLiteral(" AND rest IS NULL"));
const QString RestSum = openHeadsSum(QStringLiteral("rest"), QString());
const QString PaymentList = headsSelect(QStringLiteral(
    "WHERE archived IS NULL AND coalesce(customer, '') NOT ILIKE 'standard%' "
    "AND coalesce(\"invoice no\", '') <> '' ORDER BY \"invoice date\" NULLS FIRST, id LIMIT 40"));
const QString InvoiceRegister = headsSelect(
    QStringLiteral("WHERE archived IS NULL ORDER BY \"invoice date\" NULLS FIRST, id LIMIT 40"));
const QString FinanceList = headsSelect(QStringLiteral(
    "WHERE \"interest charged\" IS NULL AND paid IS NOT NULL AND delay > 0 "
    "AND document = 'Invoice' AND (rest = 0 OR rest IS NULL) AND (total * $1 * delay) > $2 "
    "ORDER BY id"));
const QString CustomerInvoiceList
    = QStringLiteral("SELECT \"invoice no\", \"invoice date\", total, due, paid, delay FROM ihead "
                     "WHERE \"customer no\" = $1 ORDER BY due");

constexpr int InvoiceRows = 20;

// One INSERT of an invoice's rows, the head's ID in $1 and nine columns a row after it.
QString insertRows()
{
    QStringList rows;
    for (int r = 0; r < InvoiceRows; ++r) {
        QStringList values { QStringLiteral("$1") };
        for (int c = 0; c < 8; ++c)
            values << QStringLiteral("$%1").arg(2 + r * 8 + c);
        rows << u'(' + values.join(QLatin1String(", ")) + u')';
    }
    return QStringLiteral("INSERT INTO irow (id, item, code, description, qty, unit, price, "
                          "discount, sum) VALUES ")
        + rows.join(QLatin1String(", "));
}

// --- the shapes the lines take ------------------------------------------------------------------

// A statement prepared once on the connection and run again and again, every row read; `bind`
// sets its parameters before each run. A window's list, or a table opened afresh: on the server
// nothing is attached at an open, and the connection keeps its prepared statements.
void rawReadLoop(benchmark::State &state,
                 BenchServer &server,
                 const QString &sql,
                 const std::function<void(RawServerStatement &)> &bind = {})
{
    RawServer connection(server.conninfo());
    RawServerStatement select(connection, sql);
    int read = 0;
    for (auto _ : state) {
        if (bind)
            bind(select);
        select.run();
        read = select.readRows();
    }
    state.counters["records"] = read;
}

// --- the lines
// ------------------------------------------------------------------------------------

void openCustomers(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, CustomersByCompany);
}

void emptyCustomers(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, EmptyCustomers);
}

void findNearestMo(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, NearestCompany,
                [](RawServerStatement &select) { select.bind(1, QStringLiteral("Mo")); });
}

void findNearestPrefixes(benchmark::State &state, BenchServer &server)
{
    const QStringList prefixes = companyPrefixes();
    qsizetype next = 0;
    rawReadLoop(state, server, NearestCompany, [&](RawServerStatement &select) {
        select.bind(1, prefixes[next++ % prefixes.size()]);
    });
}

void locateCustomer(benchmark::State &state, BenchServer &server)
{
    Random random(11);
    const int customers = Scale().customers;
    rawReadLoop(state, server, CustomerByNumber, [&](RawServerStatement &select) {
        select.bind(1, customerNumber(random.below(customers)));
    });
    if (state.counters["records"] != 1)
        state.SkipWithError("customer not found");
}

void appendCustomer(benchmark::State &state, BenchServer &server)
{
    {
        RawServer connection(server.conninfo());
        RawServerStatement insert(connection, InsertCustomer);
        const QString registered = lastInvoiceDate().toString(Qt::ISODate);
        for (auto _ : state) {
            const int serial = nextSerial();
            insert.bind(1, benchCustomerNo(serial))
                .bind(2, benchCompany(serial))
                .bind(3, QStringLiteral("12 Bench Street"))
                .bind(4, QStringLiteral("Malmö"))
                .bind(5, QStringLiteral("21145"))
                .bind(6, QStringLiteral("040-123456"))
                .bind(7, registered);
            insert.run();
        }
    }
    server.removeBenchRecords();
}

// BEGIN, the head inserted returning its ID, the 20 rows in one INSERT, COMMIT: four round trips.
void storeInvoice(benchmark::State &state, BenchServer &server)
{
    {
        RawServer connection(server.conninfo());
        RawServerStatement head(connection, InsertHead);
        RawServerStatement rows(connection, insertRows());
        const QString date = lastInvoiceDate().toString(Qt::ISODate);
        const QString due = lastInvoiceDate().addDays(30).toString(Qt::ISODate);
        for (auto _ : state) {
            const int serial = nextSerial();
            connection.exec("BEGIN");
            bindBenchHead(head, serial, date, due);
            head.run();
            rows.bind(1, head.integer(0, 0));
            for (int r = 0; r < InvoiceRows; ++r) {
                bindBenchRow(rows, r, 2 + r * 8);
            }
            rows.run();
            connection.exec("COMMIT");
        }
    }
    server.removeBenchRecords();
}

void reminderList(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, ReminderList, [](RawServerStatement &select) {
        select.bind(1, reminderLimit().toString(Qt::ISODate));
    });
}

void quickSums(benchmark::State &state, BenchServer &server)
{
    RawServer connection(server.conninfo());
    RawServerStatement invoicedSum(connection, InvoicedSum);
    RawServerStatement restSum(connection, RestSum);
    const QString zero = db::zeroDate().toString(Qt::ISODate);
    double invoiced = 0.0;
    double rest = 0.0;
    for (auto _ : state) {
        invoicedSum.bind(1, zero).run();
        invoiced = invoicedSum.real(0, 0);
        restSum.bind(1, zero).run();
        rest = restSum.real(0, 0);
    }
    state.counters["invoiced"] = invoiced;
    state.counters["rest"] = rest;
}

void paymentList(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, PaymentList);
}

void invoiceRegister(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, InvoiceRegister);
}

void financeList(benchmark::State &state, BenchServer &server)
{
    rawReadLoop(state, server, FinanceList, [](RawServerStatement &select) {
        select.bind(1, FinanceRate).bind(2, FinanceTrosk);
    });
}

// The customer with the most invoices (the lowest number among equals).
QString busiestCustomer(BenchServer &server)
{
    RawServer connection(server.conninfo());
    RawServerStatement select(connection,
                              QStringLiteral("SELECT \"customer no\" FROM ihead GROUP BY "
                                             "\"customer no\" ORDER BY count(*) DESC, 1 LIMIT 1"));
    select.run();
    return select.rows() > 0 ? select.text(0, 0) : QString();
}

void customerInvoices(benchmark::State &state, BenchServer &server)
{
    const QString customer = busiestCustomer(server);
    rawReadLoop(state, server, CustomerInvoiceList,
                [&customer](RawServerStatement &select) { select.bind(1, customer); });
}

// --- the engine's lines: the program's own statements through db::Query on the server ---------

// The database name of the server's lines: its address, as Session::setServer was given it.
QString serverAddress()
{
    return db::Session::server().server;
}

void reminderListEngine(benchmark::State &state, BenchServer &)
{
    db::Session session(QStringLiteral("benchQueryPg"));
    engineListLoop(state, session, serverAddress(), receivables::reminderListSql(),
                   { { QStringLiteral("LIMIT"), reminderLimit() } });
}

void quickSumsEngine(benchmark::State &state, BenchServer &)
{
    db::Session session(QStringLiteral("benchSumsPg"));
    engineQuickSums(state, session, serverAddress());
}

void financeListEngine(benchmark::State &state, BenchServer &)
{
    db::Session session(QStringLiteral("benchQueryPg"));
    engineListLoop(
        state, session, serverAddress(), financeListSql(),
        { { QStringLiteral("Rta"), FinanceRate },
          { QStringLiteral("Trosk"), db::Currency::fromDouble(FinanceTrosk).toDouble() } });
}

void customerInvoicesEngine(benchmark::State &state, BenchServer &server)
{
    db::Session session(QStringLiteral("benchQueryPg"));
    engineListLoop(state, session, serverAddress(), customerInvoiceListSql(),
                   { { QStringLiteral("CustNo"), busiestCustomer(server) } });
}

// --- the engine's table lines on the server (EngineTableLines.h), each beside its raw-pg line ----

void openCustomersEnginePg(benchmark::State &state, BenchServer &)
{
    openCustomersEngine(state, serverAddress());
}

void emptyCustomersEnginePg(benchmark::State &state, BenchServer &)
{
    emptyCustomersEngine(state, serverAddress());
}

void findNearestMoEnginePg(benchmark::State &state, BenchServer &)
{
    findNearestFreshEngine(state, serverAddress());
}

void findNearestPrefixesEnginePg(benchmark::State &state, BenchServer &)
{
    findNearestOpenEngine(state, serverAddress());
}

// the same customers as locateCustomer's (no runs: the seed it has)
void locateCustomerEnginePg(benchmark::State &state, BenchServer &)
{
    findCustomerEngine(state, serverAddress(), false, false, nullptr);
}

void locateAfterOpenEnginePg(benchmark::State &state, BenchServer &)
{
    findCustomerEngine(state, serverAddress(), false, true, nullptr);
}

void appendCustomerEnginePg(benchmark::State &state, BenchServer &server)
{
    appendCustomerEngine(state, serverAddress());
    server.removeBenchRecords();
}

void storeInvoiceEnginePg(benchmark::State &state, BenchServer &server)
{
    storeInvoiceEngine(state, serverAddress(), false);
    server.removeBenchRecords();
}

void paymentListEnginePg(benchmark::State &state, BenchServer &)
{
    paymentListEngine(state, serverAddress());
}

void invoiceRegisterEnginePg(benchmark::State &state, BenchServer &)
{
    invoiceRegisterEngine(state, serverAddress());
}

// Registers a line; a failure becomes the benchmark's error instead of ending the run.
benchmark::internal::Benchmark *
add(const char *name, void (*function)(benchmark::State &, BenchServer &), BenchServer &server)
{
    return benchmark::RegisterBenchmark(name,
                                        [function, &server](benchmark::State &state) {
                                            try {
                                                function(state, server);
                                            } catch (const std::exception &error) {
                                                state.SkipWithError(error.what());
                                            }
                                        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void registerServerBenchmarks(BenchServer &server)
{
    const double minTime = 0.5;
    add("OpenCustomersCompanyRead40/engine-pg", openCustomersEnginePg, server)->MinTime(minTime);
    add("OpenCustomersCompanyRead40/raw-pg", openCustomers, server)->MinTime(minTime);
    add("CustomerRegisterCloseCleanup/engine-pg", emptyCustomersEnginePg, server)->MinTime(minTime);
    add("CustomerRegisterCloseCleanup/raw-pg", emptyCustomers, server)->MinTime(minTime);
    add("FindNearestMoFreshOpen/engine-pg", findNearestMoEnginePg, server)->MinTime(minTime);
    add("FindNearestMoFreshOpen/raw-pg", findNearestMo, server)->MinTime(minTime);
    add("FindNearestPrefixesOpenTable/engine-pg", findNearestPrefixesEnginePg, server)
        ->MinTime(minTime);
    add("FindNearestPrefixesOpenTable/raw-pg", findNearestPrefixes, server)->MinTime(minTime);
    add("LocateCustNoOpenTable/engine-pg", locateCustomerEnginePg, server)->MinTime(minTime);
    add("LocateCustNo/raw-pg", locateCustomer, server)->MinTime(minTime);
    // the same hundred customers from a connection of its own, as the folder's line has them
    add("LocateCustNoFirstAfterOpen/engine-pg", locateAfterOpenEnginePg, server)->Iterations(100);
    add("LocateCustNoFirstAfterOpen/raw-pg", locateCustomer, server)->Iterations(100);
    add("AppendPostCustomer/engine-pg", appendCustomerEnginePg, server)->Iterations(50);
    add("AppendPostCustomer/raw-pg", appendCustomer, server)->Iterations(50);
    // the server commits a head and its rows together by itself: there is no commit through the
    // data folder, so this one line stands beside both StoreInvoice20Rows lines of the folder
    add("StoreInvoice20Rows/engine-pg", storeInvoiceEnginePg, server)->Iterations(30);
    add("StoreInvoice20Rows/raw-pg", storeInvoice, server)->Iterations(30);
    add("ReminderList/engine-pg", reminderListEngine, server)->MinTime(minTime);
    add("ReminderList/raw-pg", reminderList, server)->MinTime(minTime);
    add("QuickSums/engine-pg", quickSumsEngine, server)->MinTime(minTime);
    add("QuickSums/raw-pg", quickSums, server)->MinTime(minTime);
    add("PaymentListOpenRead40/engine-pg", paymentListEnginePg, server)->MinTime(minTime);
    add("PaymentListOpenRead40/raw-pg", paymentList, server)->MinTime(minTime);
    add("InvoiceRegisterOpenRead40/engine-pg", invoiceRegisterEnginePg, server)->MinTime(minTime);
    add("InvoiceRegisterOpenRead40/raw-pg", invoiceRegister, server)->MinTime(minTime);
    add("FinanceList/engine-pg", financeListEngine, server)->MinTime(minTime);
    add("FinanceList/raw-pg", financeList, server)->MinTime(minTime);
    add("CustomerInvoiceList/engine-pg", customerInvoicesEngine, server)->MinTime(minTime);
    add("CustomerInvoiceList/raw-pg", customerInvoices, server)->MinTime(minTime);
}

} // namespace

} // namespace bench

// Makes sure the data folder and the server hold the data and runs the benchmarks.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        const QString folder = bench::defaultDataFolder();
        bench::ensureData(folder);
        bench::BenchServer server;
        server.ensureData(folder);
        server.removeBenchRecords();
        QTemporaryDir login; // the password file of the engine's lines
        db::Session::setServer(server.setting(login.path()));
        bench::registerServerBenchmarks(server);
        benchmark::RunSpecifiedBenchmarks();
        server.removeBenchRecords();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
