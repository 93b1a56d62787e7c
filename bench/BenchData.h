#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Session;
}

// The data folder the benchmarks run on: every table of the program at the size of a long-lived
// business, made by a fixed-seed generator so that every run sees the same records.
namespace bench {

struct Scale
{
    int customers = 100000;
    int products = 20000;
    int heads = 200000;
    int rows = 1000000;
};

// Raised whenever the generator makes different data; a folder of another version is made anew.
inline constexpr int GeneratorVersion = 4;

// What the data's marker says: the generator's version and the scale. A copy of the data kept
// elsewhere (on a database server) is marked with it too.
QString markerText(const Scale &scale = Scale());

// ORVALEN_BENCH_DATA when set, else "bench-data" in the build folder.
QString defaultDataFolder();

// Makes sure the folder holds this generator's data: reuses it when its marker names this
// version and scale, generates it otherwise (reporting the time taken on stderr).
// Returns true when it generated the data now.
bool ensureData(const QString &folder, const Scale &scale = Scale());

// Generates the data into the folder, replacing any table files there.
void generate(const QString &folder, const Scale &scale = Scale());

// The password of an encrypted table; empty for the others.
QString tablePassword(const QString &table);
// Adds the passwords of the four encrypted tables to a session.
void addTablePasswords(db::Session &session);

// Facts of the generated data that the benchmarks search for.
QString customerNumber(int index); // index 0 .. customers-1
QStringList companyPrefixes(); // two-letter prefixes that begin many company names
QDate lastInvoiceDate(); // the last day that has invoices
QDate reminderLimit(); // the reminder list's limit date: overdue before it
// The finance list's interest rate of 8 % and threshold of 100.00 (Trosk is the threshold
// times 36000).
inline constexpr double FinanceRate = 8.0;
inline constexpr double FinanceTrosk = 100.0 * 36000;

// Records the benchmarks add: customer numbers with this prefix, and heads (with their rows)
// whose ID lies above the generated ones. Removed again after each benchmark.
QString benchCustomerPrefix();
QString benchCustomerNo(int serial); // the prefix and the serial
// Company names for added customers, spread over the whole "Company" order.
QString benchCompany(int serial);
// New invoice numbers follow the generated ones in the "Invoice no" order, as new numbers do.
QString benchInvoiceNo(int serial);
int nextSerial(); // 1, 2, ...: a new number for each record added in this process
void removeBenchRecords(const QString &folder, const Scale &scale = Scale());

} // namespace bench
