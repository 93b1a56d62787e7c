/*
 * Drives the invoice editor TfmInvoice through its row grid with key clicks and mouse clicks, as a
 * user would. It then checks the recomputed row prices and sums, the total, and the values that
 * are printed or saved. The base fixture supplies the window, the runner that records messages and
 * beeps and holds queued answers, the preview and the captured print values. Each test opens the
 * window, usually activates it so keys reach the focused widget, and starts a new invoice. Row
 * amounts are compared as four-decimal texts, and totals in ten-thousandths formatted for US
 * English.
 */
#include "InvoiceFixture.h"
#include "WindowPicture.h"

#include "DbGrid.h"
#include "MoneyText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Grid column indexes in display order. Discount lies between Unit and Sum, yet the Enter walk
// goes from Unit straight to Sum.
enum Column { Item, Code, Description, Qty, Price, Unit, Discount, Sum };

// A fixed locale, so expected totals do not depend on the machine's settings.
const QLocale US(QLocale::English, QLocale::UnitedStates);

// Formats an amount given in ten-thousandths, e.g. 75000 becomes the US text for 7.50.
QString money(std::int64_t tenThousandths)
{
    return sys::currencyText(db::Currency::fromScaled(tenThousandths), US);
}

// Sends the key to whichever widget has focus at that moment, so after a click it reaches the grid
// or the cell editor the click opened.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

// One key click per character, each sent to the widget focused at that moment.
void type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// Clicks the centre of the cell's rectangle on the viewport, where the grid receives mouse input.
void click(ui::DbGrid &grid, int row, int column)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(row, column)).center());
}

} // namespace

// Gives these tests their own suite name over the shared invoice fixture.
class InvoiceRowsTest : public InvoiceTest
{
};

