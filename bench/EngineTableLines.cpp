// The engine's side of the interactive actions on a table (see EngineTableLines.h).
#include "EngineTableLines.h"

#include "BenchData.h"
#include "BenchQueries.h"
#include "BenchRandom.h"
#include "TableDefs.h"

#include "Session.h"
#include "Table.h"

#include <QFile>

#include <benchmark/benchmark.h>

using data::Tables::Customers;
using data::Tables::IHead;
using data::Tables::IRow;

namespace bench {

namespace {

std::unique_ptr<db::Table>
makeTable(db::Session &session, const QString &database, const QString &table, const QString &index)
{
    // The table is configured but not opened; the caller owns it and decides when to open it.
    auto t = std::make_unique<db::Table>(session);
    t->setDatabaseName(database);
    t->setTableName(table);
    t->setIndexName(index);
    return t;
}

// A window opening on a table: open in an order (through a filter), the first records read,
// closed again.
void engineOpenReadLoop(benchmark::State &state,
                        const QString &database,
                        const QString &table,
                        const QString &index,
                        const QString &filter = QString(),
                        bool caseInsensitive = false)
{
    // The session and its passwords are set up once, outside the loop, so only the table's own
    // work is measured.
    db::Session session(QStringLiteral("benchOpen"));
    addTablePasswords(session);
    int read = 0;
    for (auto _ : state) {
        // A new table every iteration, so each one pays the full cost of opening.
        auto t = makeTable(session, database, table, index);
        if (!filter.isEmpty()) {
            t->setFilter(filter);
            t->setFilterCaseInsensitive(caseInsensitive);
            t->setFiltered(true);
        }
        t->open();
        // Forty records stand for what a window shows first; the counter keeps the count from the
        // last iteration.
        read = readRecords(*t, 40);
        t->close();
    }
    state.counters["records"] = read;
}

} // namespace

// Reads the Customers file through in 1 MiB chunks so it sits in the system's cache before the
// measured searches; a file that cannot be opened is silently skipped.
void warmSystemCache(const QString &database)
{
    QFile file(db::Session::tableFilePath(database, Customers));
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.read(1 << 20).isEmpty()) {}
}

// With useFindKey the search uses findKey on the "Customer no." order, otherwise locate on the
// "Cust. no" field over the "Company" order. A non-null runs also warms the system cache and
// chooses the random seed, so repeated runs search the same numbers.
void findCustomerEngine(
    benchmark::State &state, const QString &database, bool useFindKey, bool reopen, int *runs)
{
    db::Session session(QStringLiteral("benchLocate"));
    addTablePasswords(session);
    auto t = makeTable(session, database, Customers,
                       useFindKey ? QStringLiteral("Customer no.") : QStringLiteral("Company"));
    t->open();
    if (runs)
        warmSystemCache(database);
    Random random(searchSeed(runs));
    const int customers = Scale().customers;
    for (auto _ : state) {
        // Close and open happen with timing paused, so a search after reopening is timed without
        // the cost of reopening.
        if (reopen) {
            state.PauseTiming();
            t->close();
            t->open();
            state.ResumeTiming();
        }
        // below() gives 0 to customers−1, so every number drawn belongs to a generated customer.
        const QString number = customerNumber(random.below(customers));
        const bool found
            = useFindKey ? t->findKey({ number }) : t->locate(QStringLiteral("Cust. no"), number);
        // A miss means the data does not match the scale; the benchmark reports an error and stops
        // instead of timing failed searches.
        if (!found) {
            state.SkipWithError("customer not found");
            break;
        }
        benchmark::DoNotOptimize(readFields(*t));
    }
}

void openCustomersEngine(benchmark::State &state, const QString &database)
{
    engineOpenReadLoop(state, database, Customers, QStringLiteral("Company"));
}

void emptyCustomersEngine(benchmark::State &state, const QString &database)
{
    db::Session session(QStringLiteral("benchEmpty"));
    addTablePasswords(session);
    auto t = makeTable(session, database, Customers, QStringLiteral("Company"));
    t->open();
    // Each iteration turns the filter on, moves to its first record, asks whether it is empty and
    // turns it off again, so the measured time covers both switches.
    for (auto _ : state) {
        // as the register does it: filtered to the empty ones, deleted while any is left
        t->setFilter(QStringLiteral("Company = NULL AND Reference = NULL"));
        t->setFiltered(true);
        t->first();
        benchmark::DoNotOptimize(t->isEmpty());
        t->setFiltered(false);
    }
    t->close();
}

// A table is opened and closed around every search, so this measures a first search in a freshly
// opened table.
void findNearestFreshEngine(benchmark::State &state, const QString &database)
{
    db::Session session(QStringLiteral("benchNearest"));
    addTablePasswords(session);
    for (auto _ : state) {
        auto t = makeTable(session, database, Customers, QStringLiteral("Company"));
        t->open();
        t->findNearest({ QStringLiteral("Mo") });
        benchmark::DoNotOptimize(readFields(*t));
        t->close();
    }
}

// The table stays open across the loop, so only the search itself is timed, against
// findNearestFreshEngine's open and close.
void findNearestOpenEngine(benchmark::State &state, const QString &database)
{
    db::Session session(QStringLiteral("benchNearest"));
    addTablePasswords(session);
    auto t = makeTable(session, database, Customers, QStringLiteral("Company"));
    t->open();
    const QStringList prefixes = companyPrefixes();
    qsizetype next = 0;
    for (auto _ : state) {
        // The prefixes are used in turn: with three of them next gives 0, 1, 2, 0 and so on.
        t->findNearest({ prefixes[next++ % prefixes.size()] });
        benchmark::DoNotOptimize(readFields(*t));
    }
}

