/*
 * Checks that a banded report turns a table's rows into pages of positioned text, line, rectangle
 * and image items, all measured in page millimetres. A fixture creates a table in a temporary
 * folder and builds one report over it with title, page header, column header, detail, summary and
 * footer bands. It also keeps pointers to the detail band, its data text and the summary band, so
 * tests can change them before calling produce(). Each test then reads the produced Pages: the
 * texts in band order, and the boxes of chosen texts. Further tests cover band handlers,
 * sub-detail tables, global display formats, paper sizes, the globally registered preview
 * interface and text measurement.
 */
#include "platform/reports/Report.h"
#include "platform/reports/PageRenderer.h"

#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace reports;
using namespace Qt::StringLiterals;

namespace {

// Builds a field definition of the given name, type and size; the two trailing values are false
// and 0 for every field these tests create.
db::FieldDef field(const QString &name, db::FieldType type, int size = 0)
{
    return db::FieldDef { name, type, size, false, 0 };
}

// The box of the first text on the page that reads exactly so; a failed test when there is none.
QRectF boxOf(const Page &page, const QString &text)
{
    const TextItem *item = page.findText(text);
    // EXPECT_NE rather than ASSERT keeps the test running, so a missing text yields an empty box
    // and the caller's own checks then report the mismatch as well.
    EXPECT_NE(item, nullptr) << text.toStdString();
    return item ? item->rect : QRectF();
}

// Collects the page items holding alternative T, in the order the page stores them, so a test can
// compare all lines, rectangles or images at once.
template<typename T> QList<T> itemsOf(const Page &page)
{
    QList<T> result;
    for (const PageItem &item : page.items)
        if (const auto *found = std::get_if<T>(&item))
            result.append(*found);
    return result;
}

QStringList rowsOn(const Page &page)
{
    // Keeps only texts that are exactly "Row" and a number, dropping labels, page numbers and any
    // longer description, so a page's detail rows can be counted and compared.
    return page.textLines().filter(QRegularExpression(u"^Row \\d+$"_s));
}

// The report the tests start from, on A4 with margins 25 left, 10 top, 10 right, 15 bottom, so
// bands are 175 wide and the footer (15 high) stands from 267 to 282:
//   title 20 ("Title"), page header 10 ("Header", not on page 1), column header 7 ("Item"),
//   detail 6 (the row's description), summary 12 ("Total"), footer 15 ("Footer", "Page n").
// Page 1 takes 38 rows (from 37), later pages 40 (from 27 to exactly 267).
class ReportTest : public ::testing::Test
{
protected:
    // Each test gets a fresh table in its own temporary folder, so rows never carry over between
    // tests; the table is open before the report is built over it.
    void SetUp() override
    {
        db::TableStructure structure;
        structure.fields
            = { field(u"Item"_s, db::FieldType::Integer),
                field(u"Description"_s, db::FieldType::Text, 200),
                field(u"Price"_s, db::FieldType::Currency), field(u"Sold"_s, db::FieldType::Date) };
        db::TableMaintenance::createTable(session, folder.path(), u"Rows"_s, structure);
        rows.setDatabaseName(folder.path());
        rows.setTableName(u"Rows"_s);
        rows.open();
        buildReport(report);
    }

    // Also used on local reports: each call points detail, description and summary at the bands
    // and control of the report it builds, so after a call those pointers refer to r, not to the
    // fixture's report.
    void buildReport(Report &r)
    {
        r.title = u"Test report"_s;
        r.page.margins = QMarginsF(25, 10, 10, 15);
        // With this off, page 1 starts with the title; from page 2 the 10 high page header at 10
        // puts the column header at 20 instead of 30.
        r.printHeaderOnFirstPage = false;
        r.dataset = &rows;
        r.addBand(BandType::Title, u"Title"_s, 20)
            .add<Label>(u"lbTitle"_s, QRectF(0, 0, 50, 6), u"Title"_s);
        r.addBand(BandType::PageHeader, u"PageHeader"_s, 10)
            .add<Label>(u"lbHeader"_s, QRectF(0, 2, 50, 5), u"Header"_s);
        r.addBand(BandType::ColumnHeader, u"ColumnHeader"_s, 7)
            .add<Label>(u"lbItem"_s, QRectF(0, 1, 30, 5), u"Item"_s);
        detail = &r.addBand(BandType::Detail, u"Detail"_s, 6);
        // The data text is 60 wide and as high as the 6 high detail band, at x 10, so each row's
        // text starts at 25 + 10 = 35 on the page.
        description = detail->add<DataText>(u"Description"_s, QRectF(10, 0, 60, 6), &rows,
                                            u"Description"_s);
        summary = &r.addBand(BandType::Summary, u"Summary"_s, 12);
        summary->add<Label>(u"lbTotal"_s, QRectF(0, 2, 30, 5), u"Total"_s);
        Band &footer = r.addBand(BandType::PageFooter, u"Footer"_s, 15);
        footer.add<Label>(u"lbFooter"_s, QRectF(0, 2, 50, 5), u"Footer"_s);
        // Band x 150 plus the left margin of 25 puts the page number at 175; its text is the
        // prefix followed by the page's number, for example "Page 2".
        footer.add<PageNumber>(u"PageNo"_s, QRectF(150, 2, 24, 5))->prefix = u"Page "_s;
    }

