/*
 * Tests the invoice list printout that the invoice register starts: the helper that wraps long
 * codes, the selected heads with their rows on the printed page, and the page setup. The fixture's
 * constructor registers a RecordingPreview, so printing hands the pages to it instead of showing
 * them, and the preview also records how many records the report's dataset held at that moment.
 * pick imitates Ctrl+clicks on the head grid to build a multi-selection. workingRows reads the
 * in-memory working tables afterwards, to check that printing left them empty.
 */
#include "ReceivablesFixture.h"

#include "DbGrid.h"
#include "GoldenPages.h"
#include "InvRegister.h"
#include "PageRenderer.h"
#include "Report.h"
#include "Session.h"
#include "TableMaintenance.h"
#include "qrInvList.h"

#include <QTest>

using receivables::TfmInvRegister;
using receivables::TfmqrInvList;

namespace {

// The preview: keeps the pages shown and what the working tables held meanwhile.
class RecordingPreview : public reports::PreviewInterface
{
public:
    // Each show call appends its pages, so an empty list means printing never reached the preview.
    QList<reports::Pages> shown;
    // Stays -1 until show runs, and is also -1 when the report has no dataset; otherwise it holds
    // the dataset's record count at the moment of showing, before the working tables are emptied.
    int headsWhileShown = -1;
    void show(reports::Report &report, const reports::Pages &pages) override
    {
        shown << pages;
        headsWhileShown = report.dataset ? report.dataset->recordCount() : -1;
    }
};

// Counts the rows of one table in the session's memory database; a table that does not exist
// counts as 0, so the check passes whether the table was dropped or emptied.
int workingRows(const QString &table)
{
    const QString memory = db::Session::memoryDatabaseName();
    if (!db::TableMaintenance::exists(memory, table))
        return 0;
    // A new Table is opened on each call, so the count reflects what the table holds now.
    db::Table t;
    t.setDatabaseName(memory);
    t.setTableName(table);
    t.open();
    return t.recordCount();
}

class InvListPrintTest : public ReceivablesTest
{
protected:
    InvListPrintTest()
    {
        context.Company.Name = QStringLiteral("Orvalen Trading Ltd");
        // Registered here and cleared in the destructor, so every print in a test reaches this
        // fixture's preview.
        reports::registerPreviewInterface(&preview);
    }
    ~InvListPrintTest() override
    {
        // The window is destroyed first, while the preview is still registered.
        window.reset();
        reports::registerPreviewInterface(nullptr);
    }

    TfmInvRegister &open()
    {
        // Assigning a new window destroys any earlier one.
        window = std::make_unique<TfmInvRegister>(context);
        window->show();
        return *window;
    }

    // Ctrl+click on the head grid's row showing this invoice number.
    void pick(const QString &invoiceNo)
    {
        db::Table &t = window->dbInvHead;
        // The head table's row index is used directly as the grid's model row when clicking.
        for (int row = 0; row < t.recordCount(); ++row) {
            if (t.rowValues(row).value(t.fieldIndex(QStringLiteral("Invoice no"))).toString()
                != invoiceNo)
                continue;
            ui::DbGrid &grid = *window->gdInvHead;
            // Holding Ctrl adds the row to the selection instead of replacing it; the click lands
            // on the centre of column 1.
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                              grid.visualRect(grid.model()->index(row, 1)).center());
            return;
        }
        // Reached only when no head has this number, which fails the test.
        FAIL() << "no head " << invoiceNo.toStdString();
    }

    RecordingPreview preview;
    std::unique_ptr<TfmInvRegister> window;
};

} // namespace

// Codes of ten characters or fewer come back unchanged; longer ones get a space after the tenth
// character, e.g. "ABCDEFGHIJK" (11 characters) becomes "ABCDEFGHIJ K". The empty code stays
// empty.
TEST_F(InvListPrintTest, CodesWrapAfterTheirTenthCharacter)
{
    const struct
    {
        const char *code;
        const char *printed;
    } cases[] = { { "", "" },
                  { "ABC", "ABC" },
                  { "ABCDEFGHIJ", "ABCDEFGHIJ" },
                  { "ABCDEFGHIJK", "ABCDEFGHIJ K" },
                  { "ABCDEFGHIJKLMN", "ABCDEFGHIJ KLMN" } };
    for (const auto &c : cases)
        EXPECT_EQ(TfmqrInvList::wrappableCode(QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.printed));
}

