/*
 * Pairs each interactive action on the data folder with a timed run through the table engine and
 * one through raw SQLCipher on the same table files, and registers every pair with Google
 * Benchmark. The raw side attaches each table file under a schema named after the table and runs
 * the hand-written statements at the top, reading rows with readRows. It uses one of two loop
 * shapes: rawQueryLoop keeps files and statement open across iterations, while rawOpenReadLoop
 * attaches and detaches within each iteration. Engine lines that add records are wrapped to remove
 * them afterwards, and guarded turns a thrown exception into a skipped benchmark, so one failure
 * leaves the rest to run.
 */
#include "TableBenchmarks.h"

#include "EngineTableLines.h"

#include "BenchData.h"
#include "BenchInvoice.h"
#include "BenchQueries.h"
#include "BenchRandom.h"
#include "RawSqlCipher.h"
#include "Reminders.h"
#include "TableDefs.h"
#include "TablePasswords.h"
#include "UpdateModule.h"

#include "Query.h"
#include "Session.h"
#include "Sqlite.h"
#include "Table.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

using data::Tables::Customers;
using data::Tables::IHead;
using data::Tables::IRow;
using data::Tables::Reminders;

namespace bench {

namespace {

// The statements raw SQLCipher runs: the same work as the engine's, written as one would by hand.
// The schemas are named like the tables (RawDatabase::attach).
const char *const RawCustomersByCompany = "SELECT * FROM \"Customers\".\"Customers\" ORDER BY "
                                          "\"Company\" COLLATE NOCASE, rowid LIMIT 40";
// ?1 is the prefix; >= under the NOCASE order with LIMIT 1 gives the first company at or after it,
// so "Mo" finds the first company sorting from "mo" on, even when none starts with it.
const char *const RawNearestCompany
    = "SELECT * FROM \"Customers\".\"Customers\" WHERE \"Company\" >= ?1 COLLATE NOCASE "
      "ORDER BY \"Company\" COLLATE NOCASE, rowid LIMIT 1";
// With LIMIT 1 the query stops at its first match, so when nothing matches it visits every row
// before returning empty.
const char *const RawEmptyCustomers = "SELECT rowid FROM \"Customers\".\"Customers\" WHERE "
                                      "\"Company\" IS NULL AND \"Reference\" IS NULL "
                                      "ORDER BY \"Company\" COLLATE NOCASE, rowid LIMIT 1";
// ?1 takes a number from customerNumber; a step that returns no row ends findCustomerRaw with an
// error.
const char *const RawCustomerByNumber
    = "SELECT * FROM \"Customers\".\"Customers\" WHERE \"Cust. no\" = ?1";
// ?1 and ?2 come from the serial returned by nextSerial, and ?7, Registered, gets lastInvoiceDate
// in ISO form.
const char *const RawInsertCustomer
    = "INSERT INTO \"Customers\".\"Customers\" (\"Cust. no\", \"Company\", \"Address line 1\", "
      "\"City\", \"Zip\", "
      "\"Phone\", \"Registered\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
// Twelve parameters, bound by bindBenchHead; the rowid of the inserted head then becomes the ID of
// each of its rows.
const char *const RawInsertHead
    = "INSERT INTO \"IHead\".\"IHead\" (\"Document\", \"Invoice no\", \"Invoice date\", \"Due\", "
      "\"Customer no\", "
      "\"Customer\", \"Address line 1\", \"Address line 2\", \"Your reference\", \"Our "
      "reference\", \"Total\", "
      "\"Printed\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
// ?1 is the head's rowid; the other values are bound by bindBenchRow.
const char *const RawInsertRow
    = "INSERT INTO \"IRow\".\"IRow\" (\"ID\", \"Item\", \"Code\", \"Description\", \"Qty\", "
      "\"Unit\", \"Price\", "
      "\"Discount\", \"Sum\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
// ?1 is the cut-off for Due, bound from reminderLimit as an ISO date; ISO date strings compare in
// date order, so Due < ?1 keeps the invoices due before it.
const char *const RawReminderList
    = "SELECT i.\"Invoice no\", i.\"Invoice date\", i.Customer, i.Total, i.Rest, i.Due, r.\"Date "
      "1\", "
      "r.\"Date 2\", r.\"Date 3\", i.ID "
      "FROM \"IHead\".\"IHead\" i LEFT OUTER JOIN \"Reminders\".\"Reminders\" r ON (i.\"Invoice "
      "no\" = r.Source) "
      "WHERE i.Document = 'Invoice' AND ((i.Paid IS NULL) OR (i.Rest > 0)) AND (i.\"Invoice no\" "
      "IS NOT NULL) "
      "AND (i.Archived IS NULL) AND (i.Due < ?1) AND ((i.Reminder < 4) OR (i.Reminder IS NULL)) "
      "AND ((i.Customer IS NULL) OR (UPPER(i.Customer) NOT LIKE 'STANDARD%')) ORDER BY i.Due";
// ?1 is db::zeroDate in ISO form, so an Archived holding that date counts like an unarchived NULL.
const char *const RawInvoicedSum
    = "SELECT SUM(Total) AS Summerat FROM \"IHead\".\"IHead\" WHERE ((Archived = ?1) OR (Archived "
      "IS NULL)) "
      "AND (Printed = 1) AND (Rest IS NULL) AND (Document = 'Invoice')";
const char *const RawRestSum = "SELECT SUM(Rest) AS Kvar FROM \"IHead\".\"IHead\" WHERE ((Archived "
                               "= ?1) OR (Archived IS NULL)) "
                               "AND (Printed = 1) AND (Document = 'Invoice')";
// ifnull makes a NULL Customer or Invoice no compare as an empty string, so a NULL customer passes
// the NOT LIKE and a NULL invoice number fails the <> ''.
const char *const RawPaymentList
    = "SELECT * FROM \"IHead\".\"IHead\" WHERE Archived IS NULL AND ifnull(Customer, '') NOT LIKE "
      "'standard%' "
      "AND ifnull(\"Invoice no\", '') <> '' ORDER BY \"Invoice date\", rowid LIMIT 40";

const char *const RawInvoiceRegister = "SELECT * FROM \"IHead\".\"IHead\" WHERE Archived IS NULL "
                                       "ORDER BY \"Invoice date\", rowid LIMIT 40";
// ?1 is the rate and ?2 the threshold; e.g. Total 1000, rate 0.0005 and Delay 30 give 15, and the
// record is listed only when 15 exceeds ?2.
const char *const RawFinanceList
    = "SELECT * FROM \"IHead\".\"IHead\" WHERE \"Interest charged\" IS NULL AND Paid IS NOT NULL "
      "AND Delay > 0 AND Document = 'Invoice' AND (Rest = 0 OR Rest IS NULL) AND (Total * ?1 * "
      "Delay) > ?2 "
      "ORDER BY rowid";
// ?1 is the customer number chosen by busiestCustomer.
const char *const RawCustomerInvoiceList
    = "SELECT \"Invoice no\", \"Invoice date\", Total, Due, Paid, Delay FROM \"IHead\".\"IHead\" "
      "WHERE \"Customer no\" = ?1 ORDER BY Due";

// --- the shapes every pair takes --------------------------------------------------------------

// Every row of a raw statement stepped through, each column read as SQLite holds it.
int readRows(RawStatement &select)
{
    // The count is returned so callers can report the rows read as the records counter.
    int read = 0;
    while (select.step()) {
        // DoNotOptimize keeps the column reads from being dropped as unused.
        benchmark::DoNotOptimize(select.readColumns());
        ++read;
    }
    return read;
}

// A window's list through the engine on the data folder (see engineListLoop).
void engineQueryLoop(benchmark::State &state,
                     const QString &folder,
                     const QStringList &sql,
                     const QList<QPair<QString, QVariant>> &params)
{
    // A session of its own per benchmark, given the table passwords before engineListLoop opens
    // any table.
    db::Session session(QStringLiteral("benchQuery"));
    addTablePasswords(session);
    engineListLoop(state, session, folder, sql, params);
}

// The same list as raw SQLCipher: the files attached and the statement prepared once (so its
// pages stay cached, as the engine keeps a released file attached for a while).
void rawQueryLoop(benchmark::State &state,
                  const QString &folder,
                  const QStringList &tables,
                  const char *sql,
                  const std::function<void(RawStatement &)> &bind)
{
    // Each listed table is attached under its own name, matching the schema names the raw
    // statements use.
    RawDatabase db;
    for (const QString &table : tables)
        db.attach(folder, table, rawKey(folder, table));
    int read = 0;
    {
        // Prepared once outside the loop; each iteration only rebinds, steps every row and resets,
        // so preparing is not timed.
        RawStatement select(db, sql);
        for (auto _ : state) {
            bind(select);
            read = readRows(select);
            // The reset makes the statement runnable again for the next iteration's bind and step.
            select.reset();
        }
    }
    // Rows read in the last iteration, so the engine and raw lines can be compared on what they
    // return.
    state.counters["records"] = read;
}

// The same as raw SQLCipher: the file attached, the first rows selected, the file detached.
void rawOpenReadLoop(benchmark::State &state,
                     const QString &folder,
                     const QString &table,
                     const char *sql)
{
    RawDatabase db;
    // The key is fetched before the loop, so only attach, query and detach are timed.
    const QByteArray key = rawKey(folder, table);
    int read = 0;
    for (auto _ : state) {
        db.attach(folder, table, key);
        {
            // Scoped so the statement is finalized before the detach below, leaving no prepared
            // statement on that schema.
            RawStatement select(db, sql);
            read = readRows(select);
        }
        db.detach(table);
    }
    state.counters["records"] = read;
}

// --- open Customers in "Company" order and read the first 40 records --------------------------

void openCustomersRaw(benchmark::State &state, const QString &folder)
{
    rawOpenReadLoop(state, folder, Customers, RawCustomersByCompany);
}

// --- the customer register's close: customers without company and reference, none found -------

void emptyCustomersRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    db.attach(folder, Customers, rawKey(folder, Customers));
    for (auto _ : state) {
        // Prepared inside the loop, so each iteration times preparing as well as the single step.
        RawStatement select(db, RawEmptyCustomers);
        benchmark::DoNotOptimize(select.step());
    }
    db.detach(Customers);
}

// --- find nearest on a two-letter prefix in "Company" order ------------------------------------

void findNearestFreshRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    const QByteArray key = rawKey(folder, Customers);
    for (auto _ : state) {
        // Attached and detached in every iteration, so each search starts on a freshly attached
        // file.
        db.attach(folder, Customers, key);
        {
            RawStatement select(db, RawNearestCompany);
            select.bind(1, QStringLiteral("Mo"));
            // No row means no company sorts at or after the prefix; nothing is read then.
            if (select.step())
                benchmark::DoNotOptimize(select.readColumns());
        }
        db.detach(Customers);
    }
}

void findNearestOpenRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    db.attach(folder, Customers, rawKey(folder, Customers));
    {
        RawStatement select(db, RawNearestCompany);
        // The prefixes are cycled: next is used and then incremented, so with five prefixes the
        // seventh iteration (next 6) takes index 1.
        const QStringList prefixes = companyPrefixes();
        qsizetype next = 0;
        for (auto _ : state) {
            select.bind(1, prefixes[next++ % prefixes.size()]);
            if (select.step())
                benchmark::DoNotOptimize(select.readColumns());
            select.reset();
        }
    }
    db.detach(Customers);
}

// --- locate a customer number ------------------------------------------------------------------

void findCustomerRaw(benchmark::State &state, const QString &folder, int *runs)
{
    RawDatabase db;
    db.attach(folder, Customers, rawKey(folder, Customers));
    {
        RawStatement select(db, RawCustomerByNumber);
        // Given a run counter, warmSystemCache is called before any search is timed; given
        // nullptr, the loop starts without it.
        if (runs)
            warmSystemCache(folder);
        // The seed is derived from runs by searchSeed, so the counter decides the sequence of
        // customer numbers searched.
        Random random(searchSeed(runs));
        const int customers = Scale().customers;
        for (auto _ : state) {
            // random.below(customers) picks an index below Scale().customers, which customerNumber
            // turns into the bound number.
            select.bind(1, customerNumber(random.below(customers)));
            if (!select.step()) {
                // Google Benchmark requires leaving the loop after SkipWithError, hence the break.
                state.SkipWithError("customer not found");
                break;
            }
            benchmark::DoNotOptimize(select.readColumns());
            select.reset();
        }
    }
    db.detach(Customers);
}