// Each case starts an empty invoice, enters its rows and leaves the Item column so the editor
// recomputes. A tax row takes as its price the sum of the rows since the previous tax row, and as
// its sum that price times its rate. With the data below, 100 + 50 = 150 at 25% gives 37.5, then
// 10 at 12% gives 1.2, so the total is 198.7 = 1987000.
TEST_F(InvoiceRowsTest, RowSumsTaxRowsAndTheTotal)
{
    struct Case
    {
        const char *name;
        QList<RowValues> rows;
        QStringList prices; // after the recomputation, four decimals
        QStringList sums; // "" for an empty sum
        QString kind = QStringLiteral("Invoice");
        bool rounding = false;
        std::int64_t total = 0; // InvoiceTotal in ten-thousandths
        std::int64_t shown = 0; // the total field's amount
    };
    const RowValues tax25 {
        QStringLiteral("VAT"), 25, {}, QStringLiteral("Tax"), QStringLiteral("%")
    };
    // Sums round half to the even cent: 0.125 gives 0.12, 0.135 gives 0.14, and 3 × 0.335 = 1.005
    // gives 1.00. The total keeps four decimals while the field shows cents, so 0.05 + 0.0125 =
    // 0.0625 shows as 0.06. With Rounding on, the field rounds half to even to whole units: 10.50
    // shows 10.00 and 11.50 shows 12.00.
    const Case cases[] = {
        { "tax rows tax the rows since the previous one",
          { { QStringLiteral("A"), 1, QStringLiteral("100") },
            { QStringLiteral("B"), 1, QStringLiteral("50") },
            tax25,
            { QStringLiteral("C"), 1, QStringLiteral("10") },
            { QStringLiteral("VAT"), 12, {}, QStringLiteral("Tax"), QStringLiteral("%") } },
          { QStringLiteral("100.0000"), QStringLiteral("50.0000"), QStringLiteral("150.0000"),
            QStringLiteral("10.0000"), QStringLiteral("10.0000") },
          { QStringLiteral("100.0000"), QStringLiteral("50.0000"), QStringLiteral("37.5000"),
            QStringLiteral("10.0000"), QStringLiteral("1.2000") },
          QStringLiteral("Invoice"),
          false,
          1987000,
          1987000 },
        { "half a cent goes to the even cent (down)",
          { { QStringLiteral("A"), 1, QStringLiteral("0.125") } },
          { QStringLiteral("0.1250") },
          { QStringLiteral("0.1200") },
          QStringLiteral("Invoice"),
          false,
          1200,
          1200 },
        { "half a cent goes to the even cent (up)",
          { { QStringLiteral("A"), 1, QStringLiteral("0.135") } },
          { QStringLiteral("0.1350") },
          { QStringLiteral("0.1400") },
          QStringLiteral("Invoice"),
          false,
          1400,
          1400 },
        { "the product is rounded, not the price",
          { { QStringLiteral("A"), 3, QStringLiteral("0.335") } },
          { QStringLiteral("0.3350") },
          { QStringLiteral("1.0000") },
          QStringLiteral("Invoice"),
          false,
          10000,
          10000 },
        { "a tax amount keeps four decimals",
          { { QStringLiteral("A"), 1, QStringLiteral("0.05") }, tax25 },
          { QStringLiteral("0.0500"), QStringLiteral("0.0500") },
          { QStringLiteral("0.0500"), QStringLiteral("0.0125") },
          QStringLiteral("Invoice"),
          false,
          625,
          600 },
        { "a tax row above every row taxes nothing",
          { tax25, { QStringLiteral("A"), 1, QStringLiteral("10") } },
          { QStringLiteral("0.0000"), QStringLiteral("10.0000") },
          { QString(), QStringLiteral("10.0000") },
          QStringLiteral("Invoice"),
          false,
          100000,
          100000 },
        { "a text row has no sum; Tax with another unit is an ordinary row",
          { { QStringLiteral("Note") },
            { QStringLiteral("A"), 2, QStringLiteral("5"), QStringLiteral("Tax"),
              QStringLiteral("pcs") } },
          { QString(), QStringLiteral("5.0000") },
          { QString(), QStringLiteral("10.0000") },
          QStringLiteral("Invoice"),
          false,
          100000,
          100000 },
        { "a credit invoice has a negative total and positive rows",
          { { QStringLiteral("A"), 1, QStringLiteral("50") },
            { QStringLiteral("B"), 1, QStringLiteral("30") } },
          { QStringLiteral("50.0000"), QStringLiteral("30.0000") },
          { QStringLiteral("50.0000"), QStringLiteral("30.0000") },
          QStringLiteral("Credit invoice"),
          false,
          -800000,
          -800000 },
        { "rounding shows 10.50 as 10.00",
          { { QStringLiteral("A"), 1, QStringLiteral("10.50") } },
          { QStringLiteral("10.5000") },
          { QStringLiteral("10.5000") },
          QStringLiteral("Invoice"),
          true,
          105000,
          100000 },
        { "rounding shows 11.50 as 12.00",
          { { QStringLiteral("A"), 1, QStringLiteral("11.50") } },
          { QStringLiteral("11.5000") },
          { QStringLiteral("11.5000") },
          QStringLiteral("Invoice"),
          true,
          115000,
          120000 },
    };
    invoicing::TfmInvoice &w = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.Rounding = c.rounding;
        // Abort then New gives every case an empty invoice in the same open window.
        w.btnAbortClick();
        w.btnNewInvoiceClick();
        w.cbDocument->setCurrentText(c.kind);
        addRows(c.rows);
        // Leaving the Item column triggers the recomputation of the prices, sums and total checked
        // below.
        w.gdInvoiceRowsColExit(Item);
        for (int i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rowField(i, "Price"), c.prices[i]) << "row " << i;
            EXPECT_EQ(rowField(i, "Sum"), c.sums[i]) << "row " << i;
        }
        EXPECT_EQ(w.InvoiceTotal.scaled(), c.total);
        EXPECT_EQ(w.edTotal->text(), money(c.shown));
    }
    saveWindowPicture(w, QStringLiteral("TfmInvoice"));
}

