#include "BenchData.h"
#include "RawSqlCipher.h"
#include "TableDefs.h"

#include "Table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <vector>

#include <unistd.h>

// The first open of an encrypted table in a process derives its key from the table password
// (PBKDF2, tens of milliseconds); every later open in the process uses the cached raw key.
// Beside them: raw SQLCipher attaching the same file with the passphrase (deriving the key at
// every attach) and with the raw key.

using data::Tables::Customers;

namespace {

QString folder()
{
    static const QString path = bench::defaultDataFolder();
    return path;
}

void openAndClose(db::Session &session)
{
    db::Table table(session);
    table.setDatabaseName(folder());
    table.setTableName(Customers);
    table.open();
    benchmark::DoNotOptimize(table.fieldByName(QStringLiteral("Company")).asString());
    table.close();
}

// Runs once, as the first benchmark of the process: nothing has derived the key before it.
void firstOpenEngine(benchmark::State &state)
{
    db::Session session(QStringLiteral("benchFirstOpen"));
    bench::addTablePasswords(session);
    for (auto _ : state)
        openAndClose(session);
}

void laterOpenEngine(benchmark::State &state)
{
    db::Session session(QStringLiteral("benchLaterOpen"));
    bench::addTablePasswords(session);
    for (auto _ : state)
        openAndClose(session);
}

// A read of the file's first page makes SQLCipher check the key.
void readSchema(bench::RawDatabase &db)
{
    bench::RawStatement count(db, "SELECT count(*) FROM \"Customers\".sqlite_master");
    count.step();
    benchmark::DoNotOptimize(count.readColumns());
}

void passphraseAttachRaw(benchmark::State &state)
{
    bench::RawDatabase db;
    for (auto _ : state) {
        db.attachWithPassphrase(folder(), Customers, bench::tablePassword(Customers));
        readSchema(db);
        db.detach(Customers);
    }
}

void rawKeyAttachRaw(benchmark::State &state)
{
    bench::RawDatabase db;
    const QByteArray key = bench::rawKey(folder(), Customers);
    for (auto _ : state) {
        db.attach(folder(), Customers, key);
        readSchema(db);
        db.detach(Customers);
    }
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (bench::ensureData(folder())) {
            // generating derived the keys in this process: start afresh so the first open is cold
            std::fflush(nullptr);
            execv("/proc/self/exe", argv);
            std::perror("restarting the benchmark");
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("OpenCustomersFirstInProcess/engine", firstOpenEngine)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("OpenCustomersKeyCached/engine", laterOpenEngine)
        ->MinTime(0.5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("AttachWithPassphrase/raw", passphraseAttachRaw)
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("AttachWithRawKey/raw", rawKeyAttachRaw)
        ->MinTime(0.5)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