// A-100 has two rows, B-200 has none, and C-300 has one row but is never picked, so its absence
// shows that only the selection prints.
TEST_F(InvListPrintTest, PrintsTheSelectedHeadsWithTheirRowsAndEmptiesTheWorkingTables)
{
    Head a;
    a.invoiceNo = QStringLiteral("A-100");
    a.customer = QStringLiteral("Acme Ltd");
    a.total = QStringLiteral("125.5");
    const qint64 idA = addHead(a);
    addRow(idA, QStringLiteral("1"), QStringLiteral("ABCDEFGHIJKLMN"), QStringLiteral("Widgets"),
           QStringLiteral("100.5"));
    addRow(idA, QStringLiteral("2"), QStringLiteral("SHORTCODE1"), QStringLiteral("Bolts"),
           QStringLiteral("25"));
    Head b;
    b.invoiceNo = QStringLiteral("B-200");
    b.customer = QStringLiteral("Bare Head AB");
    b.invoiceDate = QDate(2026, 2, 28);
    addHead(b); // no rows: one empty row line under it, before the next head
    Head c;
    c.invoiceNo = QStringLiteral("C-300");
    c.customer = QStringLiteral("Not chosen");
    c.invoiceDate = QDate(2026, 3, 3);
    addRow(addHead(c), QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("Left out"));

    open();
    // nothing selected: nothing happens
    window->btnSkrivUtFakturaClick();
    EXPECT_TRUE(preview.shown.isEmpty());

    // B-200 is picked first, and the checks below expect it above A-100 on the page.
    pick(QStringLiteral("B-200"));
    pick(QStringLiteral("A-100"));
    ASSERT_EQ(window->gdInvHead->selectedBookmarks().size(), 2);
    window->btnSkrivUtFakturaClick();

    ASSERT_EQ(preview.shown.size(), 1);
    // The dataset held exactly the two picked heads while the pages were shown.
    EXPECT_EQ(preview.headsWhileShown, 2);
    const reports::Pages &pages = preview.shown.first();
    if (const QString folder = qEnvironmentVariable("ORVALEN_GRAB"); !folder.isEmpty())
        reports::writePdf(pages, QDir(folder).filePath(QStringLiteral("InvList.pdf")));
    // Both heads and their rows fit on one page.
    ASSERT_EQ(pages.count(), 1);
    const QStringList lines = pages.pages.first().textLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("From Invoice database")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Orvalen Trading Ltd")));
    // in the grid's order, each head followed by its rows; the code wraps
    const int bare = int(lines.indexOf(QStringLiteral("B-200")));
    const int acme = int(lines.indexOf(QStringLiteral("A-100")));
    ASSERT_GE(bare, 0);
    ASSERT_GT(acme, bare);
    EXPECT_GT(lines.indexOf(QStringLiteral("ABCDEFGHIJ KLMN")), acme);
    EXPECT_GT(lines.indexOf(QStringLiteral("SHORTCODE1")), acme);
    const reports::Page &page = pages.pages.first();
    // B-200 has no rows, so the next head starts after its head band (7.4 mm) plus one empty row
    // line (6.6 mm), 14.0 mm lower, within 0.01 mm.
    EXPECT_NEAR(page.findText(QStringLiteral("A-100"))->rect.top()
                    - page.findText(QStringLiteral("B-200"))->rect.top(),
                7.4 + 6.6, 0.01); // the head's band and its empty row line
    // the whole page as reviewed, the head without rows followed by its empty row line
    golden::expectMatchesGolden(
        pages, QStringLiteral("invoice-list"),
        { { QDate::currentDate().toString(Qt::ISODate), QStringLiteral("<today>") } });
    // The unpicked head and its row never reach the page.
    EXPECT_FALSE(lines.contains(QStringLiteral("C-300")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Left out")));

    // afterwards the working tables are empty and the selection is cleared
    EXPECT_EQ(workingRows(QStringLiteral("Printhead")), 0);
    EXPECT_EQ(workingRows(QStringLiteral("Printrow")), 0);
    EXPECT_TRUE(window->gdInvHead->selectedBookmarks().isEmpty());
}

TEST_F(InvListPrintTest, PageAndTitle)
{
    // The margins are set before the layout is built, because it reads them from the context.
    context.TopMargin = 12;
    context.BottomMargin = 18;
    TfmqrInvList layout(context);
    const reports::PageSetup &page = layout.report().page;
    EXPECT_FALSE(page.landscape);
    // Portrait 210 x 279.4 mm; QMarginsF runs left, top, right, bottom, so top 12 and bottom 18
    // come from the context and the sides are 15.
    EXPECT_EQ(page.paperSize(), QSizeF(210, 279.4));
    EXPECT_EQ(page.margins, QMarginsF(15, 12, 15, 18));
    EXPECT_EQ(layout.qrlbCompanyName->caption, QStringLiteral("Orvalen Trading Ltd"));
    EXPECT_TRUE(layout.Logga->image.isNull()); // no Logo.bmp in the data folder
}
