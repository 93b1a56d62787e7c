// The receivables windows at the scale of a long-lived business, each beside raw SQLCipher reading
// what the window shows with the best plan written by hand (see README.md).
#include "BenchData.h"
#include "RawSqlCipher.h"
#include "TableDefs.h"

#include "Artreg.h"
#include "CustReg.h"
#include "DbGrid.h"
#include "Expected.h"
#include "Finance.h"
#include "InvRegister.h"
#include "ModalRunner.h"
#include "PageRenderer.h"
#include "ProgramContext.h"
#include "RegPayments.h"
#include "Reminders.h"
#include "Report.h"

#include <QKeyEvent>
#include <QPainter>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using data::Tables::IHead;
using data::Tables::IRow;

namespace bench {

namespace {

// One runner shared by every context that contextFor builds, so each window opened in any
// benchmark uses the same instance.
ui::ProgramRunner runner;

shell::ProgramContext contextFor(const QString &folder)
{
    shell::ProgramContext context;
    context.runner = &runner;
    context.CountryCode = QStringLiteral("UK");
    context.DataFolder = folder;
    context.HelpFolder = folder;
    return context; // the default table passwords are the generator's
}

// The window on screen with its first rows drawn.
void shown(QWidget &window)
{
    // Grabbing forces the window to lay out and paint itself into the pixmap. DoNotOptimize keeps
    // that work from being dropped.
    QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture);
}

// --- the payment window: open, first rows shown; sorting by customer and back --------------------

void paymentWindowOpen(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    // The window is built and destroyed inside each iteration, so its constructor, first paint and
    // destructor are all timed.
    for (auto _ : state) {
        receivables::TfmRegpayments window(context);
        window.show();
        shown(window);
    }
}

// --- the other windows over large tables: opened, first rows shown ------------------------------

template<typename Window> void windowOpen(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    for (auto _ : state) {
        Window window(context);
        window.show();
        shown(window);
    }
}

void paymentWindowSort(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    // The window is opened once before the loop, so only the clicks and repaints are timed.
    receivables::TfmRegpayments window(context);
    window.show();
    shown(window);
    const int columns[] = { 6, 1, 5, 0, 2 }; // Customer, Invoice no, Due, Document, Invoice date
    int next = 0;
    for (auto _ : state) {
        // The index cycles through the five columns. The sixth click lands on column 6 again, so
        // each column is clicked in turn for as long as the benchmark runs.
        window.gdInvHTitleClick(columns[next++ % 5]);
        shown(window);
    }
}

// ifnull turns a NULL customer or invoice number into an empty string, so a NULL customer passes
// the NOT LIKE test and a NULL invoice number fails the <> '' test. The rowid breaks ties between
// equal dates, so the 40 rows come in a fixed order.
const char *const RawPaymentList
    = "SELECT * FROM \"IHead\".\"IHead\" WHERE Archived IS NULL AND ifnull(Customer, '') NOT LIKE "
      "'standard%' "
      "AND ifnull(\"Invoice no\", '') <> '' ORDER BY \"Invoice date\", rowid LIMIT 40";

// Raw: what the window shows, the first 40 listed heads, read on a file attached afresh.
void paymentListRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    // The key is derived once before the loop, so only the attach, the read and the detach are
    // timed.
    const QByteArray key = rawKey(folder, IHead);
    for (auto _ : state) {
        db.attach(folder, IHead, key);
        {
            RawStatement select(db, RawPaymentList);
            while (select.step())
                benchmark::DoNotOptimize(select.readColumns());
        }
        db.detach(IHead);
    }
}

// --- the invoice register: open, switch views, sort
// -----------------------------------------------

void registerOpen(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    for (auto _ : state) {
        receivables::TfmInvRegister window(context);
        window.show();
        shown(window);
    }
}

void registerSwitchView(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    receivables::TfmInvRegister window(context);
    window.show();
    shown(window);
    int next = 0;
    for (auto _ : state) {
        // The argument cycles through 0, 1, 2, 3, 0 and so on, so each iteration switches to
        // another of the four views.
        window.rgFakturorClick(next++ % 4);
        shown(window);
    }
}

void registerSort(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    receivables::TfmInvRegister window(context);
    window.show();
    shown(window);
    const int columns[] = { 4, 1, 2 }; // Customer, Invoice no, Invoice date
    int next = 0;
    for (auto _ : state) {
        // The sort cycles through columns 4, 1 and 2, so no two clicks in a row hit the same
        // column.
        window.gdInvHeadTitleClick(columns[next++ % 3]);
        shown(window);
    }
}