    void addRow(int item, const QString &text)
    {
        rows.append();
        rows.fieldByName(u"Item"_s).setAsInteger(item);
        rows.fieldByName(u"Description"_s).setAsString(text);
        rows.post();
    }

    // Rows are numbered from first and each is described as "Row n", which is the form rowsOn
    // picks out.
    void addRows(int count, int first = 1)
    {
        session.startTransaction(); // one write to disk, not one a row
        for (int i = first; i < first + count; ++i)
            addRow(i, u"Row %1"_s.arg(i));
        session.commit();
    }

    // Declared in this order because members are destroyed in reverse: the report goes first, then
    // the table and the session, and the temporary folder is removed last.
    TempFolder folder;
    db::Session session { u"sReports"_s };
    // Takes the session in its constructor, so it has to be declared after it.
    db::Table rows { session };
    Report report { u"qrTest"_s };
    // Point into the report last passed to buildReport; null until SetUp runs.
    Band *detail = nullptr;
    Band *summary = nullptr;
    DataText *description = nullptr;
};

} // namespace

TEST_F(ReportTest, BandsStackFromTheTopMarginAndTheFooterStandsOnTheBottomMargin)
{
    addRows(3);
    const Pages pages = report.produce();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.title, u"Test report"_s);
    const Page &page = pages.pages[0];
    EXPECT_EQ(page.size, QSizeF(210, 297));
    // Texts come in band order; "Header" is absent because the page header is off on page 1.
    EXPECT_EQ(page.textLines(),
              QStringList({ u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Total"_s,
                            u"Footer"_s, u"Page 1"_s }));

    // Worked positions: the title at the top-left margin (25, 10); the column header label at 10 +
    // 20 + 1 = 31; row n at 37 + 6(n - 1) with x 35; the summary label at 37 + 3 * 6 + 2 = 57; the
    // footer labels at 267 + 2 = 269, however few rows there are.
    const struct
    {
        QString text;
        QPointF topLeft;
    } places[] = {
        { u"Title"_s, { 25, 10 } },    { u"Item"_s, { 25, 31 } },  { u"Row 1"_s, { 35, 37 } },
        { u"Row 3"_s, { 35, 49 } },    { u"Total"_s, { 25, 57 } }, { u"Footer"_s, { 25, 269 } },
        { u"Page 1"_s, { 175, 269 } },
    };
    for (const auto &place : places) {
        const QRectF box = boxOf(page, place.text);
        EXPECT_NEAR(box.left(), place.topLeft.x(), 1e-9) << place.text.toStdString();
        EXPECT_NEAR(box.top(), place.topLeft.y(), 1e-9) << place.text.toStdString();
    }
    // A data text keeps its own 60 x 6 box rather than taking the band's 175 width.
    EXPECT_EQ(boxOf(page, u"Row 1"_s).size(), QSizeF(60, 6));
}

TEST_F(ReportTest, PageBreaksRepeatTheHeadersFromPageTwoAndKeepTheFooterOnEveryPage)
{
    addRows(78); // the last row ends exactly at the footer of page 2, so the summary starts page 3
    const Pages pages = report.produce();
    ASSERT_EQ(pages.count(), 3);

    // Page 1 fits 38 rows, the last at 37 + 37 * 6 = 259; page 2 fits 40, the last at 27 + 39 * 6
    // = 261 ending at 267; the 12 high summary no longer fits there, so page 3 holds only headers,
    // summary and footer.
    const struct
    {
        QStringList head; // the page's first texts
        QString firstRow;
        QString lastRow;
        double lastRowTop;
    } expected[] = {
        { { u"Title"_s, u"Item"_s, u"Row 1"_s }, u"Row 1"_s, u"Row 38"_s, 37 + 37 * 6 },
        { { u"Header"_s, u"Item"_s, u"Row 39"_s }, u"Row 39"_s, u"Row 78"_s, 27 + 39 * 6 },
        { { u"Header"_s, u"Item"_s, u"Total"_s, u"Footer"_s, u"Page 3"_s }, {}, {}, 0 },
    };
    for (int i = 0; i < pages.count(); ++i) {
        SCOPED_TRACE(i + 1);
        const Page &page = pages.pages[i];
        const auto &want = expected[i];
        EXPECT_EQ(page.textLines().mid(0, want.head.size()), want.head);
        const QStringList rowTexts = rowsOn(page);
        EXPECT_EQ(rowTexts.value(0), want.firstRow);
        EXPECT_EQ(rowTexts.isEmpty() ? QString() : rowTexts.last(), want.lastRow);
        if (!want.lastRow.isEmpty()) {
            EXPECT_NEAR(boxOf(page, want.lastRow).top(), want.lastRowTop, 1e-9);
        }
        // The column header repeats once on every page, the title shows only on page 1 and the
        // summary only on the last page.
        EXPECT_EQ(page.textLines().count(u"Item"_s), 1);
        EXPECT_EQ(page.textLines().count(u"Title"_s), i == 0 ? 1 : 0);
        EXPECT_EQ(page.textLines().count(u"Total"_s), i == 2 ? 1 : 0);
        EXPECT_NEAR(boxOf(page, u"Footer"_s).top(), 269, 1e-9);
        EXPECT_EQ(boxOf(page, u"Page %1"_s.arg(i + 1)).topLeft(), QPointF(175, 269));
    }
    // Page 2's header label sits at 10 + 2 and its column header label at 10 + 10 + 1; page 3's
    // summary label at 27 + 2.
    EXPECT_NEAR(boxOf(pages.pages[1], u"Header"_s).top(), 12, 1e-9);
    EXPECT_NEAR(boxOf(pages.pages[1], u"Item"_s).top(), 21, 1e-9);
    EXPECT_NEAR(boxOf(pages.pages[2], u"Total"_s).top(), 29, 1e-9);
}

