// The customer phone list of every customer of the benchmark data: the picked records gathered
// into the print table, the list produced until its first page can be shown, and the whole list
// written by the PDF printer. Each reports the time per page beside the total.
#include "BenchData.h"
#include "PageRenderer.h"
#include "PrintTable.h"
#include "ProgramContext.h"
#include "Session.h"
#include "Table.h"
#include "TableDefs.h"
#include "qrCustOutPhone.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

namespace {

QString dataFolder;

// The register open in company order with every record picked, as the grid hands them over.
struct Register
{
    db::Session session{QStringLiteral("sCustOut")};
    db::Table customers{session};
    QSet<db::Bookmark> picked;

    Register()
    {
        bench::addTablePasswords(session);
        customers.setDatabaseName(dataFolder);
        customers.setTableName(data::Tables::Customers);
        customers.setReadOnly(true);
        customers.setIndexName(QStringLiteral("Company"));
        customers.open();
        for (customers.first(); !customers.eof(); customers.next())
            picked.insert(customers.bookmark());
        customers.first();
    }
};

// The print table made afresh for the customers, the way the window makes it.
struct PrintTable
{
    db::Table table;
    explicit PrintTable(db::Table &source)
    {
        printouts::PrintTable::create(source.structure());
        table.setDatabaseName(db::Session::memoryDatabaseName());
        table.setTableName(printouts::PrintTable::name());
        table.open();
    }
    ~PrintTable()
    {
        table.close();
        printouts::PrintTable::drop();
    }
};

shell::ProgramContext context()
{
    shell::ProgramContext c;
    c.CountryCode = QStringLiteral("UK");
    c.DataFolder = dataFolder;
    c.Company.Name = QStringLiteral("Orvalen Trading Ltd");
    return c;
}

void PhoneListGather(benchmark::State &state)
{
    Register reg;
    PrintTable print(reg.customers);
    for (auto _ : state)
        printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
    state.counters["records"] = double(print.table.recordCount());
}

void PhoneListGatherProduce(benchmark::State &state)
{
    Register reg;
    PrintTable print(reg.customers);
    shell::ProgramContext c = context();
    int pages = 0;
    for (auto _ : state) {
        printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
        printouts::TfmqrCustOutPhone layout(c);
        layout.bind(print.table);
        pages = layout.report().produce().count();
    }
    state.counters["pages"] = pages;
    // shown as a time per page
    state.counters["per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PhoneListPdf(benchmark::State &state)
{
    Register reg;
    PrintTable print(reg.customers);
    shell::ProgramContext c = context();
    printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
    printouts::TfmqrCustOutPhone layout(c);
    layout.bind(print.table);
    QTemporaryDir out;
    int pages = 0;
    for (auto _ : state) {
        const reports::Pages produced = layout.report().produce();
        pages = produced.count();
        reports::writePdf(produced, QDir(out.path()).filePath(QStringLiteral("phone.pdf")));
    }
    state.counters["pages"] = pages;
    // shown as a time per page
    state.counters["per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts are measured for real, no screen needed
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        dataFolder = bench::defaultDataFolder();
        bench::ensureData(dataFolder);
        const auto seconds = [](benchmark::internal::Benchmark *b) {
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
        };
        seconds(benchmark::RegisterBenchmark("PhoneList100kGather", PhoneListGather));
        seconds(benchmark::RegisterBenchmark("PhoneList100kGatherProduce", PhoneListGatherProduce));
        seconds(benchmark::RegisterBenchmark("PhoneList100kProducePdf", PhoneListPdf));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
