#pragma once

// The interactive actions on a table through the table engine, each given the database it works
// on: the data folder (orvalen-bench-tables, "/engine" beside raw SQLCipher's "/raw") or the
// address of the server that holds the same data (orvalen-bench-server, "/engine-pg" beside raw
// libpq's "/raw-pg"). The lines that add records leave them: whoever registers a line removes
// them afterwards, from the folder or from the server.

#include <QString>

#include <benchmark/benchmark.h>

namespace bench {

// Table::locate on "Cust. no" in "Company" order, or findKey on the index "Customer no.".
// reopen: the search is the first one after opening (the table is reopened outside the timing);
// otherwise the table stays open and searches follow one another.
//
// The customers searched for: with `runs`, another hundred in each run of the line (the k-th run
// of an engine line and of its raw line search for the same ones), so that a search after opening
// comes to pages not read before as the user's does; otherwise the same sequence every time.
inline quint64 searchSeed(int *runs)
{
    return runs ? 1000 + quint64((*runs)++) : 11;
}

// A write's first runs in the process create the journal beside its file and find the pages it
// changes cold; each line of a pair runs a few unmeasured ones first, so that whichever of the two
// runs first does not pay that alone.
template<typename Write> void warmUpWrites(const Write &write)
{
    for (int i = 0; i < 5; ++i)
        write();
}

// Reads the customers' file of a folder through once, so that every line of searches after
// opening finds it in the system's file cache, as a program in use does: which line came to a
// page first must not decide which one waits for the disk. Nothing on a server.
void warmSystemCache(const QString &database);

constexpr int InvoiceRows = 20; // the rows of an invoice stored

// The payment window's filter on the heads.
inline QString paymentFilter()
{
    return QStringLiteral("Archived = NULL AND Customer <> 'standard*' AND \"Invoice no\" <> ''");
}

// Customers opened in "Company" order, the first 40 records read, closed again.
void openCustomersEngine(benchmark::State &state, const QString &database);
// The customer register's close: customers without company and reference, none found.
void emptyCustomersEngine(benchmark::State &state, const QString &database);
// Find nearest on "Mo" in "Company" order, the table opened for it.
void findNearestFreshEngine(benchmark::State &state, const QString &database);
// Find nearest on two-letter prefixes in "Company" order, on a table kept open.
void findNearestOpenEngine(benchmark::State &state, const QString &database);
void findCustomerEngine(
    benchmark::State &state, const QString &database, bool useFindKey, bool reopen, int *runs);
// One customer appended and posted in "Company" order.
void appendCustomerEngine(benchmark::State &state, const QString &database);
// An invoice head and its 20 rows stored in one transaction (throughFolder: committed through
// the data folder's journal, as the invoice store does on a folder).
void storeInvoiceEngine(benchmark::State &state, const QString &database, bool throughFolder);
// The heads opened through the payment filter in "Invoice date" order, 40 records read.
void paymentListEngine(benchmark::State &state, const QString &database);
// The invoice register: the heads not archived in "Invoice date" order, 40 records read.
void invoiceRegisterEngine(benchmark::State &state, const QString &database);

} // namespace bench