// --- append and post one customer in "Company" order -------------------------------------------

void appendCustomerRaw(benchmark::State &state, const QString &folder)
{
    {
        RawDatabase db;
        db.attach(folder, Customers, rawKey(folder, Customers));
        {
            RawStatement insert(db, RawInsertCustomer);
            // One insert with the next serial's values, used both for the warm-up and for each
            // timed iteration.
            const auto insertOne = [&insert] {
                const int serial = nextSerial();
                insert.bind(1, benchCustomerNo(serial))
                    .bind(2, benchCompany(serial))
                    .bind(3, QStringLiteral("12 Bench Street"))
                    .bind(4, QStringLiteral("Malmö"))
                    .bind(5, QStringLiteral("21145"))
                    .bind(6, QStringLiteral("040-123456"))
                    .bind(7, lastInvoiceDate().toString(Qt::ISODate));
                // No BEGIN is issued, so each insert runs in autocommit as its own committed
                // transaction.
                insert.step();
                insert.reset();
            };
            // warmUpWrites gets the same insert, so the warm-up does exactly the timed work.
            warmUpWrites(insertOne);
            for (auto _ : state)
                insertOne();
        }
        db.detach(Customers);
    }
    // Outside the raw connection's scope, the records added by the warm-up and the timed inserts
    // are removed.
    removeBenchRecords(folder);
}