// Raw: the first 40 heads of each view in invoice date order and the rows of the first one.
void registerViewsRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    // Both tables are attached once outside the loop, and each attach gets the key from its own
    // file's salt.
    db.attach(folder, IHead, rawKey(folder, IHead));
    db.attach(folder, IRow, rawKey(folder, IRow));
    const char *const views[] = {
        "SELECT * FROM \"IHead\".\"IHead\" ORDER BY \"Invoice date\", rowid LIMIT 40",
        "SELECT * FROM \"IHead\".\"IHead\" WHERE Archived IS NULL ORDER BY \"Invoice date\", rowid "
        "LIMIT 40",
        "SELECT * FROM \"IHead\".\"IHead\" WHERE Archived IS NOT NULL ORDER BY \"Invoice date\", "
        "rowid LIMIT 40",
        "SELECT * FROM \"IHead\".\"IHead\" WHERE Printed = 0 ORDER BY \"Invoice date\", rowid "
        "LIMIT 40",
    };
    // Prepared once and run again in every iteration: only ?1 changes, and reset after the read
    // lets it run again.
    RawStatement rows(db, "SELECT * FROM \"IRow\".\"IRow\" WHERE ID = ?1 ORDER BY ID, rowid");
    int next = 0;
    for (auto _ : state) {
        // A new statement is prepared for each iteration's view and finalized at the end of that
        // iteration, so preparing it is part of the time.
        RawStatement heads(db, views[next++ % 4]);
        // The -1 marks that no head has been read yet. If the view returns no rows, it is still -1
        // when it is bound.
        qint64 first = -1;
        while (heads.step()) {
            benchmark::DoNotOptimize(heads.readColumns());
            if (first < 0)
                first = qint64(heads.real(0)); // ID, the first field
        }
        rows.bind(1, first);
        while (rows.step())
            benchmark::DoNotOptimize(rows.readColumns());
        rows.reset();
    }
}

// --- the quick sum
// --------------------------------------------------------------------------------

void quickSumWindow(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    for (auto _ : state) {
        receivables::TfmExpected window(context);
        // FormActivate is called instead of show, which times the window's activation before it is
        // drawn.
        window.FormActivate();
        shown(window);
    }
}

void quickSumRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    db.attach(folder, IHead, rawKey(folder, IHead));
    // Both sums are prepared once. Each is an aggregate without GROUP BY, so one step always
    // yields exactly one row.
    RawStatement invoiced(
        db,
        "SELECT SUM(Total) FROM \"IHead\".\"IHead\" WHERE ((Archived = ?1) OR "
        "(Archived IS NULL)) AND (Printed = 1) AND (Rest IS NULL) AND (Document = 'Invoice')");
    RawStatement rest(db,
                      "SELECT SUM(Rest) FROM \"IHead\".\"IHead\" WHERE ((Archived = ?1) OR "
                      "(Archived IS NULL)) AND (Printed = 1) AND (Document = 'Invoice')");
    // Bound as ?1, so the sums take the heads whose Archived equals this value together with those
    // where it is NULL.
    const QString zero = QStringLiteral("1899-12-30");
    for (auto _ : state) {
        invoiced.bind(1, zero);
        invoiced.step();
        // real(0) on a NULL sum, when no head matches, reads as 0.0.
        benchmark::DoNotOptimize(invoiced.real(0));
        // The reset lets the next iteration step the same statement again. The binding is set
        // again anyway.
        invoiced.reset();
        rest.bind(1, zero);
        rest.step();
        benchmark::DoNotOptimize(rest.real(0));
        rest.reset();
    }
}

// --- the invoice list printout of 1,000 selected heads, its first page shown -------------------