void appendCustomerEngine(benchmark::State &state, const QString &database)
{
    {
        db::Session session(QStringLiteral("benchAppend"));
        addTablePasswords(session);
        auto t = makeTable(session, database, Customers, QStringLiteral("Company"));
        t->open();
        const auto appendOne = [&t] {
            // nextSerial gives each appended customer its own number, including the ones appended
            // during the warm-up.
            const int serial = nextSerial();
            t->append();
            t->fieldByName(QStringLiteral("Cust. no")).setAsString(benchCustomerNo(serial));
            t->fieldByName(QStringLiteral("Company")).setAsString(benchCompany(serial));
            t->fieldByName(QStringLiteral("Address line 1"))
                .setAsString(QStringLiteral("12 Bench Street"));
            t->fieldByName(QStringLiteral("City")).setAsString(QStringLiteral("Malmö"));
            t->fieldByName(QStringLiteral("Zip")).setAsString(QStringLiteral("21145"));
            t->fieldByName(QStringLiteral("Phone")).setAsString(QStringLiteral("040-123456"));
            t->fieldByName(QStringLiteral("Registered")).setAsDate(lastInvoiceDate());
            t->post();
        };
        // A few writes before the measured loop, so the first timed append does not carry one-time
        // costs.
        warmUpWrites(appendOne);
        for (auto _ : state)
            appendOne();
    }
}

void storeInvoiceEngine(benchmark::State &state, const QString &database, bool throughFolder)
{
    {
        // as the invoice editor holds them: heads in "Invoice no" order, rows a detail of the head
        db::Session session(QStringLiteral("benchStore"));
        // Must come before the table passwords and before any table opens, so every commit of this
        // session goes through the folder.
        if (throughFolder)
            session.commitThroughFolder(database);
        addTablePasswords(session);
        auto heads = makeTable(session, database, IHead, QStringLiteral("Invoice no"));
        auto rows = makeTable(session, database, IRow, QStringLiteral("ID"));
        heads->open();
        // Rows follow the current head through its ID, as the editor's detail table does; it is
        // set before rows opens.
        rows->setMasterSource(heads.get(), { QStringLiteral("ID") });
        rows->open();
        const auto storeOne = [&session, &heads, &rows] {
            const int serial = nextSerial();
            // The head and all its rows sit in one transaction, so each stored invoice costs a
            // single commit.
            session.startTransaction();
            heads->append();
            heads->fieldByName(QStringLiteral("Document")).setAsString(QStringLiteral("Invoice"));
            heads->fieldByName(QStringLiteral("Invoice no")).setAsString(benchInvoiceNo(serial));
            heads->fieldByName(QStringLiteral("Invoice date")).setAsDate(lastInvoiceDate());
            heads->fieldByName(QStringLiteral("Due")).setAsDate(lastInvoiceDate().addDays(30));
            heads->fieldByName(QStringLiteral("Customer no"))
                .setAsString(customerNumber(serial % 1000));
            heads->fieldByName(QStringLiteral("Customer")).setAsString(benchCompany(serial));
            heads->fieldByName(QStringLiteral("Address line 1"))
                .setAsString(QStringLiteral("12 Bench Street"));
            heads->fieldByName(QStringLiteral("Address line 2"))
                .setAsString(QStringLiteral("21145 Malmö"));
            heads->fieldByName(QStringLiteral("Your reference"))
                .setAsString(QStringLiteral("Anna Berg"));
            heads->fieldByName(QStringLiteral("Our reference")).setAsString(QStringLiteral("Sara"));
            heads->fieldByName(QStringLiteral("Total"))
                .setAsCurrency(db::Currency::fromDouble(25000.0));
            heads->fieldByName(QStringLiteral("Printed")).setAsBoolean(true);
            heads->post();
            for (int r = 0; r < InvoiceRows; ++r) {
                rows->append();
                rows->fieldByName(QStringLiteral("Item")).setAsString(QString::number(r + 1));
                rows->fieldByName(QStringLiteral("Code"))
                    .setAsString(QStringLiteral("A%1").arg(10001 + r));
                rows->fieldByName(QStringLiteral("Description"))
                    .setAsString(QStringLiteral("Steel bolt M8"));
                rows->fieldByName(QStringLiteral("Qty")).setAsFloat(5.0);
                rows->fieldByName(QStringLiteral("Unit")).setAsString(QStringLiteral("pcs"));
                rows->fieldByName(QStringLiteral("Price"))
                    .setAsCurrency(db::Currency::fromDouble(200.0));
                rows->fieldByName(QStringLiteral("Discount")).setAsFloat(0.0);
                rows->fieldByName(QStringLiteral("Sum"))
                    .setAsCurrency(db::Currency::fromDouble(1000.0));
                rows->post();
            }
            session.commit();
        };
        warmUpWrites(storeOne);
        for (auto _ : state)
            storeOne();
        // Read once the loop has ended, from the rows table as it stands after the last stored
        // invoice.
        state.counters["rows"] = rows->recordCount();
    }
}

void paymentListEngine(benchmark::State &state, const QString &database)
{
    // The payment filter is matched case-insensitively, as the payment window does, over the
    // "Invoice date" order.
    engineOpenReadLoop(state, database, IHead, QStringLiteral("Invoice date"), paymentFilter(),
                       true);
}

void invoiceRegisterEngine(benchmark::State &state, const QString &database)
{
    // Only heads that are not archived, in "Invoice date" order.
    engineOpenReadLoop(state, database, IHead, QStringLiteral("Invoice date"),
                       QStringLiteral("Archived = NULL"));
}

} // namespace bench