// --- store one invoice head with 20 rows in one transaction -------------------------------------

// throughFolder: the commit goes through a journal in the data folder, as the invoice store's
// does, so that a crash keeps the head and its rows together (a main database file, and SQLite's
// shared journal beside it, on both sides).
void storeInvoiceRaw(benchmark::State &state, const QString &folder, bool throughFolder)
{
    const QString mainFile
        = throughFolder ? QDir(folder).filePath(QStringLiteral("bench-raw.commit")) : QString();
    {
        RawDatabase db(mainFile);
        db.attach(folder, IHead, rawKey(folder, IHead));
        db.attach(folder, IRow, rawKey(folder, IRow));
        {
            RawStatement insertHead(db, RawInsertHead);
            RawStatement insertRow(db, RawInsertRow);
            // Both dates are formatted once, keeping that work out of the timing.
            const QString date = lastInvoiceDate().toString(Qt::ISODate);
            const QString due = lastInvoiceDate().addDays(30).toString(Qt::ISODate);
            const auto storeOne = [&] {
                const int serial = nextSerial();
                // Head and rows go in one explicit transaction, committed together below.
                db.exec("BEGIN");
                bindBenchHead(insertHead, serial, date, due);
                insertHead.step();
                insertHead.reset();
                // The head's rowid, read right after its insert on the same handle, links each of
                // the InvoiceRows rows to it through ?1.
                const qint64 id = sqlite3_last_insert_rowid(db.handle());
                for (int r = 0; r < InvoiceRows; ++r) {
                    insertRow.bind(1, id);
                    bindBenchRow(insertRow, r, 2);
                    insertRow.step();
                    insertRow.reset();
                }
                db.exec("COMMIT");
            };
            warmUpWrites(storeOne);
            for (auto _ : state)
                storeOne();
        }
        db.detach(IHead);
        db.detach(IRow);
    }
    // Only the through-folder run made a main file, so only then is one removed.
    if (!mainFile.isEmpty())
        QFile::remove(mainFile);
    removeBenchRecords(folder);
}