TEST_F(ReportTest, SwitchedOffAndCancelledPartsLeaveNoTraceAndTheRestCloseUp)
{
    // Each case builds its own Report, so a change made for one case cannot carry into the next;
    // all share the three rows added once below.
    const struct
    {
        const char *what;
        std::function<void(Report &)> change;
        QStringList texts;
        double row1Top;
    } cases[] = {
        { "label switched off",
          [](Report &r) { r.find<Label>(u"lbTotal"_s)->enabled = false; },
          { u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Footer"_s, u"Page 1"_s },
          37 },
        { "column header band switched off",
          [](Report &r) { r.band(u"ColumnHeader"_s)->enabled = false; },
          { u"Title"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Total"_s, u"Footer"_s, u"Page 1"_s },
          30 },
        { "title band switched off",
          [](Report &r) { r.band(u"Title"_s)->enabled = false; },
          { u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Total"_s, u"Footer"_s, u"Page 1"_s },
          17 },
        { "detail cancelled for row 2",
          [](Report &r) {
              // The handler reads the dataset's current record, which is the row about to print,
              // and cancels only the band for item 2.
              r.band(u"Detail"_s)->beforePrint = [&r](Band &, bool &print) {
                  print = r.dataset->fieldByName(u"Item"_s).asInteger() != 2;
              };
          },
          { u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 3"_s, u"Total"_s, u"Footer"_s, u"Page 1"_s },
          37 },
        { "footer cancelled",
          [](Report &r) {
              // Cancelling the footer removes both its texts on this page, the page number
              // included.
              r.band(u"Footer"_s)->beforePrint = [](Band &, bool &print) { print = false; };
          },
          { u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Total"_s },
          37 },
        { "summary handler changes its label",
          [](Report &r) {
              // The handler runs before the band is placed, so the caption it sets is the one
              // printed.
              r.band(u"Summary"_s)->beforePrint
                  = [](Band &band, bool &) { band.find<Label>(u"lbTotal"_s)->caption = u"Sum"_s; };
          },
          { u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Sum"_s, u"Footer"_s,
            u"Page 1"_s },
          37 },
        { "page header also on page 1",
          [](Report &r) { r.printHeaderOnFirstPage = true; },
          { u"Header"_s, u"Title"_s, u"Item"_s, u"Row 1"_s, u"Row 2"_s, u"Row 3"_s, u"Total"_s,
            u"Footer"_s, u"Page 1"_s },
          47 },
    };
    addRows(3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Report r;
        buildReport(r);
        c.change(r);
        const Pages pages = r.produce();
        ASSERT_EQ(pages.count(), 1);
        EXPECT_EQ(pages.pages[0].textLines(), c.texts);
        // Row 1 moves with the bands above it: 37 normally, 30 without the 7 high column header,
        // 17 without the 20 high title, and 47 with the 10 high page header added on page 1.
        EXPECT_NEAR(boxOf(pages.pages[0], u"Row 1"_s).top(), c.row1Top, 1e-9);
    }
}

TEST_F(ReportTest, ForcedNewPagesNeverLeaveAPageWithOnlyHeaders)
{
    const struct
    {
        const char *what;
        std::function<bool(int item)> newPageBefore;
        int rowCount;
        QList<QStringList> rowsPerPage;
    } cases[] = {
        { "every fourth row",
          [](int item) { return item % 4 == 0; },
          9,
          { { u"Row 1"_s, u"Row 2"_s, u"Row 3"_s },
            { u"Row 4"_s, u"Row 5"_s, u"Row 6"_s, u"Row 7"_s },
            { u"Row 8"_s, u"Row 9"_s } } },
        { "every row",
          [](int) { return true; },
          3,
          { { u"Row 1"_s }, { u"Row 2"_s }, { u"Row 3"_s } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied and refreshed between cases, so each case counts only its own rows.
        rows.emptyTable();
        rows.refresh();
        addRows(c.rowCount);
        // forceNewPage is set in the handler, before the band is placed, so it decides whether
        // that row starts a new page; c is captured by reference and outlives produce().
        detail->beforePrint = [this, &c](Band &band, bool &) {
            band.forceNewPage = c.newPageBefore(int(rows.fieldByName(u"Item"_s).asInteger()));
        };
        const Pages pages = report.produce();
        // In the every-row case row 1 also asks for a new page, yet it stays on page 1: a break
        // before any detail has printed is not taken, so 3 rows give 3 pages, not 4.
        ASSERT_EQ(pages.count(), c.rowsPerPage.size());
        for (int i = 0; i < pages.count(); ++i)
            EXPECT_EQ(rowsOn(pages.pages[i]), c.rowsPerPage[i]) << "page " << i + 1;
        // A forced break repeats both headers, so the first row of page 2 starts at 27, as after
        // an ordinary break.
        EXPECT_NEAR(boxOf(pages.pages[1], rowsOn(pages.pages[1]).value(0)).top(), 27, 1e-9);
    }
}

TEST_F(ReportTest, ASummaryAlignedToTheBottomStandsJustAboveTheFooter)
{
    addRows(3);
    summary->alignToBottom = true;
    const Pages pages = report.produce();
    ASSERT_EQ(pages.count(), 1);
    // The 12 high summary ends at the footer's top 267, so it starts at 255 and its label, 2
    // lower, at 257.
    EXPECT_NEAR(boxOf(pages.pages[0], u"Total"_s).top(), 267 - 12 + 2, 1e-9);
}

TEST_F(ReportTest, WrappedTextsAndMemosGrowTheirBandsAndPushWhatFollows)
{
    const QString longText
        = u"A description long enough to wrap onto several lines of its narrow box"_s;
    addRow(1, u"Row 1"_s);
    addRow(2, longText);
    addRow(3, u"Row 3"_s);
    description->wordWrap = true;
    description->geometry
        = QRectF(10, 0, 30, 6); // as high as its band: the band grows as the text does
    // The memo lies 6 down in the summary band, under its label, and starts with no lines.
    Memo *memo = summary->add<Memo>(u"QRMemo1"_s, QRectF(0, 6, 100, 5));
    memo->alignment = Qt::AlignHCenter | Qt::AlignTop;

    const Pages short_ = report.produce();
    ASSERT_EQ(short_.count(), 1);
    const Page &page = short_.pages[0];
    const TextItem *wrapped = page.findText(longText);
    ASSERT_NE(wrapped, nullptr);
    // The height of one unwrapped line, used to count lines in the wrapped text and in the memo.
    const double lineHeight = textSize(u"Row"_s, description->font).height();
    EXPECT_NEAR(wrapped->rect.height(), textSize(longText, description->font, 30).height(), 1e-9);
    // At width 30 the long description takes at least three lines.
    EXPECT_GE(wrapped->rect.height(), 3 * lineHeight - 1e-9);
    EXPECT_EQ(wrapped->rect.width(), 30);
    EXPECT_TRUE(wrapped->flags & Qt::TextWordWrap);
    // Row 3 begins where the wrapped text ends, so the detail band grew by exactly the extra text
    // height.
    EXPECT_NEAR(boxOf(page, u"Row 3"_s).top(), wrapped->rect.bottom(), 1e-9);
    // The summary band follows row 3's band directly, its label 2 lower.
    EXPECT_NEAR(boxOf(page, u"Total"_s).top(), boxOf(page, u"Row 3"_s).bottom() + 2, 1e-9);
    EXPECT_EQ(page.textLines().filter(u"Memo line"_s),
              QStringList()); // an empty memo prints nothing

    // A memo of 40 lines after 30 more rows no longer fits page 1: the summary moves to page 2.
    addRows(30, 4);
    for (int i = 1; i <= 40; ++i)
        memo->lines << u"Memo line %1"_s.arg(i);
    const Pages long_ = report.produce();
    ASSERT_EQ(long_.count(), 2);
    EXPECT_EQ(long_.pages[0].findText(u"Total"_s), nullptr);
    // Page 1 still holds rows 1 to 33; only the stretched summary moves to the next page.
    EXPECT_EQ(rowsOn(long_.pages[0]).last(), u"Row 33"_s);
    const Page &second = long_.pages[1];
    const QString memoText = memo->lines.join(u'\n');
    EXPECT_EQ(
        second.textLines(),
        QStringList({ u"Header"_s, u"Item"_s, u"Total"_s, memoText, u"Footer"_s, u"Page 2"_s }));
    const QRectF memoBox = boxOf(second, memoText);
    // On page 2 the summary starts at 27 and the memo 6 below it; the memo's height follows its 40
    // lines, not its 5 high box.
    EXPECT_NEAR(memoBox.top(), 27 + 6, 1e-9);
    EXPECT_NEAR(memoBox.height(), 40 * lineHeight, 1e-6);
    EXPECT_EQ(memoBox.width(), 100);
    EXPECT_NEAR(boxOf(second, u"Footer"_s).top(), 269, 1e-9);

    // Without auto stretch the memo keeps its box and the summary fits where it did not.
    memo->autoStretch = false;
    const Pages kept = report.produce();
    // With its 5 high box the summary keeps its 12 height and fits after row 33 on page 1.
    EXPECT_EQ(kept.count(), 1);
}

TEST_F(ReportTest, SubDetailRowsPrintUnderTheirMasterRows)
{
    db::TableStructure heads;
    heads.fields = { field(u"ID"_s, db::FieldType::AutoInc),
                     field(u"Invoice no"_s, db::FieldType::Text, 15) };
    db::TableStructure lines;
    lines.fields
        = { field(u"ID"_s, db::FieldType::Integer), field(u"Text"_s, db::FieldType::Text, 50) };
    lines.indexes = { db::IndexDef { u"ID"_s, { u"ID"_s }, false, false } };
    db::TableMaintenance::createTable(session, folder.path(), u"Heads"_s, heads);
    db::TableMaintenance::createTable(session, folder.path(), u"Lines"_s, lines);
    db::Table head(session);
    head.setDatabaseName(folder.path());
    head.setTableName(u"Heads"_s);
    head.open();
    db::Table line(session);
    line.setDatabaseName(folder.path());
    line.setTableName(u"Lines"_s);
    line.setIndexName(u"ID"_s);
    // The line table follows the current head row through its ID index; lines appended while a
    // head is current belong to it, though their ID is never set here.
    line.setMasterSource(&head, { u"ID"_s });
    line.open();
    const struct
    {
        QString invoice;
        int lineCount;
    } invoices[] = { { u"A1"_s, 2 }, { u"A2"_s, 0 }, { u"A3"_s, 1 } };
    for (const auto &invoice : invoices) {
        head.append();
        head.fieldByName(u"Invoice no"_s).setAsString(invoice.invoice);
        head.post();
        for (int i = 1; i <= invoice.lineCount; ++i) {
            line.append();
            line.fieldByName(u"Text"_s).setAsString(u"%1 line %2"_s.arg(invoice.invoice).arg(i));
            line.post();
        }
    }

    // A report with default page settings; the expected positions below show its bands start 10
    // from the top and 10 from the left.
    Report r;
    r.dataset = &head;
    r.addBand(BandType::Detail, u"Head"_s, 6)
        .add<DataText>(u"No"_s, QRectF(0, 0, 30, 5), &head, u"Invoice no"_s);
    Band &sub = r.addBand(BandType::SubDetail, u"Lines"_s, 5);
    sub.dataset = &line;
    sub.add<DataText>(u"Text"_s, QRectF(10, 0, 60, 5), &line, u"Text"_s);
    const Pages pages = r.produce();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(
        pages.pages[0].textLines(),
        QStringList({ u"A1"_s, u"A1 line 1"_s, u"A1 line 2"_s, u"A2"_s, u"A3"_s, u"A3 line 1"_s }));
    // A2 follows A1's 6 high band and two 5 high line bands: 10 + 6 + 5 + 5 = 26.
    EXPECT_NEAR(boxOf(pages.pages[0], u"A2"_s).top(), 10 + 6 + 5 + 5, 1e-9);
    // Band x 10 plus the left margin of 10.
    EXPECT_NEAR(boxOf(pages.pages[0], u"A3 line 1"_s).left(), 20, 1e-9);

    // Asked to print when empty, the band prints once under the head without lines: its data
    // text prints nothing, its frame does, and the next head moves down by the band's height.
    sub.printIfEmpty = true;
    sub.frame.bottom = true;
    const Page withEmpty = r.produce().pages[0];
    EXPECT_EQ(
        withEmpty.textLines(),
        QStringList({ u"A1"_s, u"A1 line 1"_s, u"A1 line 2"_s, u"A2"_s, u"A3"_s, u"A3 line 1"_s }));
    // A2's empty sub-detail band now takes 5 more, so A3 sits at 26 + 6 + 5 = 37.
    EXPECT_NEAR(boxOf(withEmpty, u"A3"_s).top(), 10 + 6 + 5 + 5 + 6 + 5, 1e-9);
    EXPECT_EQ(itemsOf<LineItem>(withEmpty).size(),
              4); // two lines of A1, the empty one of A2, one of A3
    sub.frame.bottom = false;
    // Reset, so the switched-off case below differs from the first only by enabled.
    sub.printIfEmpty = false;

    // A sub-detail band that is switched off walks nothing.
    sub.enabled = false;
    EXPECT_EQ(r.produce().pages[0].textLines(), QStringList({ u"A1"_s, u"A2"_s, u"A3"_s }));
}

TEST_F(ReportTest, AReportWithoutRecordsStillPrintsTitleHeadersSummaryAndFooter)
{
    // A missing dataset and an empty table both count as no records.
    for (db::Dataset *dataset :
         { static_cast<db::Dataset *>(nullptr), static_cast<db::Dataset *>(&rows) }) {
        SCOPED_TRACE(dataset ? "empty table" : "no dataset");
        report.dataset = dataset;
        int detailRuns = 0;
        detail->beforePrint = [&detailRuns](Band &, bool &) { ++detailRuns; };
        const Pages pages = report.produce();
        ASSERT_EQ(pages.count(), 1);
        EXPECT_EQ(pages.pages[0].textLines(),
                  QStringList({ u"Title"_s, u"Item"_s, u"Total"_s, u"Footer"_s, u"Page 1"_s }));
        // With no detail bands the summary follows the column header at 37, its label 2 lower.
        EXPECT_NEAR(boxOf(pages.pages[0], u"Total"_s).top(), 37 + 2, 1e-9);
        // The detail handler never runs when there is no record.
        EXPECT_EQ(detailRuns, 0);
    }
}

TEST_F(ReportTest, HandlersAndPageNumbersSeeThePageBeingProduced)
{
    addRows(78);
    // A page number inside the detail band shows the page on which each row prints.
    detail->add<PageNumber>(u"RowPage"_s, QRectF(100, 0, 20, 5))->prefix = u"on page "_s;
    QList<int> detailPages;
    detail->beforePrint
        = [this, &detailPages](Band &, bool &) { detailPages << report.currentPage(); };
    QList<int> headerPages;
    report.band(u"PageHeader"_s)->beforePrint
        = [this, &headerPages](Band &, bool &) { headerPages << report.currentPage(); };
    QList<int> footerPages;
    report.band(u"Footer"_s)->beforePrint
        = [this, &footerPages](Band &, bool &) { footerPages << report.currentPage(); };

    const Pages pages = report.produce();
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.pages[0].textLines().count(u"on page 1"_s), 38);
    EXPECT_EQ(pages.pages[1].textLines().count(u"on page 2"_s), 40);
    // A band's handler runs before the band is placed: row 39 still sees page 1, which it leaves.
    ASSERT_EQ(detailPages.size(), 78);
    // Rows 1 to 39 run their handler on page 1, row 39 included though it prints on page 2; rows
    // 40 to 78 run theirs on page 2.
    EXPECT_EQ(detailPages.count(1), 39);
    EXPECT_EQ(detailPages.count(2), 39);
    // The page header handler runs once per page from page 2, as the header is off on page 1; the
    // footer's runs once on every page.
    EXPECT_EQ(headerPages, QList<int>({ 2, 3 }));
    EXPECT_EQ(footerPages, QList<int>({ 1, 2, 3 }));
}

TEST_F(ReportTest, TheReportsBeforePrintRunsFirstAndMayCancel)
{
    addRows(3);
    QStringList events;
    detail->beforePrint = [&events](Band &, bool &) { events << u"detail"_s; };
    // The report's handler runs before any band, so a caption it sets shows in the title.
    report.beforePrint = [&events](Report &r, bool &) {
        events << u"report"_s;
        r.find<Label>(u"lbTitle"_s)->caption = u"Set at start"_s;
    };
    EXPECT_EQ(report.produce().pages[0].textLines().value(0), u"Set at start"_s);
    EXPECT_EQ(events.value(0), u"report"_s);
    EXPECT_EQ(events.count(u"detail"_s), 3);

    events.clear();
    // Setting print false cancels the whole run: no pages, and no band handler is called.
    report.beforePrint = [&events](Report &, bool &print) {
        events << u"report"_s;
        print = false;
    };
    const Pages cancelled = report.produce();
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(events, QStringList({ u"report"_s }));
}

TEST_F(ReportTest, DataTextsShowTheProgramsFormatsAndEmptyFieldsPrintNothing)
{
    // Display formats are global; the saved ones are put back straight after produce(), before any
    // assertion can end the test early and leave these for later tests.
    const DisplayFormats saved = displayFormats();
    DisplayFormats formats;
    formats.currency = [](db::Currency value) { return u"$ "_s + value.toText(2); };
    formats.date = [](const QDate &date) { return date.toString(u"dd/MM/yyyy"_s); };
    setDisplayFormats(formats);

    rows.append();
    rows.fieldByName(u"Item"_s).setAsInteger(7);
    rows.fieldByName(u"Price"_s).setAsCurrency(db::Currency::fromDouble(1234.5));
    rows.fieldByName(u"Sold"_s).setAsDate(QDate(2024, 3, 1));
    rows.post();
    rows.append();
    rows.fieldByName(u"Item"_s).setAsInteger(8);
    // Row 8 leaves Price and Sold unset, so its line shows only the item number.
    rows.post();
    detail->add<DataText>(u"Item"_s, QRectF(80, 0, 10, 5), &rows, u"Item"_s);
    detail->add<DataText>(u"Price"_s, QRectF(100, 0, 30, 5), &rows, u"Price"_s);
    detail->add<DataText>(u"Sold"_s, QRectF(140, 0, 30, 5), &rows, u"Sold"_s);
    // The system date prints today's date through the date format set above, after its prefix.
    report.band(u"Title"_s)->add<SystemDate>(u"Printed"_s, QRectF(100, 0, 50, 5))->prefix
        = u"Printed "_s;

    const Pages pages = report.produce();
    setDisplayFormats(saved);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.pages[0].textLines(),
              QStringList({ u"Title"_s, u"Printed "_s + formats.date(QDate::currentDate()),
                            u"Item"_s, u"7"_s, u"$ 1234.50"_s, u"01/03/2024"_s, u"8"_s, u"Total"_s,
                            u"Footer"_s, u"Page 1"_s }));
}

TEST_F(ReportTest, AutoSizedLabelsTakeTheWidthOfTheirTextFromTheirAnchoredEdge)
{
    Band &title = *report.band(u"Title"_s);
    Label *left = title.add<Label>(u"Left"_s, QRectF(60, 0, 100, 5), u"Left side"_s);
    left->autoSize = true;
    Label *right = title.add<Label>(u"Right"_s, QRectF(100, 8, 75, 5), u"Right side"_s);
    right->autoSize = true;
    right->alignment = Qt::AlignRight | Qt::AlignTop;
    Label *fixed = title.add<Label>(u"Fixed"_s, QRectF(60, 14, 100, 5), u"Fixed"_s);
    fixed->font.bold = true;

    const Page page = report.produce().pages[0];
    const double leftWidth = textSize(u"Left side"_s, left->font).width();
    const double rightWidth = textSize(u"Right side"_s, right->font).width();
    EXPECT_GT(leftWidth, 5);
    EXPECT_LT(leftWidth, 30);
    // The left-anchored label keeps its left edge at 25 + 60 = 85 and takes its text's width.
    EXPECT_EQ(boxOf(page, u"Left side"_s), QRectF(85, 10, leftWidth, 5));
    // Right-aligned, it keeps its right edge at 25 + 100 + 75 = 200 and its width runs leftwards
    // from there; its top is 10 + 8 = 18.
    EXPECT_EQ(boxOf(page, u"Right side"_s), QRectF(200 - rightWidth, 18, rightWidth, 5));
    EXPECT_EQ(page.findText(u"Right side"_s)->flags, int(Qt::AlignRight | Qt::AlignTop));
    // Without autoSize the label keeps its full 100 width.
    EXPECT_EQ(boxOf(page, u"Fixed"_s), QRectF(85, 24, 100, 5));
    EXPECT_TRUE(page.findText(u"Fixed"_s)->font.bold);
}

TEST_F(ReportTest, BandFramesColoursPicturesAndShapesBecomePageItems)
{
    Band &columns = *report.band(u"ColumnHeader"_s);
    columns.color = Qt::lightGray;
    columns.frame.top = columns.frame.left = columns.frame.right = true;
    Band &title = *report.band(u"Title"_s);
    QImage logo(4, 2, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    title.add<Picture>(u"Logga"_s, QRectF(1, 1, 50, 10))->image = logo;
    Picture *kept = title.add<Picture>(u"Kept"_s, QRectF(60, 0, 20, 20));
    kept->image = logo;
    kept->stretch = false;
    title.add<Picture>(u"Empty"_s, QRectF(90, 0, 20, 20));
    title.add<Shape>(u"Line"_s, QRectF(0, 18, 175, 2), Shape::Kind::HorizontalLine)->penWidth = 0.5;
    title.add<Shape>(u"Box"_s, QRectF(120, 0, 10, 8), Shape::Kind::Ellipse)->fill = Qt::blue;

    const Page page = report.produce().pages[0];
    // The stretched picture fills its box at (26, 11); the unstretched one is scaled to the 20
    // wide box keeping the image's 4:2 ratio, 20 x 10, and centred down to 15; the picture without
    // an image adds nothing.
    EXPECT_EQ(itemsOf<ImageItem>(page),
              QList<ImageItem>({ ImageItem { QRectF(26, 11, 50, 10), logo },
                                 ImageItem { QRectF(85, 15, 20, 10), logo } }));
    const QList<LineItem> lines = itemsOf<LineItem>(page);
    // First the 2 high line shape, drawn through its middle at 10 + 18 + 1 = 29 with its 0.5 pen;
    // then the column band's top, left and right frame lines at the default 0.25, from 30 to 37.
    EXPECT_EQ(lines,
              QList<LineItem>({ LineItem { { 25, 29 }, { 200, 29 }, 0.5, Qt::black },
                                LineItem { { 25, 30 }, { 200, 30 }, 0.25, Qt::black },
                                LineItem { { 25, 30 }, { 25, 37 }, 0.25, Qt::black },
                                LineItem { { 200, 30 }, { 200, 37 }, 0.25, Qt::black } }));
    // The ellipse, in the title band, comes before the column band's fill, which has no pen.
    EXPECT_EQ(
        itemsOf<RectItem>(page),
        QList<RectItem>(
            { RectItem { QRectF(145, 10, 10, 8), Qt::blue, Qt::black, 0.25, true },
              RectItem { QRectF(25, 30, 175, 7), Qt::lightGray, Qt::transparent, 0, false } }));
}

TEST_F(ReportTest, PageSetupGivesThePaperInMillimetres)
{
    const struct
    {
        QPageSize::PageSizeId paper;
        bool landscape;
        QSizeF size;
    } cases[] = {
        { QPageSize::A4, false, { 210, 297 } },
        { QPageSize::Letter, false, { 215.9, 279.4 } },
        { QPageSize::A4, true, { 297, 210 } },
    };
    for (const auto &c : cases) {
        PageSetup setup;
        setup.paper = c.paper;
        setup.landscape = c.landscape;
        // Letter is defined in inches, so its millimetres are compared within 0.05.
        EXPECT_NEAR(setup.paperSize().width(), c.size.width(), 0.05);
        EXPECT_NEAR(setup.paperSize().height(), c.size.height(), 0.05);
    }
    PageSetup custom;
    // A custom size is used as given, and landscape swaps it as it does for named papers.
    custom.customSize = QSizeF(210, 279.4);
    EXPECT_EQ(custom.paperSize(), QSizeF(210, 279.4));
    custom.landscape = true;
    EXPECT_EQ(custom.paperSize(), QSizeF(279.4, 210));

    addRows(1);
    report.page.paper = QPageSize::Letter;
    const Page page = report.produce().pages[0];
    // On Letter the footer band starts at 279.4 - 15 - 15, and its label 2 lower.
    EXPECT_NEAR(boxOf(page, u"Footer"_s).top(), 279.4 - 15 - 15 + 2, 0.05);
}

namespace {

// Records the report passed to show and its page count; -1 means show has not been called.
class RecordingPreview : public PreviewInterface
{
public:
    void show(Report &report, const Pages &pages) override
    {
        shownReport = &report;
        shownPages = pages.count();
    }
    Report *shownReport = nullptr;
    int shownPages = -1;
};

} // namespace

TEST_F(ReportTest, PreviewShowsTheProducedPagesThroughTheRegisteredInterface)
{
    addRows(50);
    int afterPrints = 0;
    report.afterPrint = [&afterPrints](Report &) { ++afterPrints; };
    int starts = 0;
    report.beforePrint = [&starts](Report &, bool &) { ++starts; };

    // The preview interface is global, so it is cleared before and after use to keep other tests
    // independent of this one.
    registerPreviewInterface(nullptr);
    try {
        report.preview();
        ADD_FAILURE() << "a preview without an interface must fail";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "No preview is registered");
    }
    // Failing for want of an interface happens before the report's beforePrint, so no run starts.
    EXPECT_EQ(starts, 0);

    RecordingPreview shown;
    registerPreviewInterface(&shown);
    report.preview();
    registerPreviewInterface(nullptr);
    EXPECT_EQ(shown.shownReport, &report);
    // 50 rows: 38 on page 1 and 12 on page 2.
    EXPECT_EQ(shown.shownPages, 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(afterPrints, 0); // a preview alone is no print

    // afterPrint runs only when called for explicitly.
    report.runAfterPrint();
    EXPECT_EQ(afterPrints, 1);
}

TEST(TextMeasure, TextsTakeRoomInProportionToTheirFontAndLines)
{
    const FontSpec font; // Arial 10
    FontSpec twice = font;
    twice.pointSize = 20;
    FontSpec bold = font;
    bold.bold = true;

    const QSizeF one = textSize(u"Invoice 1234"_s, font);
    // 10 points are 3.53 mm; a line is a little more
    EXPECT_GT(one.height(), 3.6);
    EXPECT_LT(one.height(), 4.6);
    EXPECT_GT(one.width(), 15);
    EXPECT_LT(one.width(), 30);
    // Doubling the point size doubles the width to within 1%.
    EXPECT_NEAR(textSize(u"Invoice 1234"_s, twice).width(), 2 * one.width(), 0.01 * one.width());
    EXPECT_GT(textSize(u"Invoice 1234"_s, bold).width(), one.width());
    // Empty text takes no room at all.
    EXPECT_EQ(textSize(QString(), font), QSizeF(0, 0));

    const QSizeF lines = textSize(u"Invoice 1234\nDue"_s, font);
    // Lines add their heights; the width is the widest line's.
    EXPECT_NEAR(lines.height(), 2 * one.height(), 1e-9);
    EXPECT_NEAR(lines.width(), one.width(), 1e-9);

    // Wrapping: at the width of the first words the last one goes to a line of its own.
    const double twoWords = textSize(u"Invoice 1234"_s, font).width();
    // 0.1 more than the first two words leaves no room for the third, which wraps to a second
    // line; at 100 all three fit on one.
    EXPECT_NEAR(textSize(u"Invoice 1234 due"_s, font, twoWords + 0.1).height(), 2 * one.height(),
                1e-9);
    EXPECT_NEAR(textSize(u"Invoice 1234 due"_s, font, 100).height(), one.height(), 1e-9);
    // a word longer than the width stays whole on its line
    EXPECT_NEAR(textSize(u"Invoice"_s, font, 2).height(), one.height(), 1e-9);
}