// The preview as the program's shows it first: page 1 drawn at screen size.
class FirstPagePreview : public reports::PreviewInterface
{
public:
    void show(reports::Report &, const reports::Pages &pages) override
    {
        // Only the first page is drawn, into an 800 by 1000 image, while the total page count is
        // kept for the counter.
        QImage screen(800, 1000, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        QPainter painter(&screen);
        reports::renderPage(painter, pages.pages.first(), QRectF(0, 0, 800, 1000));
        pageCount = pages.count();
    }
    int pageCount = 0;
};

void invoiceListPrintout(benchmark::State &state, const QString &folder)
{
    shell::ProgramContext context = contextFor(folder);
    FirstPagePreview preview;
    // The registration is cleared at the end, so no pointer to this local preview outlives the
    // function.
    reports::registerPreviewInterface(&preview);
    receivables::TfmInvRegister window(context);
    window.show();
    window.rgFakturorClick(receivables::TfmInvRegister::All);
    ui::DbGrid &grid = *window.gdInvHead;
    // Focus on the grid lets the Shift+Down key events below extend its selection.
    grid.setFocus();
    for (auto _ : state) {
        // Moving to the first head and building the selection are left out of the timing. Only the
        // printout is measured.
        state.PauseTiming();
        window.dbInvHead.first();
        for (int i = 0; i < 999; ++i) { // the first row and 999 more
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
            QCoreApplication::sendEvent(&grid, &down);
        }
        // The selection is checked before every printout, so a grid that stops short of 1,000
        // heads reports an error instead of a quiet, smaller figure.
        if (grid.selectedBookmarks().size() != 1000)
            state.SkipWithError("the selection does not hold 1,000 heads");
        state.ResumeTiming();
        window.btnSkrivUtFakturaClick();
    }
    // The page count comes from the last printout's preview.
    state.counters["pages"] = preview.pageCount;
    reports::registerPreviewInterface(nullptr);
}

// Raw: the same 1,000 heads (the first in invoice date order) and their rows read by ID.
void invoiceListRaw(benchmark::State &state, const QString &folder)
{
    RawDatabase db;
    db.attach(folder, IHead, rawKey(folder, IHead));
    db.attach(folder, IRow, rawKey(folder, IRow));
    RawStatement heads(
        db,
        "SELECT ID, Document, \"Invoice no\", \"Invoice date\", Customer, Total FROM "
        "\"IHead\".\"IHead\" ORDER BY \"Invoice date\", rowid LIMIT 1000");
    RawStatement rows(
        db,
        "SELECT ID, Item, Code, Description, Qty, Unit, Price, Sum FROM \"IRow\".\"IRow\" "
        "WHERE ID = ?1 ORDER BY ID, rowid");
    for (auto _ : state) {
        // The heads are read to the end. For each one, the row statement is bound to its ID, read
        // and reset before the next head.
        while (heads.step()) {
            benchmark::DoNotOptimize(heads.readColumns());
            rows.bind(1, qint64(heads.real(0)));
            while (rows.step())
                benchmark::DoNotOptimize(rows.readColumns());
            rows.reset();
        }
        // Resetting the heads lets the next iteration start again from the first of the 1,000.
        heads.reset();
    }
}

using BenchFunction = std::function<void(benchmark::State &)>;

BenchFunction guarded(std::function<void(benchmark::State &, const QString &)> function,
                      const QString &folder)
{
    // The folder is captured by value. Any std::exception thrown by the benchmark becomes that
    // benchmark's error, and the other benchmarks still run.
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
    // Real time in milliseconds is reported, since the windows' drawing and the database work are
    // measured as wall-clock time.
    return benchmark::RegisterBenchmark(name,
                                        [function](benchmark::State &state) { function(state); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

} // namespace bench

int main(int argc, char **argv)
{
    // Without a platform set, Qt draws offscreen, so the benchmarks need no display. A value
    // already set is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // An argument the benchmark library does not know ends the run with status 1 before any data
    // is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        using namespace bench;
        const QString folder = defaultDataFolder();
        // The data is made before any benchmark is registered, so no benchmark's timing includes
        // building it.
        ensureData(folder);
        for (const QString &table : { IHead, IRow })
            rawKey(folder, table); // derived once, outside the timings
        add("PaymentWindowOpen/engine", guarded(paymentWindowOpen, folder))->MinTime(0.5);
        add("PaymentWindowSort/engine", guarded(paymentWindowSort, folder))->MinTime(0.5);
        add("PaymentList40/raw", guarded(paymentListRaw, folder))->MinTime(0.5);
        add("InvRegisterOpen/engine", guarded(registerOpen, folder))->MinTime(0.5);
        add("InvRegisterSwitchView/engine", guarded(registerSwitchView, folder))->MinTime(0.5);
        add("InvRegisterSort/engine", guarded(registerSort, folder))->MinTime(0.5);
        add("InvRegisterViews40/raw", guarded(registerViewsRaw, folder))->MinTime(0.5);
        add("ReminderWindowOpen/engine", guarded(windowOpen<receivables::TfmReminders>, folder))
            ->MinTime(0.5);
        add("FinanceWindowOpen/engine", guarded(windowOpen<receivables::TfmFinance>, folder))
            ->MinTime(0.5);
        add("CustomerRegisterOpen/engine", guarded(windowOpen<registers::TfmCustreg>, folder))
            ->MinTime(0.5);
        add("ProductRegisterOpen/engine", guarded(windowOpen<registers::TfmArtReg>, folder))
            ->MinTime(0.5);
        add("QuickSumWindow/engine", guarded(quickSumWindow, folder))->MinTime(0.5);
        add("QuickSum/raw", guarded(quickSumRaw, folder))->MinTime(0.5);
        // The 1,000-head printout runs exactly three iterations. Every other line runs for at
        // least 0.5 seconds.
        add("InvoiceList1000/engine", guarded(invoiceListPrintout, folder))->Iterations(3);
        add("InvoiceList1000/raw", guarded(invoiceListRaw, folder))->MinTime(0.5);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "Benchmark failed: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