// --- the reminder list query --------------------------------------------------------------------

void reminderListEngine(benchmark::State &state, const QString &folder)
{
    // LIMIT names the engine query's parameter, given the same reminderLimit the raw line binds as
    // ?1.
    engineQueryLoop(state, folder, receivables::reminderListSql(),
                    { { QStringLiteral("LIMIT"), reminderLimit() } });
}

void reminderListRaw(benchmark::State &state, const QString &folder)
{
    // Both IHead and Reminders are attached, as the join reads both schemas.
    rawQueryLoop(state, folder, { IHead, Reminders }, RawReminderList, [](RawStatement &select) {
        select.bind(1, reminderLimit().toString(Qt::ISODate));
    });
}

// --- the two quick-sum queries ------------------------------------------------------------------

void quickSumsEngine(benchmark::State &state, const QString &folder)
{
    db::Session session(QStringLiteral("benchSums"));
    addTablePasswords(session);
    engineQuickSums(state, session, folder);
}

void quickSumsRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    db.attach(folder, IHead, rawKey(folder, IHead));
    double invoiced = 0.0;
    double rest = 0.0;
    {
        RawStatement invoicedSum(db, RawInvoicedSum);
        RawStatement restSum(db, RawRestSum);
        // The zero date in ISO form, bound to ?1 of both sums.
        const QString zero = db::zeroDate().toString(Qt::ISODate);
        for (auto _ : state) {
            invoicedSum.bind(1, zero);
            // A step that yields no row leaves the sum at 0.0.
            invoiced = invoicedSum.step() ? invoicedSum.real(0) : 0.0;
            invoicedSum.reset();
            restSum.bind(1, zero);
            rest = restSum.step() ? restSum.real(0) : 0.0;
            restSum.reset();
        }
    }
    // The last iteration's sums, reported so they can be compared with the engine's.
    state.counters["invoiced"] = invoiced;
    state.counters["rest"] = rest;
}

// --- open IHead with the payment filter in "Invoice date" order and read 40 records -----------

void paymentListRaw(benchmark::State &state, const QString &folder)
{
    rawOpenReadLoop(state, folder, IHead, RawPaymentList);
}

// --- the invoice register: IHead in "Invoice date" order, not archived, first 40 records -------

void invoiceRegisterRaw(benchmark::State &state, const QString &folder)
{
    rawOpenReadLoop(state, folder, IHead, RawInvoiceRegister);
}

// --- the finance charging candidates, every record read ----------------------------------------

void financeListEngine(benchmark::State &state, const QString &folder)
{
    // The threshold goes through db::Currency before the engine gets it, while the raw line binds
    // FinanceTrosk as it is.
    engineQueryLoop(
        state, folder, financeListSql(),
        { { QStringLiteral("Rta"), FinanceRate },
          { QStringLiteral("Trosk"), db::Currency::fromDouble(FinanceTrosk).toDouble() } });
}

void financeListRaw(benchmark::State &state, const QString &folder)
{
    rawQueryLoop(state, folder, { IHead }, RawFinanceList,
                 [](RawStatement &select) { select.bind(1, FinanceRate).bind(2, FinanceTrosk); });
}

// --- a customer's invoices, for the customer with the most ------------------------------------

