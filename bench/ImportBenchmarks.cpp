#include "BenchData.h"
#include "CsvFile.h"
#include "FreshInstallation.h"
#include "RegisterImport.h"
#include "TableDefs.h"
#include "TablePasswords.h"

#include "Session.h"

#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

// Importing 100,000 customers from a spreadsheet's CSV file (target: under 10 s), into an empty
// customer table and again into the filled one, where every row updates its customer. The file
// is read and checked (the dry run) and then written in one transaction, as the register window
// and the data tool do.

namespace {

constexpr int Customers = 100000;

QByteArray customerFile()
{
    QByteArray csv = "Customer number;Name;Contact;Street;Postcode;City;Phone;E-mail;Discount\r\n";
    for (int i = 0; i < Customers; ++i)
        csv += QStringLiteral(
                   "%1;\"Company %2, \"\"Ltd\"\"\";Åsa Öberg;\"Street %2\nBuilding B\";%3;"
                   "Göteborg;+46 31 %2;c%2@example.com;2.5\r\n")
                   .arg(100000 + i)
                   .arg(i)
                   .arg(10000 + i % 90000)
                   .toUtf8();
    return csv;
}

void import(db::Session &session, const QString &folder, const QByteArray &csv)
{
    const data::RegisterImport import(data::ImportRegister::Customers, data::readCsv(csv));
    const data::ImportCounts counts = import.apply(session, folder, {});
    if (counts.added + counts.updated != Customers) {
        for (const data::ImportRow &row : import.plan(session, folder, {}))
            if (row.action == data::ImportRow::Action::Refuse)
                throw std::runtime_error(data::RegisterImport::describe(row).toStdString());
    }
}

void ImportCustomers100k(benchmark::State &state)
{
    const QByteArray csv = customerFile();
    std::unique_ptr<QTemporaryDir> program;
    std::unique_ptr<db::Session> session;
    for (auto _ : state) {
        state.PauseTiming(); // a fresh installation for each import, outside the timing
        session.reset();
        program = std::make_unique<QTemporaryDir>();
        const QString folder = program->filePath(QStringLiteral("Databases"));
        data::installFresh(folder, data::TablePasswords());
        session = std::make_unique<db::Session>(QStringLiteral("sImport"));
        bench::addTablePasswords(*session);
        state.ResumeTiming();

        import(*session, folder, csv);
    }
}
BENCHMARK(ImportCustomers100k)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void ImportCustomers100kUpdating(benchmark::State &state)
{
    const QByteArray csv = customerFile();
    QTemporaryDir program;
    const QString folder = program.filePath(QStringLiteral("Databases"));
    data::installFresh(folder, data::TablePasswords());
    db::Session session(QStringLiteral("sImport"));
    bench::addTablePasswords(session);
    import(session, folder, csv);
    for (auto _ : state)
        import(session, folder, csv);
}
BENCHMARK(ImportCustomers100kUpdating)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
