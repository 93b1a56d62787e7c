/*
 * Tests the report preview window: its controls, paging, status text, progress bar, zoom limits,
 * keyboard handling and printing through the printer window. The fixture adds two recording
 * printers, one that makes copies itself and one that does not, and points TMPDIR at a folder of
 * the test's own. buildReport produces a report of single-label pages and counts calls to its
 * before-print and after-print handlers. Each modal window is answered by a handler queued on the
 * scripted runner with expectDialog before the window opens; runner.finished() confirms every
 * queued handler ran. The tests expect that printing all pages makes the report again, while a
 * page range prints the saved pages.
 */
#include "Accessibility.h"
#include "PageViewer.h"
#include "ProgressUser.h"
#include "RecordingPrinter.h"
#include "Report.h"
#include "ScriptedRunner.h"
#include "TempFolder.h"
#include "prev2_32.h"
#include "qrselect.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace printouts;

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// Expected texts in the form the printers record them, one list per page; for example {2, 3} gives
// [["Page 2"], ["Page 3"]], matching the labels buildReport writes.
QList<QStringList> pageList(std::initializer_list<int> numbers)
{
    QList<QStringList> texts;
    for (int n : numbers)
        texts << QStringList { QStringLiteral("Page %1").arg(n) };
    return texts;
}

// What the user picks in the printer window before pressing OK.
struct Choice
{
    // Index in the printer window's list, in the order the printers were added: 0 is the copying
    // printer, 1 the single-sheet one and 2 a PDF printer where a test adds one.
    int printer = 0;
    int copies = 1;
    std::optional<std::pair<QString, QString>>
        pages; // "Pages" with these from and to texts; else "All"
};

Choice allPages(int printer, int copies)
{
    return Choice { printer, copies, std::nullopt };
}

Choice somePages(int printer, int copies, const char *from, const char *to)
{
    return Choice { printer, copies, std::pair { QString::fromUtf8(from), QString::fromUtf8(to) } };
}

// The preview of a report of some pages, each page holding the one text "Page n", on two
// printers: one that makes copies itself and one that does not.
class PreviewTest : public ::testing::Test
{
protected:
    // The order of the two add calls fixes the printer indices the tests choose by; the kept raw
    // pointers are only for reading back what each printer received.
    PreviewTest()
    {
        auto copying = std::make_unique<RecordingPrinter>(str("Office laser"), true);
        copier = copying.get();
        printers.add(std::move(copying));
        auto single = std::make_unique<RecordingPrinter>(str("Receipt printer"), false);
        singleSheets = single.get();
        printers.add(std::move(single));

        // the page files of a print go to a temporary folder of this test alone
        m_oldTemp = qgetenv("TMPDIR");
        // The old value was saved just above so the destructor can put it back.
        qputenv("TMPDIR", temp.path().toLocal8Bit());
    }

    ~PreviewTest() override
    {
        // An empty saved value is taken to mean TMPDIR was not set.
        if (m_oldTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemp);
    }

    // A report of so many pages; counts how often it is produced and its after-print handler.
    void buildReport(int pageCount)
    {
        report.title = str("Sales list");
        // Each page is one summary band; forcing a new page before every band after the first
        // gives exactly pageCount pages.
        for (int n = 1; n <= pageCount; ++n) {
            reports::Band &band
                = report.addBand(reports::BandType::Summary, QStringLiteral("Part%1").arg(n), 20);
            band.forceNewPage = n > 1;
            band.add<reports::Label>(QStringLiteral("lbPart%1").arg(n), QRectF(0, 0, 60, 6),
                                     QStringLiteral("Page %1").arg(n));
        }
        // The flag argument is left alone here, so the report always goes on to print.
        report.beforePrint = [this](reports::Report &, bool &) { ++productions; };
        report.afterPrint = [this](reports::Report &) { ++afterPrints; };
        // Producing for the preview runs the before-print handler, so the count is reset
        // afterwards and only productions caused by the test itself are counted.
        pages = report.produce();
        ASSERT_EQ(pages.count(), pageCount);
        productions = 0;
    }