// A refused value brings one information message and one beep, empties the field and its sum,
// zeroes the total and selects the column before it. An accepted value moves on to the next
// column. Quantities above 999 999 are refused. A price of 100 000 is refused with quantity 100
// 000, yet 500 000 passes for quantity 2, and 1 000 000 is refused even for quantity 1.
TEST_F(InvoiceRowsTest, LimitsOnQuantityAndPrice)
{
    struct Case
    {
        const char *name;
        int column; // typed into
        QString typed;
        double qty; // of the row beforehand
        QString message; // "" when accepted
        int selected; // the column selected afterwards
    };
    const Case cases[] = {
        { "quantity 999 999 passes", Qty, QStringLiteral("999999"), 0, {}, Price },
        { "quantity above 999 999", Qty, QStringLiteral("1000000"), 0,
          QStringLiteral("Please, not more than 999 999"), Description },
        { "price and quantity above 99 999", Price, QStringLiteral("100000"), 100000,
          QStringLiteral("Please, not more than 99 999:-"), Qty },
        { "price 99 999 with a large quantity passes",
          Price,
          QStringLiteral("99999"),
          100000,
          {},
          Unit },
        { "price above 999 999", Price, QStringLiteral("1000000"), 1,
          QStringLiteral("Please, not more than 999 999:-"), Qty },
        { "price 500 000 for two passes", Price, QStringLiteral("500000"), 2, {}, Unit },
    };
    invoicing::TfmInvoice &w = open();
    activate();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runner.messages.clear();
        runner.beeps = 0;
        w.btnAbortClick();
        w.btnNewInvoiceClick();
        // The row starts at price 1 with the case's quantity, so the price cases already have
        // their quantity in place.
        addRows({ { QStringLiteral("Row"), c.qty, QStringLiteral("1") } });
        click(*w.gdInvoiceRows, 0, c.column);
        type(c.typed);
        key(Qt::Key_Tab);
        const char *field = c.column == Qty ? "Qty" : "Price";
        if (c.message.isEmpty()) {
            EXPECT_TRUE(runner.messages.isEmpty());
            EXPECT_EQ(runner.beeps, 0);
            EXPECT_FALSE(rowField(0, field).isEmpty());
        } else {
            ASSERT_EQ(runner.messages.size(), 1);
            EXPECT_EQ(runner.messages[0].kind, ui::MessageKind::Information);
            EXPECT_EQ(runner.messages[0].text, c.message);
            EXPECT_EQ(runner.beeps, 1);
            EXPECT_EQ(rowField(0, field), QString()); // emptied
            EXPECT_EQ(rowField(0, "Sum"), QString()); // and the sum with it
            EXPECT_EQ(w.edTotal->text(), money(0));
        }
        EXPECT_EQ(w.gdInvoiceRows->selectedColumn(), c.selected);
    }
}

// Enter moves from Item through Code, Description, Qty, Price and Unit to Sum. Enter on Sum posts
// the row and opens the next one at Item, leaving one record and an Insert state; 3 × 2.5 gives a
// sum of 7.5000 and a total of 7.50.
TEST_F(InvoiceRowsTest, EnterWalksThroughANewRowAndOpensTheNext)
{
    invoicing::TfmInvoice &w = open();
    activate();
    w.btnNewInvoiceClick();
    ui::DbGrid &grid = *w.gdInvoiceRows;
    click(grid, 0, Item);

    QList<int> visited;
    const QStringList typed = { QStringLiteral("1"),
                                QStringLiteral("B-7"),
                                QStringLiteral("Bolts"),
                                QStringLiteral("3"),
                                QStringLiteral("2.5"),
                                QStringLiteral("pcs"),
                                QString() };
    for (const QString &text : typed) {
        type(text);
        key(Qt::Key_Return);
        visited << grid.selectedColumn();
    }
    EXPECT_EQ(visited, (QList<int> { Code, Description, Qty, Price, Unit, Sum, Item }));
    EXPECT_EQ(w.dbTRow.recordCount(), 1);
    EXPECT_EQ(w.dbTRow.state(), db::DatasetState::Insert); // the next row, open at Item
    EXPECT_EQ(rowField(0, "Description"), QStringLiteral("Bolts"));
    EXPECT_EQ(rowField(0, "Sum"), QStringLiteral("7.5000"));
    EXPECT_EQ(w.edTotal->text(), money(75000));

    // Enter on the Sum of an existing row opens a new row too
    key(Qt::Key_Escape);
    // Escape has cancelled the empty new row, so the click lands on Sum of the posted row.
    click(grid, 0, Sum);
    key(Qt::Key_Return);
    EXPECT_EQ(w.dbTRow.state(), db::DatasetState::Insert);
    EXPECT_EQ(grid.selectedColumn(), Item);
    EXPECT_EQ(w.dbTRow.recordCount(), 1);

    // Tab out of the Sum of a typed new row opens exactly one next row
    type(QStringLiteral("2"));
    // The 2 typed into the new row's Item makes it worth posting; Tab out of Sum posts it as the
    // second record and opens exactly one more row, three in the grid.
    grid.setSelectedColumn(Sum);
    key(Qt::Key_Tab);
    EXPECT_EQ(w.dbTRow.recordCount(), 2);
    EXPECT_EQ(w.dbTRow.state(), db::DatasetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.selectedColumn(), Item);
}