QString busiestCustomer(const QString &folder)
{
    // A connection of its own, detached before returning; every caller runs it before any timing
    // starts.
    RawDatabase db;
    db.attach(folder, IHead, rawKey(folder, IHead));
    QString number;
    {
        RawStatement select(
            db,
            "SELECT \"Customer no\" FROM \"IHead\".\"IHead\" GROUP BY \"Customer no\" "
            "ORDER BY count(*) DESC LIMIT 1");
        // An empty IHead gives no row, and the number stays an empty string.
        if (select.step())
            number = select.text(0);
    }
    db.detach(IHead);
    return number;
}

void customerInvoicesEngine(benchmark::State &state, const QString &folder)
{
    // busiestCustomer runs while the parameters are built, before engineQueryLoop starts timing.
    engineQueryLoop(state, folder, customerInvoiceListSql(),
                    { { QStringLiteral("CustNo"), busiestCustomer(folder) } });
}

void customerInvoicesRaw(benchmark::State &state, const QString &folder)
{
    const QString customer = busiestCustomer(folder);
    rawQueryLoop(state, folder, { IHead }, RawCustomerInvoiceList,
                 [&customer](RawStatement &select) { select.bind(1, customer); });
}

using BenchFunction = std::function<void(benchmark::State &)>;
using FolderLine = std::function<void(benchmark::State &, const QString &)>;

// A line that adds records, followed by their removal from the folder.
FolderLine cleanedUp(FolderLine line)
{
    // The removal runs after the line returns, outside its timed loop.
    return [line](benchmark::State &state, const QString &folder) {
        line(state, folder);
        removeBenchRecords(folder);
    };
}

// A failure becomes the benchmark's error instead of ending the run.
BenchFunction guarded(FolderLine function, const QString &folder)
{
    // The folder is copied into the closure, which outlives this call until Google Benchmark runs
    // it.
    return [function, folder](benchmark::State &state) {
        try {
            function(state, folder);
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
        }
    };
}