    // Runs the preview of the report's pages; the step is what the user does in it.
    void preview(const std::function<void(TfrmNetScapePreview &)> &step,
                 TfrmNetScapePreview::Status status = TfrmNetScapePreview::Status::Done)
    {
        // The window is built before the handler is queued, so the handler can reach it by
        // reference.
        TfrmNetScapePreview window(runner, &printers, &report, pages, status);
        // The step runs while the window is shown modally, and the dialog's result at that moment
        // becomes what showModal returns.
        runner.expectDialog(str("TfrmNetScapePreview"), [&](QDialog &dialog) {
            step(window);
            return dialog.result();
        });
        window.showModal();
        EXPECT_TRUE(runner.finished());
    }

    // The next printer window is answered so.
    void choose(const Choice &choice)
    {
        // The choice is captured by value because the handler runs later, when a print button
        // opens the printer window, after choose has returned.
        runner.expectDialog(str("TfrmSelectPrinter"), [choice](QDialog &dialog) {
            auto &select = dynamic_cast<TfrmSelectPrinter &>(dialog);
            select.cbPrinters->setCurrentIndex(choice.printer);
            if (choice.pages) {
                // The range button is clicked before the page boxes are filled, and BitBtn1 is
                // pressed as OK last, after the copies are set.
                select.RangeRb->click();
                select.FromEdt->setText(choice.pages->first);
                select.ToEdt->setText(choice.pages->second);
            }
            select.CopiesSe->setValue(choice.copies);
            select.BitBtn1->click();
            return dialog.result();
        });
    }

    // Prints from the preview with the choice made in the printer window.
    void printWith(const Choice &choice)
    {
        // The printer-window answer is queued before the click that opens that window.
        preview([&](TfrmNetScapePreview &window) {
            choose(choice);
            window.btnPrint->click();
            EXPECT_TRUE(window.isVisible()); // printing does not close the preview
        });
    }

    QStringList temporaryPageFiles() const
    {
        // Page files of a range print are named QRP… in the redirected temporary folder.
        return QDir(temp.path()).entryList({ str("QRP*") }, QDir::Files);
    }

    TempFolder temp;
    ScriptedRunner runner;
    ui::PrinterList printers;
    RecordingPrinter *copier = nullptr;
    RecordingPrinter *singleSheets = nullptr;
    reports::Report report { str("qrSales") };
    reports::Pages pages;
    int productions = 0;
    int afterPrints = 0;

private:
    // TMPDIR as it was before the test, restored by the destructor.
    QByteArray m_oldTemp;
};

} // namespace

TEST_F(PreviewTest, TheWindowHasItsDesignedControls)
{
    buildReport(1);
    TfrmNetScapePreview window(runner, &printers, &report, pages);
    EXPECT_EQ(window.formName(), str("TfrmNetScapePreview"));
    EXPECT_EQ(window.helpContext(), 543);
    EXPECT_EQ(window.windowTitle(), str("Sales list")); // the report's title until pages are shown
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Each entry gives a button, its object name, caption and expected left edge within Panel1.
    const QList<std::tuple<QPushButton *, const char *, const char *, int>> buttons = {
        { window.btnPrint, "btnPrint", "&Print", 3 },
        { window.btnPrevPage, "btnPrevPage", "Previous page", 112 },
        { window.btnNextPage, "btnNextPage", "Next page", 221 },
        { window.btnZoomIn, "btnZoomIn", "Zoom in", 332 },
        { window.btnZoomOut, "btnZoomOut", "Zoom out", 442 },
        { window.btnClose, "btnClose", "Close", 554 },
    };
    for (const auto &[button, name, caption, left] : buttons) {
        EXPECT_EQ(button->objectName(), str(name));
        EXPECT_EQ(button->text(), str(caption));
        EXPECT_EQ(button->x(), left) << name;
        EXPECT_EQ(button->parentWidget(), window.Panel1);
    }
    EXPECT_EQ(window.btnPrint->width(), 110);
    EXPECT_FALSE(window.btnPrint->icon().isNull());
    EXPECT_EQ(window.Panel1->height(), 24);
    EXPECT_EQ(window.QRPreview1->objectName(), str("QRPreview1"));
    EXPECT_EQ(window.ProgressBar->minimum(), 0);
    EXPECT_EQ(window.ProgressBar->maximum(), 100);
    expectAccessibleNames(&window);
}