// Rows of 100 and 50 with 25% tax give 187.50. Down from the last row opens an insert that Escape
// cancels, and a second Escape, with nothing to cancel, leaves the window open without a message.
TEST_F(InvoiceRowsTest, AppendEscAndCtrlDeleteKeepTheTotalRight)
{
    invoicing::TfmInvoice &w = open();
    activate();
    w.btnNewInvoiceClick();
    addRows({ { QStringLiteral("A"), 1, QStringLiteral("100") },
              { QStringLiteral("B"), 1, QStringLiteral("50") },
              { QStringLiteral("VAT"), 25, {}, QStringLiteral("Tax"), QStringLiteral("%") } });
    w.gdInvoiceRowsColExit(Item);
    ui::DbGrid &grid = *w.gdInvoiceRows;

    click(grid, 2, Description);
    key(Qt::Key_Down); // a new row
    EXPECT_EQ(w.dbTRow.state(), db::DatasetState::Insert);
    key(Qt::Key_Escape);
    EXPECT_EQ(w.dbTRow.state(), db::DatasetState::Browse);
    EXPECT_EQ(w.dbTRow.recordCount(), 3);
    key(Qt::Key_Escape); // nothing left to cancel: the editor stays open
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(runner.messages.isEmpty());

    // the total follows a delete at once; the tax row keeps its amount until the next exit
    click(grid, 1, Description);
    // Deleting B at once drops the total to 100 + 37.5 = 137.50, because the tax row still has its
    // old amount; leaving the column recomputes the tax to 25, making 125.00.
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w.dbTRow.recordCount(), 2);
    EXPECT_EQ(w.edTotal->text(), money(1375000));
    w.gdInvoiceRowsColExit(Description);
    EXPECT_EQ(w.edTotal->text(), money(1250000));
}

// F10 does nothing outside the Code column. In Code the hint names the keys, F10 and Space open
// the product picker, pressing Alt opens the tax picker, and a right click, here on Unit, opens
// the product picker again.
TEST_F(InvoiceRowsTest, GridKeysOpenThePickersAndTheHint)
{
    invoicing::TfmInvoice &w = open();
    activate();
    w.btnNewInvoiceClick();
    QStringList opened;
    // The pickers are replaced by recorders, so the test sees which one opened and in what order.
    w.showProductPicker = [&] { opened << QStringLiteral("product"); };
    w.showTaxPicker = [&] { opened << QStringLiteral("tax"); };
    addRows({ { QStringLiteral("A"), 1, QStringLiteral("1") } });
    ui::DbGrid &grid = *w.gdInvoiceRows;

    click(grid, 0, Description);
    EXPECT_TRUE(grid.toolTip().isEmpty());
    key(Qt::Key_F10); // only in the Code column
    click(grid, 0, Code);
    EXPECT_EQ(grid.toolTip(), QStringLiteral("Alt for taxes, F10  or SPACE for products"));
    key(Qt::Key_F10);
    key(Qt::Key_Space);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(0, Unit)).center());
    EXPECT_EQ(opened,
              (QStringList { QStringLiteral("product"), QStringLiteral("product"),
                             QStringLiteral("tax"), QStringLiteral("product") }));

    click(grid, 0, Item);
    // Pressing Control in the Item column moves focus to the Print button.
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w.btnPrint));
}

// A quantity typed into a cell that is still being edited counts for Print, Save and Close.
TEST_F(InvoiceRowsTest, TypedCellCountsWhenACommandComesBeforeLeavingIt)
{
    const QString headTotal = QStringLiteral("Total");
    // Each command gets a freshly opened window, and the window and preview.print are reset at the
    // end of the pass, so the second pass starts like the first.
    for (const char *command : { "print", "save on close" }) {
        SCOPED_TRACE(command);
        invoicing::TfmInvoice &w = open();
        activate();
        w.btnNewInvoiceClick();
        w.edCust->setText(QStringLiteral("Acme"));
        addRows({ { QStringLiteral("Bolts"), 1, QStringLiteral("10") } });
        w.gdInvoiceRowsColExit(Qty);
        click(*w.gdInvoiceRows, 0, Qty);
        type(QStringLiteral("3"));
        // The 3 must still sit in the open cell editor, so only the command can commit it: 3 × 10
        // = 30.00.
        ASSERT_TRUE(w.gdInvoiceRows->isEditingCell());
        // Cleared so the size check counts only the print made by this pass.
        filled.clear();
        if (QByteArray(command) == "print") {
            preview.print = true;
            w.btnPrintClick();
            ASSERT_EQ(filled.size(), 1);
            EXPECT_EQ(filled[0].totalText, money(300000));
        } else {
            // Answers are queued in the order the close asks for them: first whether to print,
            // then whether to save.
            runner.answer(false); // print? no
            runner.answer(true); // save? yes
            close();
        }
        // Either way the saved head total and the last saved row carry the typed quantity: a total
        // of 30.00 and the row 3|30.00.
        EXPECT_EQ(records(QStringLiteral("IHead"), { headTotal }).last(), QStringLiteral("30.00"));
        EXPECT_EQ(records(QStringLiteral("IRow"), { QStringLiteral("Qty"), QStringLiteral("Sum") })
                      .last(),
                  QStringLiteral("3|30.00"));
        window.reset();
        preview.print = false;
    }
}