benchmark::internal::Benchmark *add(const char *name, BenchFunction function)
{
    // Reported in milliseconds; UseRealTime measures wall-clock time, so waits on file I/O count.
    return benchmark::RegisterBenchmark(name,
                                        [function](benchmark::State &state) { function(state); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// --- the indexes a data folder of an earlier release gets at its first start -------------------

// Every start of the program: each table's indexes compared with its definition, none made.
void updateIndexesAtStart(benchmark::State &state, const QString &folder)
{
    // Only the engine side is measured here; no raw line is registered for it.
    for (auto _ : state)
        data::updateIndexes(folder, data::TablePasswords());
}

} // namespace

void registerTableBenchmarks(const QString &folder)
{
    // the keys are derived once per process; their cost is not what these benchmarks compare
    for (const QString &table : { Customers, IHead, IRow })
        rawKey(folder, table);

    using namespace std::placeholders;
    // MinTime is in seconds: each such line repeats until at least half a second has been
    // measured.
    const double minTime = 0.5;
    add("OpenCustomersCompanyRead40/engine", guarded(openCustomersEngine, folder))
        ->MinTime(minTime);
    add("OpenCustomersCompanyRead40/raw", guarded(openCustomersRaw, folder))->MinTime(minTime);
    add("CustomerRegisterCloseCleanup/engine", guarded(emptyCustomersEngine, folder))
        ->MinTime(minTime);
    add("CustomerRegisterCloseCleanup/raw", guarded(emptyCustomersRaw, folder))->MinTime(minTime);
    add("FindNearestMoFreshOpen/engine", guarded(findNearestFreshEngine, folder))->MinTime(minTime);
    add("FindNearestMoFreshOpen/raw", guarded(findNearestFreshRaw, folder))->MinTime(minTime);
    add("FindNearestPrefixesOpenTable/engine", guarded(findNearestOpenEngine, folder))
        ->MinTime(minTime);
    add("FindNearestPrefixesOpenTable/raw", guarded(findNearestOpenRaw, folder))->MinTime(minTime);
    // Static so the counters outlive this function; the bound pointers are used only when the
    // benchmarks run later.
    static int locateRuns = 0, findKeyRuns = 0, rawRuns = 0;
    // The bound flags tell the four findCustomerEngine lines apart; the first-after-open lines get
    // a run counter of their own, the open-table lines nullptr.
    add("LocateCustNoFirstAfterOpen/engine",
        guarded(std::bind(findCustomerEngine, _1, _2, false, true, &locateRuns), folder))
        ->Iterations(100);
    add("LocateCustNoOpenTable/engine",
        guarded(std::bind(findCustomerEngine, _1, _2, false, false, nullptr), folder))
        ->MinTime(minTime);
    add("FindKeyCustomerNoFirstAfterOpen/engine",
        guarded(std::bind(findCustomerEngine, _1, _2, true, true, &findKeyRuns), folder))
        ->Iterations(100);
    add("FindKeyCustomerNoOpenTable/engine",
        guarded(std::bind(findCustomerEngine, _1, _2, true, false, nullptr), folder))
        ->MinTime(minTime);
    add("LocateCustNo/raw", guarded(std::bind(findCustomerRaw, _1, _2, nullptr), folder))
        ->MinTime(minTime);
    // the hundred customers of the searches after opening above, from a connection of its own
    add("LocateCustNoFirstAfterOpen/raw",
        guarded(std::bind(findCustomerRaw, _1, _2, &rawRuns), folder))
        ->Iterations(100);
    // Writing lines run a fixed number of iterations, so the records they add don't grow with
    // however many MinTime would choose; only the engine writers are wrapped in cleanedUp, as the
    // raw ones remove their records themselves.
    add("AppendPostCustomer/engine", guarded(cleanedUp(appendCustomerEngine), folder))
        ->Iterations(50);
    add("AppendPostCustomer/raw", guarded(appendCustomerRaw, folder))->Iterations(50);
    add("StoreInvoice20Rows/engine",
        guarded(cleanedUp(std::bind(storeInvoiceEngine, _1, _2, false)), folder))
        ->Iterations(30);
    add("StoreInvoice20Rows/raw", guarded(std::bind(storeInvoiceRaw, _1, _2, false), folder))
        ->Iterations(30);
    add("StoreInvoice20RowsThroughFolder/engine",
        guarded(cleanedUp(std::bind(storeInvoiceEngine, _1, _2, true)), folder))
        ->Iterations(30);
    add("StoreInvoice20RowsThroughFolder/raw",
        guarded(std::bind(storeInvoiceRaw, _1, _2, true), folder))
        ->Iterations(30);
    add("ReminderList/engine", guarded(reminderListEngine, folder))->MinTime(minTime);
    add("ReminderList/raw", guarded(reminderListRaw, folder))->MinTime(minTime);
    add("QuickSums/engine", guarded(quickSumsEngine, folder))->MinTime(minTime);
    add("QuickSums/raw", guarded(quickSumsRaw, folder))->MinTime(minTime);
    add("PaymentListOpenRead40/engine", guarded(paymentListEngine, folder))->MinTime(minTime);
    add("PaymentListOpenRead40/raw", guarded(paymentListRaw, folder))->MinTime(minTime);
    add("InvoiceRegisterOpenRead40/engine", guarded(invoiceRegisterEngine, folder))
        ->MinTime(minTime);
    add("InvoiceRegisterOpenRead40/raw", guarded(invoiceRegisterRaw, folder))->MinTime(minTime);
    add("FinanceList/engine", guarded(financeListEngine, folder))->MinTime(minTime);
    add("FinanceList/raw", guarded(financeListRaw, folder))->MinTime(minTime);
    add("CustomerInvoiceList/engine", guarded(customerInvoicesEngine, folder))->MinTime(minTime);
    add("CustomerInvoiceList/raw", guarded(customerInvoicesRaw, folder))->MinTime(minTime);
    add("UpdateIndexesAtStart/engine", guarded(updateIndexesAtStart, folder))->MinTime(minTime);
}

} // namespace bench