TEST_F(PreviewTest, AOnePageReportHasNoPagingButtons)
{
    buildReport(1);
    preview([](TfrmNetScapePreview &window) {
        EXPECT_EQ(window.windowTitle(), str("Preview - page 1"));
        EXPECT_EQ(window.statusPanelText(0), str("Finished"));
        EXPECT_EQ(window.statusPanelText(1), str("Page 1 of 1"));
        EXPECT_FALSE(window.btnPrevPage->isEnabled());
        EXPECT_FALSE(window.btnNextPage->isEnabled());
        EXPECT_TRUE(window.btnPrint->isEnabled());
        window.btnClose->click();
        EXPECT_FALSE(window.isVisible());
    });
}

// Pages are made directly, empty, without buildReport; 11112 of them give the longest page count
// text this test checks.
TEST_F(PreviewTest, AFiveDigitPageCountShowsWholeInTheStatusBar)
{
    pages.title = str("Customers - phone list");
    for (int n = 0; n < 11112; ++n)
        pages.pages.append(reports::Page {});
    preview([](TfrmNetScapePreview &window) {
        auto *panel = window.findChild<QLabel *>(str("StatusPanel1"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text(), str("Page 1 of 11112"));
        // Activating the layout gives the label its final width before it is measured against the
        // text.
        window.StatusBar->layout()->activate();
        EXPECT_GE(panel->contentsRect().width(),
                  panel->fontMetrics().horizontalAdvance(panel->text()));
        window.btnClose->click();
    });
}

TEST_F(PreviewTest, PagingStaysWithinTheReport)
{
    buildReport(3);
    preview([](TfrmNetScapePreview &window) {
        EXPECT_EQ(window.windowTitle(), str("Preview - 3 pages"));
        const auto expectPage = [&](int page, bool previous, bool next) {
            EXPECT_EQ(window.QRPreview1->pageNumber(), page);
            EXPECT_EQ(window.statusPanelText(1), QStringLiteral("Page %1 of 3").arg(page));
            EXPECT_EQ(window.btnPrevPage->isEnabled(), previous) << page;
            EXPECT_EQ(window.btnNextPage->isEnabled(), next) << page;
        };
        expectPage(1, false, true);
        // Calling the handler directly gets past the disabled button; the page must still not go
        // below 1.
        window.btnPrevPageClick(); // the button is disabled; the action still goes no further
        expectPage(1, false, true);
        window.btnNextPage->click();
        expectPage(2, true, true);
        window.btnNextPage->click();
        expectPage(3, true, false);
        window.btnNextPageClick();
        expectPage(3, true, false);
        window.btnPrevPage->click();
        expectPage(2, true, true);
    });
}

TEST_F(PreviewTest, TheStatusFollowsTheProduction)
{
    buildReport(2);
    const QList<std::pair<TfrmNetScapePreview::Status, const char *>> cases = {
        { TfrmNetScapePreview::Status::NotStarted, "Ready" },
        { TfrmNetScapePreview::Status::Producing, "Busy" },
        { TfrmNetScapePreview::Status::Done, "Finished" },
    };
    // One preview per production status; each must show its word both as the status text and in
    // the first status panel.
    for (const auto &[status, text] : cases) {
        preview(
            [text](TfrmNetScapePreview &window) {
                EXPECT_EQ(window.statusText(), str(text));
                EXPECT_EQ(window.statusPanelText(0), str(text));
            },
            status);
    }
}

TEST_F(PreviewTest, TheProgressBarShowsProgressAndRestsAtNoneAndAll)
{
    buildReport(1);
    preview([](TfrmNetScapePreview &window) {
        // A value of 100 leaves the bar at 0, like 0 itself, so the bar sits empty both before and
        // after a production.
        window.QRPreview1ProgressUpdate(40);
        EXPECT_EQ(window.ProgressBar->value(), 40);
        window.QRPreview1ProgressUpdate(100);
        EXPECT_EQ(window.ProgressBar->value(), 0);
        window.QRPreview1ProgressUpdate(70);
        window.QRPreview1ProgressUpdate(0);
        EXPECT_EQ(window.ProgressBar->value(), 0);
    });
}

TEST_F(PreviewTest, TheFirstPageFitsTheViewAndLaterPagesKeepTheZoom)
{
    buildReport(3);
    preview([](TfrmNetScapePreview &window) {
        PageViewer *viewer = window.QRPreview1;
        // the whole page is in view, filling most of it
        EXPECT_EQ(viewer->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(viewer->verticalScrollBar()->maximum(), 0);
        const QSize view = viewer->viewport()->size();
        const QSize page = viewer->pagePixels();
        // Fitting means the page fills at least 90% of the view in one direction and at most 95%
        // in both, with one pixel allowed for rounding.
        EXPECT_TRUE(page.width() >= 0.9 * view.width() || page.height() >= 0.9 * view.height())
            << page.width() << "x" << page.height() << " in " << view.width() << "x"
            << view.height();
        EXPECT_LE(page.height(), 0.95 * view.height() + 1);
        EXPECT_LE(page.width(), 0.95 * view.width() + 1);

        const int fitted = viewer->zoom();
        window.btnZoomIn->click();
        EXPECT_EQ(viewer->zoom(), fitted + 10);
        // A further page arriving must not fit the view again and undo the zoom the user chose.
        window.QRPreview1PageAvailable(3);
        EXPECT_EQ(viewer->zoom(), fitted + 10);
    });
}

TEST_F(PreviewTest, ZoomStaysWithinItsLimits)
{
    buildReport(1);
    preview([](TfrmNetScapePreview &window) {
        PageViewer *viewer = window.QRPreview1;
        struct Case
        {
            int from;
            QPushButton *button;
            int to;
        };
        // A zoom step of 10 is taken only when its result stays within 5 to 2000, otherwise
        // nothing changes: 15 out gives 5, but 11 out would give 1 and stays 11; 1990 in gives
        // 2000, but 1995 in would give 2005 and stays 1995.
        const QList<Case> cases = {
            { 15, window.btnZoomOut, 5 },     { 5, window.btnZoomOut, 5 },
            { 11, window.btnZoomOut, 11 },    { 20, window.btnZoomOut, 10 },
            { 10, window.btnZoomOut, 10 },    { 1995, window.btnZoomIn, 1995 },
            { 1990, window.btnZoomIn, 2000 }, { 2000, window.btnZoomIn, 2000 },
            { 100, window.btnZoomIn, 110 },
        };
        for (const Case &c : cases) {
            viewer->setZoom(c.from);
            ASSERT_EQ(viewer->zoom(), c.from);
            c.button->click();
            EXPECT_EQ(viewer->zoom(), c.to)
                << "from " << c.from << " " << c.button->objectName().toStdString();
        }
        // Zoom 5 was accepted above, while 1 and 2001 lie outside the range and are ignored.
        viewer->setZoom(100);
        viewer->setZoom(1);
        EXPECT_EQ(viewer->zoom(), 100); // the viewer ignores what it cannot show
        viewer->setZoom(2001);
        EXPECT_EQ(viewer->zoom(), 100);
    });
}

TEST_F(PreviewTest, TheWindowTakesItsKeysBeforeItsControls)
{
    buildReport(4);
    preview([](TfrmNetScapePreview &window) {
        PageViewer *viewer = window.QRPreview1;
        // Zoom 200 makes the page larger than the view, so both scroll bars have a range to move
        // in.
        viewer->setZoom(200); // larger than the view: both scroll bars have room
        QScrollBar *across = viewer->horizontalScrollBar();
        QScrollBar *down = viewer->verticalScrollBar();
        ASSERT_GT(across->maximum(), 0);
        ASSERT_GT(down->maximum(), 0);
        across->setValue(0);
        down->setValue(0);

        // paging keys turn pages, also where the focused control would scroll instead
        QTest::keyClick(viewer, Qt::Key_PageDown);
        EXPECT_EQ(viewer->pageNumber(), 2);
        EXPECT_EQ(down->value(), 0);
        EXPECT_EQ(window.statusPanelText(1), str("Page 2 of 4"));
        QTest::keyClick(viewer, Qt::Key_End);
        EXPECT_EQ(viewer->pageNumber(), 4);
        EXPECT_FALSE(window.btnNextPage->isEnabled());
        QTest::keyClick(viewer, Qt::Key_PageDown);
        EXPECT_EQ(viewer->pageNumber(), 4);
        // The key goes to a button, not the viewer, and still turns the page back.
        QTest::keyClick(window.btnZoomIn, Qt::Key_PageUp);
        EXPECT_EQ(viewer->pageNumber(), 3);
        QTest::keyClick(viewer, Qt::Key_Home);
        EXPECT_EQ(viewer->pageNumber(), 1);
        EXPECT_EQ(window.statusPanelText(1), str("Page 1 of 4"));
        EXPECT_FALSE(window.btnPrevPage->isEnabled());
        QTest::keyClick(viewer, Qt::Key_PageUp);
        EXPECT_EQ(viewer->pageNumber(), 1);

        // Alt and an arrow scroll a tenth of the range
        QTest::keyClick(viewer, Qt::Key_Down, Qt::AltModifier);
        // A press moves a tenth of the bar's range, rounded; with a maximum of 850 each press
        // moves 85.
        EXPECT_EQ(down->value(), qRound(down->maximum() / 10.0));
        QTest::keyClick(viewer, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(down->value(), 2 * qRound(down->maximum() / 10.0));
        QTest::keyClick(viewer, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(down->value(), qRound(down->maximum() / 10.0));
        QTest::keyClick(viewer, Qt::Key_Right, Qt::AltModifier);
        EXPECT_EQ(across->value(), qRound(across->maximum() / 10.0));
        QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(across->value(), 0);
        // Already at 0, a further step left stays at 0.
        QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(across->value(), 0);

        // Escape closes the window as rejected.
        QTest::keyClick(viewer, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    });
}

TEST_F(PreviewTest, AllCopiesOnAPrinterWithoutCopiesProduceTheReportEachTime)
{
    buildReport(2);
    // Printer 1 cannot make copies, so three copies are three separate prints of one copy each,
    // with the report made and its after-print handler run for every one.
    printWith(allPages(1, 3));
    ASSERT_EQ(singleSheets->prints.size(), 3);
    for (const RecordingPrinter::Print &print : singleSheets->prints) {
        EXPECT_EQ(print.pageTexts(), pageList({ 1, 2 }));
        EXPECT_EQ(print.copies, 1);
        EXPECT_EQ(print.documentName, str("Sales list"));
    }
    EXPECT_EQ(productions, 3);
    EXPECT_EQ(afterPrints, 3); // every print is a whole print of the report
    EXPECT_TRUE(copier->prints.isEmpty());
}

// Printing shows the progress window; Cancel, while the report is made again for the printer or
// while its pages print, stops the print and the copies after it, and the report's after-print
// handler does not run.
TEST_F(PreviewTest, CancelledPrintingPrintsNothingAndRunsNoAfterPrint)
{
    buildReport(2);
    // The first two cases cancel on the single-sheet printer, while the report is being made and
    // while its pages print; the third prints a range of saved pages on the copier.
    const QList<std::pair<Choice, QString>> cases = {
        { allPages(1, 3), str("Making page") },
        { allPages(1, 3), str("Printing page") },
        { somePages(0, 2, "1", "2"), str("Printing page") }, // saved pages: nothing is made
    };
    for (const auto &[choice, step] : cases) {
        SCOPED_TRACE(step.toStdString());
        // The user is set to press Cancel in the progress window when it reaches the given step.
        ProgressUser user(true, QStringLiteral("progress-printing"), step);
        printWith(choice);
        EXPECT_TRUE(user.cancelled);
    }
    EXPECT_TRUE(singleSheets->prints.isEmpty());
    EXPECT_TRUE(copier->prints.isEmpty());
    // The first case stops while making its first copy and the second after making it, one
    // production each; the range case makes nothing, giving 2.
    EXPECT_EQ(productions, 2); // the first copy's of each whole print, which was then stopped
    EXPECT_EQ(afterPrints, 0);
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(PreviewTest, AllCopiesOnAPrinterThatMakesCopiesPrintOnce)
{
    buildReport(2);
    // A printer that makes copies gets one print asking for three copies, and the report is made
    // only once.
    printWith(allPages(0, 3));
    ASSERT_EQ(copier->prints.size(), 1);
    EXPECT_EQ(copier->prints[0].copies, 3);
    EXPECT_EQ(copier->prints[0].pageTexts(), pageList({ 1, 2 }));
    EXPECT_EQ(productions, 1);
    EXPECT_EQ(afterPrints, 1);
}

TEST_F(PreviewTest, OneCopyOfAllPrintsTheReportOnceOnEitherPrinter)
{
    buildReport(1);
    for (RecordingPrinter *printer : { copier, singleSheets }) {
        productions = afterPrints = 0;
        // Index 0 chooses the copier, 1 the single-sheet printer.
        printWith(allPages(printer == copier ? 0 : 1, 1));
        ASSERT_EQ(printer->prints.size(), 1);
        EXPECT_EQ(printer->prints[0].copies, 1);
        EXPECT_EQ(printer->prints[0].pageTexts(), pageList({ 1 }));
        EXPECT_EQ(productions, 1);
        EXPECT_EQ(afterPrints, 1);
    }
}

TEST_F(PreviewTest, APageRangePrintsTheSavedPagesCollatedWithoutProducingTheReport)
{
    buildReport(5);
    QStringList filesWhilePrinting;
    // Only the copier's hook records the folder, so the file count is taken from the copier's
    // print.
    copier->whilePrinting = [&] { filesWhilePrinting = temporaryPageFiles(); };
    for (int printer : { 0, 1 }) {
        // Pages 2 to 3 in two copies on either printer: one print of one copy holding 2, 3, 2, 3,
        // the copies collated into the page list.
        printWith(somePages(printer, 2, "2", "3"));
        RecordingPrinter *used = printer == 0 ? copier : singleSheets;
        ASSERT_EQ(used->prints.size(), 1);
        EXPECT_EQ(used->prints[0].pageTexts(), pageList({ 2, 3, 2, 3 }));
        EXPECT_EQ(used->prints[0].copies, 1);
    }
    EXPECT_EQ(productions, 0);
    EXPECT_EQ(afterPrints, 0);
    // the pages went through three page files in the temporary folder, removed afterwards
    EXPECT_EQ(filesWhilePrinting.size(), 3)
        << filesWhilePrinting.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(temporaryPageFiles().isEmpty())
        << temporaryPageFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(PreviewTest, PageRangesPrintWhatTheyHold)
{
    buildReport(5);
    struct Case
    {
        const char *from;
        const char *to;
        int copies;
        QList<QStringList> printed;
    };
    // Traced through the cases: 4 to 9 stops at page 5, the last; 4 to 2 prints nothing; 0 to 3
    // prints the whole report and is the only case that makes it again.
    const QList<Case> cases = {
        { "2", "3", 1, pageList({ 2, 3 }) },
        { "4", "4", 3, pageList({ 4, 4, 4 }) },
        { "4", "9", 1, pageList({ 4, 5 }) }, // past the end: up to the last page
        { "4", "2", 2, {} }, // the first page after the last: nothing
        { "0", "3", 1, pageList({ 1, 2, 3, 4, 5 }) }, // a first page of 0 is the whole report
    };
    for (const Case &c : cases) {
        // The copier's prints are cleared each case so the check covers that case's print alone.
        copier->prints.clear();
        productions = afterPrints = 0;
        printWith(somePages(0, c.copies, c.from, c.to));
        EXPECT_EQ(copier->allPageTexts(), c.printed) << c.from << " to " << c.to;
        EXPECT_TRUE(temporaryPageFiles().isEmpty());
    }
    EXPECT_EQ(productions, 1); // only for the first page 0
    EXPECT_EQ(afterPrints, 1);
}

TEST_F(PreviewTest, AbortingThePrinterWindowPrintsNothingAndKeepsThePrinter)
{
    buildReport(2);
    // The receipt printer becomes the system default, which the preview offers first.
    printers.setDefaultIndex(1);
    preview([&](TfrmNetScapePreview &window) {
        EXPECT_EQ(window.printerIndex(), 1); // the system's default printer first
        runner.expectDialog(str("TfrmSelectPrinter"), [](QDialog &dialog) {
            auto &select = dynamic_cast<TfrmSelectPrinter &>(dialog);
            EXPECT_EQ(select.cbPrinters->currentIndex(), 1);
            select.cbPrinters->setCurrentIndex(0);
            // BitBtn2 aborts, so the printer picked in the window before aborting is not kept.
            select.BitBtn2->click();
            return dialog.result();
        });
        window.btnPrint->click();
        EXPECT_EQ(window.printerIndex(), 1);
        EXPECT_TRUE(window.isVisible());
    });
    EXPECT_TRUE(copier->prints.isEmpty());
    EXPECT_TRUE(singleSheets->prints.isEmpty());
    EXPECT_EQ(productions, 0);
    EXPECT_EQ(afterPrints, 0);
}

TEST_F(PreviewTest, ThePrinterChosenIsOfferedAtTheNextPrint)
{
    buildReport(1);
    preview([&](TfrmNetScapePreview &window) {
        // The printer chosen here, index 1, must be what the printer window offers next time.
        choose(allPages(1, 1));
        window.btnPrint->click();
        EXPECT_EQ(window.printerIndex(), 1);
        runner.expectDialog(str("TfrmSelectPrinter"), [](QDialog &dialog) {
            auto &select = dynamic_cast<TfrmSelectPrinter &>(dialog);
            EXPECT_EQ(select.cbPrinters->currentIndex(), 1);
            select.BitBtn1->click();
            return dialog.result();
        });
        window.btnPrint->click(); // and the user may print again
    });
    EXPECT_EQ(singleSheets->prints.size(), 2);
    EXPECT_EQ(afterPrints, 2);
}

TEST_F(PreviewTest, AnEmptyFirstPageBoxShowsTheErrorAndPrintsNothing)
{
    // the printer window stays open for the range to be put right; left so, it prints nothing
    buildReport(3);
    printWith(somePages(0, 1, "", "2"));
    EXPECT_EQ(runner.messageTexts(), QStringList { str("'' is not a valid integer value") });
    EXPECT_TRUE(copier->allPageTexts().isEmpty());
    EXPECT_EQ(afterPrints, 0);
}

TEST_F(PreviewTest, APrintingErrorIsShownAndThePreviewStays)
{
    buildReport(3);
    // Every print on the copier fails with this text, so both the whole print and the range print
    // show it as an error.
    copier->failure = str("The printer \"Office laser\" cannot print now.");
    preview([&](TfrmNetScapePreview &window) {
        choose(allPages(0, 1));
        window.btnPrint->click();
        choose(somePages(0, 2, "1", "2"));
        window.btnPrint->click();
        EXPECT_TRUE(window.isVisible());
    });
    EXPECT_EQ(runner.messageTexts(), QStringList(2, copier->failure));
    EXPECT_EQ(runner.messages.value(0).kind, ui::MessageKind::Error);
    EXPECT_EQ(afterPrints, 0); // the document never reached the printer
    EXPECT_TRUE(temporaryPageFiles().isEmpty());
}

TEST_F(PreviewTest, WithoutPrintersNothingPrints)
{
    buildReport(2);
    // No printer list is given, so the printer window's list is empty and pressing OK prints
    // nothing and shows no message.
    TfrmNetScapePreview window(runner, nullptr, &report, pages);
    runner.expectDialog(str("TfrmNetScapePreview"), [&](QDialog &dialog) {
        // Queued from inside the preview's handler, before the click that opens the printer
        // window.
        runner.expectDialog(str("TfrmSelectPrinter"), [](QDialog &select) {
            EXPECT_EQ(dynamic_cast<TfrmSelectPrinter &>(select).cbPrinters->count(), 0);
            dynamic_cast<TfrmSelectPrinter &>(select).BitBtn1->click();
            return select.result();
        });
        window.btnPrint->click();
        return dialog.result();
    });
    window.showModal();
    EXPECT_EQ(productions, 0);
    EXPECT_EQ(afterPrints, 0);
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(PreviewTest, TheRegisteredPreviewShowsAReportAndIsReleased)
{
    buildReport(3);
    TQRMDIPreviewInterface previewInterface(runner, &printers);
    // report.preview() shows through the registered preview; the registration is cleared right
    // after so later tests do not find it.
    reports::registerPreviewInterface(&previewInterface);
    QPointer<QDialog> shown;
    runner.expectDialog(str("TfrmNetScapePreview"), [&](QDialog &dialog) {
        shown = &dialog;
        auto &window = dynamic_cast<TfrmNetScapePreview &>(dialog);
        EXPECT_EQ(window.windowTitle(), str("Preview - 3 pages"));
        EXPECT_EQ(window.QRPreview1->pages().pages.value(2).textLines(),
                  QStringList { str("Page 3") });
        window.btnClose->click();
        return dialog.result();
    });
    report.preview();
    reports::registerPreviewInterface(nullptr);
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.dialogsRun, QStringList { str("TfrmNetScapePreview") });
    // The guarded pointer is null, so the window was deleted once closed.
    EXPECT_TRUE(shown.isNull()); // released when closed
    // a preview closed without printing runs nothing
    EXPECT_EQ(productions, 1); // the preview's own
    EXPECT_EQ(afterPrints, 0);
    EXPECT_TRUE(copier->prints.isEmpty());
    EXPECT_TRUE(singleSheets->prints.isEmpty());
}

TEST_F(PreviewTest, PrintingAllOnThePdfPrinterWritesOneFile)
{
    buildReport(2);
    // The PDF printer writes into a Printouts subfolder and, added third, is index 2.
    auto pdf = std::make_unique<ui::PdfPrinter>(temp.file(str("Printouts")));
    ui::PdfPrinter *pdfPrinter = pdf.get();
    printers.add(std::move(pdf));
    printWith(allPages(2, 2));
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    const QFileInfo written(pdfPrinter->lastFile());
    EXPECT_TRUE(written.isFile());
    // The file written is named after the report's title followed by a space.
    EXPECT_TRUE(written.fileName().startsWith(str("Sales list ")))
        << written.fileName().toStdString();
    EXPECT_EQ(QDir(temp.file(str("Printouts"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(productions, 1);
    EXPECT_EQ(afterPrints, 1);
}

TEST_F(PreviewTest, AReportThatCancelsItselfWhenPrintedSendsNothing)
{
    buildReport(2);
    // the report's own handler decides against printing this time
    report.beforePrint = [this](reports::Report &, bool &printReport) {
        ++productions;
        printReport = false;
    };
    printWith(allPages(1, 2));
    EXPECT_EQ(productions, 2); // asked once per copy
    EXPECT_TRUE(singleSheets->prints.isEmpty());
    EXPECT_EQ(afterPrints, 0);
}
