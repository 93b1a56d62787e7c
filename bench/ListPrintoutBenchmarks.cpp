// The customer phone list of every customer of the benchmark data: the picked records gathered
// into the print table, the list gathered and produced, its first page shown in the preview, and
// the whole list written by the PDF printer. Each reports the time per page beside the total.
#include "BenchData.h"
#include "ModalRunner.h"
#include "PageRenderer.h"
#include "PageViewer.h"
#include "PrintTable.h"
#include "ProgramContext.h"
#include "RawSqlCipher.h"
#include "Session.h"
#include "Table.h"
#include "TableDefs.h"
#include "prev2_32.h"
#include "qrCustOutPhone.h"

#include <QApplication>
#include <QDialog>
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
    db::Session session { QStringLiteral("sCustOut") };
    db::Table customers { session };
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

// Shown as a time per page.
benchmark::Counter perPage(int pages)
{
    return benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The preview is shown, not run: nothing is asked of a runner.
class NoRunner : public ui::ModalRunner
{
public:
    int runDialog(QDialog &) override { return QDialog::Rejected; }
    ui::MessageAnswer showMessage(QWidget *, const ui::Message &) override
    {
        return ui::MessageAnswer::Ok;
    }
    void beep() override {}
};

void PhoneListGather(benchmark::State &state)
{
    Register reg;
    PrintTable print(reg.customers);
    // one gathering unmeasured on each side first: a process's first one grows its heap and finds
    // the file's pages cold, which whichever side ran first would pay alone
    printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
    for (auto _ : state)
        printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
    state.counters["records"] = double(print.table.recordCount());
}

// The plan an expert would write with raw SQLCipher on one connection: the register attached
// beside the in-memory print table, and one INSERT ... SELECT in the grid's order.
void PhoneListGatherRaw(benchmark::State &state)
{
    const QString table = data::Tables::Customers;
    bench::RawDatabase db;
    db.attach(dataFolder, table, bench::rawKey(dataFolder, table));
    db.exec("CREATE TABLE main.Printfil AS SELECT * FROM Customers.Customers WHERE 0");
    const auto gather = [&db] {
        db.exec("DELETE FROM main.Printfil");
        db.exec("INSERT INTO main.Printfil SELECT * FROM Customers.Customers "
                "ORDER BY Company COLLATE NOCASE, rowid");
    };
    gather(); // unmeasured, as the engine's line does
    for (auto _ : state)
        gather();
    bench::RawStatement count(db, "SELECT count(*) FROM main.Printfil");
    count.step();
    state.counters["records"] = count.real(0);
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
    state.counters["per_page"] = perPage(pages);
}

// What the user waits for after pressing the list's button: gathering, producing, and the
// preview showing page 1 at its fitted zoom.
void PhoneListFirstPage(benchmark::State &state)
{
    Register reg;
    PrintTable print(reg.customers);
    shell::ProgramContext c = context();
    NoRunner runner;
    int pages = 0;
    for (auto _ : state) {
        printouts::PrintTable::copy(reg.customers, reg.picked, print.table);
        printouts::TfmqrCustOutPhone layout(c);
        layout.bind(print.table);
        const reports::Pages produced = layout.report().produce();
        printouts::TfrmNetScapePreview preview(runner, nullptr, &layout.report(), produced);
        preview.show();
        const QPixmap shown = preview.QRPreview1->grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        pages = preview.QRPreview1->pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = perPage(pages);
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
    state.counters["per_page"] = perPage(pages);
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
        seconds(benchmark::RegisterBenchmark("PhoneList100kGatherRaw", PhoneListGatherRaw));
        seconds(benchmark::RegisterBenchmark("PhoneList100kGatherProduce", PhoneListGatherProduce));
        seconds(benchmark::RegisterBenchmark("PhoneList100kFirstPage", PhoneListFirstPage));
        seconds(benchmark::RegisterBenchmark("PhoneList100kProducePdf", PhoneListPdf));
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
