/*
 * Drives the data-bound controls (grid, edit box, text label and navigator) against a table
 * created in a temporary folder, using simulated keys and mouse clicks the way a user would. The
 * fixture creates TRow, opens a cursor on it, binds the cursor to a DataSource, and puts each
 * control into one vertical layout next to a plain line edit that can take the focus away. Errors
 * and beeps the controls raise go to a ScriptedRunner, which the tests read back. Each test checks
 * both what a control shows and the cursor's state, record number and stored values, because the
 * two must stay in step. The lock tests add a second session that edits the same row, so the
 * controls have to wait for it.
 */
#include "DataSource.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "DbNavigator.h"
#include "DbText.h"
#include "Messages.h"
#include "ProgressUser.h"
#include "ScriptedRunner.h"
#include "Sqlite.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"
#include "UserFormats.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ui;

// gtest picks up this overload to print QString values in failed expectations as quoted UTF-8
// text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The last two FieldDef members are fixed at false and 0 for every field built here; only the
// name, type and size vary.
db::FieldDef field(const char *name, db::FieldType type, int size = 0)
{
    return db::FieldDef { QString::fromLatin1(name), type, size, false, 0 };
}

// The working table of invoice rows, with a date to type into.
db::TableStructure invoiceRows()
{
    // The Text sizes become field lengths; Description's 50 shows up later as the DbEdit's
    // maxLength.
    db::TableStructure s;
    s.fields
        = { field("Key", db::FieldType::AutoInc),    field("Item", db::FieldType::Text, 5),
            field("Code", db::FieldType::Text, 20),  field("Description", db::FieldType::Text, 50),
            field("Qty", db::FieldType::Float),      field("Unit", db::FieldType::Text, 5),
            field("Price", db::FieldType::Currency), field("Discount", db::FieldType::Float),
            field("Sum", db::FieldType::Currency),   field("Delivered", db::FieldType::Date) };
    return s;
}

// The invoice editor's columns: Discount is hidden and still counts as column 6.
QList<DbGridColumn> invoiceColumns()
{
    // The grid's column order is not the table's: Price comes before Unit here, so a grid column
    // index is never a field index. Only Description, Qty, Price and Sum get a width, and the
    // fitting test relies on the 285:59 ratio.
    return { { .fieldName = QStringLiteral("Item") },
             { .fieldName = QStringLiteral("Code") },
             { .fieldName = QStringLiteral("Description"), .width = 285 },
             { .fieldName = QStringLiteral("Qty"), .width = 59 },
             { .fieldName = QStringLiteral("Price"), .width = 75 },
             { .fieldName = QStringLiteral("Unit") },
             { .fieldName = QStringLiteral("Discount"), .visible = false },
             { .fieldName = QStringLiteral("Sum"), .width = 100 } };
}

// Grid column indices in invoiceColumns order, with the hidden Discount counted: Unit is 5,
// Discount 6, Sum 7.
enum Column { Item, Code, Description, Qty, Price, Unit, Discount, Sum };

// Counts the records a cursor reads, to see that the grid reads only what it shows.
class CountingTable : public db::Table
{
public:
    using db::Table::Table;
    // Counts every readRow call, so a row read twice counts twice.
    int rowsRead = 0;

protected:
    // Counts and then delegates, so the rows read are unchanged.
    QList<QVariant> readRow(int row) override
    {
        ++rowsRead;
        return db::Table::readRow(row);
    }
};

class DbControlsTest : public ::testing::Test
{
protected:
    // Order matters: the table must exist before the cursor opens, and the cursor is bound to the
    // source only once open. The fixed window size fixes how many rows fit on screen. The layout
    // made with the window as parent becomes window.layout(), which addControl uses. The spare
    // line edit is added first, so it sits at the top.
    void SetUp() override
    {
        db::TableMaintenance::createTable(session, folder.path(), QStringLiteral("TRow"),
                                          invoiceRows());
        rows.setDatabaseName(folder.path());
        rows.setTableName(QStringLiteral("TRow"));
        rows.open();
        source.setDataset(&rows);
        window.resize(900, 360);
        new QVBoxLayout(&window);
        other = addControl(new QLineEdit);
    }

    // Appends and posts one record per text, with Item set to its first letter and Qty to 1, then
    // returns to the first record so each test starts at recNo 1. An empty list leaves the table
    // empty.
    void addRows(const QStringList &descriptions)
    {
        for (const QString &description : descriptions) {
            rows.append();
            rows.fieldByName(QStringLiteral("Item")).setAsString(description.left(1));
            rows.fieldByName(QStringLiteral("Description")).setAsString(description);
            rows.fieldByName(QStringLiteral("Qty")).setAsFloat(1);
            rows.post();
        }
        rows.first();
    }

    // The layout reparents the control to the window, so the window owns it and deletes it.
    template<typename Control> Control *addControl(Control *control)
    {
        window.layout()->addWidget(control);
        return control;
    }

    // A grid on the fixture's source and runner, showing the invoice columns.
    DbGrid &addGrid()
    {
        auto *grid = addControl(new DbGrid(source, runner));
        grid->setColumns(invoiceColumns());
        return *grid;
    }

    // Keys go to QApplication::focusWidget, so the window must be active before the focus is set;
    // otherwise the clicks would land nowhere.
    void showWindow(QWidget *focus)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focus->setFocus();
    }

    // Keys go where the focus is, as the user's do: into a cell editor once one is open.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends to whatever holds the focus, so a key pressed while a cell editor is open goes to
        // the editor, not the grid.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void type(const QString &text)
    {
        // Each character goes as its Latin-1 key; every text typed in these tests is plain ASCII.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void
    click(DbGrid &grid, int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Clicks the centre of the cell's rectangle in viewport coordinates, so the cell must be
        // scrolled into view.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, column)).center());
    }
    static QString cell(DbGrid &grid, int row, int column)
    {
        // Display-role text, which is what the grid shows, including any column displayText
        // formatting.
        return grid.model()->index(row, column).data().toString();
    }
    QString stored(int row, const char *name)
    {
        // Reads the stored row by its 0-based position, bypassing the cursor's buffer, so it shows
        // only what was posted. Note that row 0 here is recNo 1.
        return rows.rowValues(row).value(rows.fieldIndex(QString::fromLatin1(name))).toString();
    }

    TempFolder folder;
    // Named differently from OtherUserEditing's session, so the two act as separate users.
    db::Session session { QStringLiteral("sGrid") };
    // Declared after session, which it is constructed from, and destroyed before it.
    db::Table rows { session };
    DataSource source;
    ScriptedRunner runner;
    // Declared after source and runner, so the window and the controls it owns, which use both,
    // are destroyed first.
    QWidget window;
    QLineEdit *other = nullptr; // somewhere else for the focus to go
};

} // namespace

TEST_F(DbControlsTest, GridReadsOnlyTheRowsOnScreenOfALargeTable)
{
    // The fixture's cursor is closed before the table is filled directly through a connection of
    // its own.
    rows.close();
    {
        const db::TableRef ref = session.acquireTable(folder.path(), QStringLiteral("TRow"));
        // One recursive statement inserts 10000 rows, with Description "Row i" and Qty i for i
        // from 1 to 10000. The schema and table names are quoted identifiers.
        db::Statement fill(
            *ref.connection,
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO %1.%2 (Description, Qty) SELECT 'Row ' || i, i FROM n")
                .arg(db::quoteIdentifier(ref.schema), db::quoteIdentifier(ref.table)));
        fill.step();
        fill.reset();
        // Pairs with acquireTable above.
        session.releaseTable(ref);
    }
    // The counting cursor replaces the fixture's cursor in the source, so every row the grid shows
    // is read through readRow.
    CountingTable big(session);
    big.setDatabaseName(folder.path());
    big.setTableName(QStringLiteral("TRow"));
    big.open();
    source.setDataset(&big);
    // Without setColumns the grid shows every field, so Description is column 3, as in the table.
    auto *grid = addControl(new DbGrid(source, runner)); // every field, titled by its name
    grid->setReadOnly(true);
    showWindow(grid);
    // Grabbing forces a paint, and painting is what reads the visible rows.
    grid->grab();

    ASSERT_EQ(grid->model()->rowCount(), 10000);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("Description"));
    EXPECT_EQ(cell(*grid, 0, 3), QStringLiteral("Row 1"));
    // For example, a 300-pixel viewport with 30-pixel rows gives onScreen 11, so at most 12 reads
    // are allowed. After scrolling to the bottom, the running total may reach 24.
    const int onScreen = grid->viewport()->height() / grid->rowHeight(0) + 1;
    EXPECT_LE(big.rowsRead, onScreen + 1);

    // Jumps straight to row 9999; the rows skipped over must not be read.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->grab();
    EXPECT_EQ(cell(*grid, 9999, 3), QStringLiteral("Row 10000"));
    EXPECT_LE(big.rowsRead, 2 * (onScreen + 1));
    EXPECT_EQ(big.recNo(), 1); // scrolling shows rows; it does not move the cursor
}

// recNo is 1-based and grid rows are 0-based, so record 3 is row 2 and clicking row 4 makes it
// record 5.
TEST_F(DbControlsTest, CurrentRowFollowsTheCursorBothWays)
{
    addRows({ QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"),
              QStringLiteral("Delta"), QStringLiteral("Echo") });
    DbGrid &grid = addGrid();
    showWindow(&grid);

    rows.setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    click(grid, 4, Description);
    EXPECT_EQ(rows.recNo(), 5);
    EXPECT_EQ(grid.selectedColumn(), Description);

    // a record being inserted shows at its place, the rows below move down
    rows.insert();
    EXPECT_EQ(grid.model()->rowCount(), 6);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(cell(grid, 4, Description), QString());
    EXPECT_EQ(cell(grid, 5, Description), QStringLiteral("Echo"));
    // The grid shows the field's unposted value, not the stored one.
    rows.fieldByName(QStringLiteral("Description")).setAsString(QStringLiteral("Dash"));
    EXPECT_EQ(cell(grid, 4, Description),
              QStringLiteral("Dash")); // the record as it is being written
    rows.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(cell(grid, 4, Description), QStringLiteral("Echo"));

    // Append adds a row after the last one; cancelling returns the current row to Echo at row 4.
    rows.append();
    EXPECT_EQ(grid.currentIndex().row(), 5);
    rows.cancel();
    EXPECT_EQ(grid.currentIndex().row(), 4);
}

TEST_F(DbControlsTest, TitleClicksAndColumnNumbersCountTheHiddenColumn)
{
    addRows({ QStringLiteral("Alpha") });
    DbGrid &grid = addGrid();
    showWindow(&grid);
    ASSERT_TRUE(grid.isColumnHidden(Discount));

    QList<int> clicked;
    QObject::connect(&grid, &DbGrid::titleClicked, [&](int column) { clicked << column; });
    QHeaderView *header = grid.horizontalHeader();
    // The click lands 5 pixels inside Sum's section; the signal reports 7, the index that counts
    // the hidden Discount.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(Sum) + 5, header->height() / 2));
    EXPECT_EQ(clicked, QList<int> { Sum });

    // Tab from Unit (5) skips the hidden Discount (6) and lands on Sum (7).
    grid.setSelectedColumn(Unit);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid.selectedColumn(), Sum);
    EXPECT_EQ(grid.currentIndex().column(), Sum);
    grid.setSelectedColumn(Discount); // a hidden column cannot be selected
    EXPECT_EQ(grid.selectedColumn(), Sum);

    // fitted, the visible columns fill the width and keep their proportions
    grid.setFitColumns(true);
    // Hidden columns add nothing, so the visible widths alone must fill the viewport exactly.
    int total = 0;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        total += grid.isColumnHidden(column) ? 0 : grid.columnWidth(column);
    EXPECT_EQ(total, grid.viewport()->width());
    // Fitting scales every column alike: 285/59 is about 4.83, and the ratio must stay within 0.1
    // of it.
    EXPECT_NEAR(double(grid.columnWidth(Description)) / grid.columnWidth(Qty), 285.0 / 59.0, 0.1);

    // a screen reader finds the grid, its column titles and the cells' texts
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_FALSE(table->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(table->tableInterface()->columnDescription(Sum), QStringLiteral("Sum"));
    EXPECT_EQ(table->tableInterface()->cellAt(0, Description)->text(QAccessible::Name),
              QStringLiteral("Alpha"));
}

TEST_F(DbControlsTest, RowTextColourAndDisplayTextComeFromTheRowsValues)
{
    addRows({ QStringLiteral("Small"), QStringLiteral("Large"), QStringLiteral("Small too") });
    // Only the second record gets Qty 50 and Price 12.5; the other two keep Qty 1 and no price.
    rows.setRecNo(2);
    rows.edit();
    rows.fieldByName(QStringLiteral("Qty")).setAsFloat(50);
    rows.fieldByName(QStringLiteral("Price")).setAsString(QStringLiteral("12.5"));
    rows.post();
    rows.first();
    QList<DbGridColumn> columns = invoiceColumns();
    // Affects only the display role: 12.5 is shown as "$ 12.50" while the edit role still holds
    // 12.5.
    columns[Price].displayText = [](const QVariant &value) {
        return QStringLiteral("$ %1").arg(value.toDouble(), 0, 'f', 2);
    };
    DbGrid &grid = addGrid();
    grid.setColumns(columns);
    // The colour callback gets the row's values in table field order, hence fieldIndex rather than
    // a grid column. An invalid QColor means no colour of its own.
    grid.setRowTextColor([&](int, const QList<QVariant> &values) {
        return values.value(rows.fieldIndex(QStringLiteral("Qty"))).toDouble() > 10
            ? QColor(Qt::blue)
            : QColor();
    });
    showWindow(&grid);

    EXPECT_EQ(cell(grid, 1, Price), QStringLiteral("$ 12.50"));
    EXPECT_EQ(grid.model()->index(1, Price).data(Qt::EditRole).toString(), QStringLiteral("12.5"));
    // Row 0 has no price, and its cell stays blank rather than showing a formatted zero.
    EXPECT_EQ(cell(grid, 0, Price), QString()); // an empty value stays empty

    // the colour reaches the painted text of that row only
    const QImage image = grid.viewport()->grab().toImage();
    // Scans the Description cell, clipped to the image, for a strongly blue pixel (blue above 180,
    // red and green below 90). Only row 1 has Qty over 10.
    const auto hasBlueText = [&](int row) {
        const QRect r
            = grid.visualRect(grid.model()->index(row, Description)).intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor c = image.pixelColor(x, y);
                    c.blue() > 180 && c.red() < 90 && c.green() < 90)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasBlueText(1));
    EXPECT_FALSE(hasBlueText(2));

    // a record being edited is coloured by what it holds now
    rows.setRecNo(3);
    rows.edit();
    rows.fieldByName(QStringLiteral("Qty")).setAsFloat(99);
    EXPECT_EQ(grid.model()->index(2, Description).data(Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    rows.cancel();
    EXPECT_FALSE(grid.model()->index(2, Description).data(Qt::ForegroundRole).isValid());
}

TEST_F(DbControlsTest, SeveralSelectedRowsComeInTheGridsOrderNotTheOrderClicked)
{
    addRows({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
              QStringLiteral("E") });
    // Bookmarks are taken in record order, so bookmarks[i] belongs to grid row i.
    QList<db::Bookmark> bookmarks;
    for (int recNo = 1; recNo <= 5; ++recNo) {
        rows.setRecNo(recNo);
        bookmarks << rows.bookmark();
    }
    rows.first();
    DbGrid &grid = addGrid();
    grid.setReadOnly(true);
    grid.setRowSelect(true);
    grid.setMultiSelect(true);
    showWindow(&grid);
    // Sorted, because the selection model lists rows in the order they were selected.
    const auto selectedRows = [&] {
        QList<int> shown;
        for (const QModelIndex &index : grid.selectionModel()->selectedRows())
            shown << index.row();
        std::sort(shown.begin(), shown.end());
        return shown;
    };

    // Clicks go to rows 3, 1 and 4; row 1 is then toggled off and row 0 added, leaving rows 0, 3
    // and 4. The bookmarks come back in that row order.
    click(grid, 3, Description);
    click(grid, 1, Description, Qt::ControlModifier);
    click(grid, 4, Description, Qt::ControlModifier);
    click(grid, 1, Description, Qt::ControlModifier); // again: out of the selection
    click(grid, 0, Description, Qt::ControlModifier);
    EXPECT_EQ(grid.selectedBookmarks(),
              (QList<db::Bookmark> { bookmarks[0], bookmarks[3], bookmarks[4] }));
    EXPECT_EQ(selectedRows(), (QList<int> { 0, 3, 4 }));
    // The last click, on row 0, made record 1 current.
    EXPECT_EQ(rows.recNo(), 1);

    // Moves from row 0 to row 1 and adds row 1 to the selection.
    key(Qt::Key_Down, Qt::ShiftModifier); // extends the selection to the row moved to
    EXPECT_EQ(grid.selectedBookmarks(),
              (QList<db::Bookmark> { bookmarks[0], bookmarks[1], bookmarks[3], bookmarks[4] }));

    click(grid, 2, Description); // a plain click selects that row alone
    EXPECT_EQ(grid.selectedBookmarks(), QList<db::Bookmark> { bookmarks[2] });
    grid.clearSelection();
    EXPECT_TRUE(grid.selectedBookmarks().isEmpty());
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(DbControlsTest, TypingIntoACellEditsTheRecordAndMovingOnPostsIt)
{
    addRows({ QStringLiteral("Alpha"), QStringLiteral("Bravo") });
    DbGrid &grid = addGrid();
    showWindow(&grid);

    click(grid, 0, Description);
    // Typing opens the cell editor and puts the cursor into Edit, but the field keeps its old
    // value.
    type(QStringLiteral("Bolts"));
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_TRUE(grid.isEditingCell());
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(),
              QStringLiteral("Alpha")); // until the cell is left

    // Leaving the row writes the cell, posts the record and moves to record 2.
    key(Qt::Key_Down);
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_EQ(rows.recNo(), 2);
    EXPECT_EQ(stored(0, "Description"), QStringLiteral("Bolts"));
    EXPECT_EQ(cell(grid, 0, Description), QStringLiteral("Bolts"));

    // a value written meanwhile by someone else (a picker) replaces what was being typed
    type(QStringLiteral("Nu"));
    rows.fieldByName(QStringLiteral("Description")).setAsString(QStringLiteral("Nuts M8"));
    key(Qt::Key_Up);
    EXPECT_EQ(stored(1, "Description"), QStringLiteral("Nuts M8"));
}

TEST_F(DbControlsTest, TypingIntoAnEmptyGridStartsTheFirstRecord)
{
    DbGrid &grid = addGrid();
    showWindow(&grid);
    // An empty table still shows one row, with nothing inserted yet.
    ASSERT_EQ(grid.model()->rowCount(), 1); // a blank row to type into
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);

    click(grid, 0, Description);
    // The first key starts an insert, and the editor keeps every letter typed, not only the ones
    // after the first.
    type(QStringLiteral("First"));
    EXPECT_EQ(rows.state(), db::DatasetState::Insert);
    ASSERT_TRUE(
        grid.isEditingCell()); // the new record took the blank row's place, the typing stays
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(),
              QStringLiteral("First"));

    // Down posts the first record and at once starts inserting the next one.
    key(Qt::Key_Down);
    EXPECT_EQ(rows.recordCount(), 1);
    EXPECT_EQ(stored(0, "Description"), QStringLiteral("First"));
    EXPECT_EQ(rows.state(), db::DatasetState::Insert); // and the next one is on its way
}

TEST_F(DbControlsTest, DownOrTabPastTheLastRowAddsARecordAndEscCancelsIt)
{
    addRows({ QStringLiteral("Alpha"), QStringLiteral("Bravo") });
    DbGrid &grid = addGrid();
    showWindow(&grid);
    click(grid, 1, Item);

    // Down from the last row starts an insert and shows it as row 2.
    key(Qt::Key_Down);
    EXPECT_EQ(rows.state(), db::DatasetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    key(Qt::Key_Down); // an untouched new record does not add another
    EXPECT_EQ(grid.model()->rowCount(), 3);

    // Escape cancels the insert and returns to row 1, the row that was current before.
    key(Qt::Key_Escape);
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // The new record starts in the Item column, which was still current, so "X" goes into Item.
    key(Qt::Key_Down);
    type(QStringLiteral("X"));
    grid.setSelectedColumn(Sum);
    // Tab from Sum, the last visible column, posts record 3 and starts record 4 at row 3, Item.
    key(Qt::Key_Tab); // past the last column: the typed record is posted and the next one added
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(stored(2, "Item"), QStringLiteral("X"));
    EXPECT_EQ(rows.state(), db::DatasetState::Insert);
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(3, Item));
}

TEST_F(DbControlsTest, AnUntouchedNewRowIsDroppedWhenTheGridLosesTheFocus)
{
    addRows({ QStringLiteral("Alpha") });
    DbGrid &grid = addGrid();
    showWindow(&grid);
    click(grid, 0, Item);

    // The new record is untouched when the focus leaves, so it is cancelled and its row goes.
    key(Qt::Key_Down);
    other->setFocus();
    EXPECT_EQ(rows.state(), db::DatasetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 1);

    // one with something typed into it stays, its cell written
    grid.setFocus();
    // This time "Y" is typed: on leaving, the cell is written into the field but the record stays
    // unposted in Insert.
    key(Qt::Key_Down);
    type(QStringLiteral("Y"));
    other->setFocus();
    EXPECT_EQ(rows.state(), db::DatasetState::Insert);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Item")).asString(), QStringLiteral("Y"));
    EXPECT_EQ(grid.model()->rowCount(), 2);
}

TEST_F(DbControlsTest, CtrlDeleteDeletesTheCurrentRowOnceConfirmed)
{
    addRows({ QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie") });
    DbGrid &grid = addGrid();
    bool answer = false;
    int asked = 0;
    // The callback is asked before any delete; returning false keeps the record.
    grid.confirmDelete = [&] {
        ++asked;
        return answer;
    };
    showWindow(&grid);
    click(grid, 1, Description);

    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rows.recordCount(), 3);

    answer = true;
    // Bravo at row 1 is deleted, Charlie moves up into row 1, and row 1 stays current.
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(stored(1, "Description"), QStringLiteral("Charlie"));
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(cell(grid, 1, Description), QStringLiteral("Charlie"));

    // Delete alone neither asks nor deletes.
    key(Qt::Key_Delete); // without Ctrl nothing goes
    EXPECT_EQ(rows.recordCount(), 2);
}

TEST_F(DbControlsTest, ATextThatIsNoNumberGivesTheEngineErrorAndKeepsTheCell)
{
    addRows({ QStringLiteral("Alpha") });
    DbGrid &grid = addGrid();
    showWindow(&grid);
    click(grid, 0, Qty);

    // "12x" does not convert to Qty's float, so leaving the row is refused: one error message, the
    // editor keeps both its text and the focus, and the record stays in Edit.
    type(QStringLiteral("12x"));
    key(Qt::Key_Down);
    ASSERT_EQ(runner.messages.size(), 1);
    EXPECT_EQ(runner.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(runner.messages[0].text, QStringLiteral("'12x' is not a valid floating point value"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor && grid.isEditingCell());
    EXPECT_EQ(editor->text(), QStringLiteral("12x"));
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_EQ(grid.model()->rowCount(), 1); // no record added past the rejected one

    // leaving by the mouse is refused the same way
    click(grid, 0, Description);
    EXPECT_EQ(runner.messages.size(), 2);
    EXPECT_EQ(grid.selectedColumn(), Qty);

    // Replacing the text with a valid number lets Tab write 12 with no further message.
    editor->selectAll();
    type(QStringLiteral("12"));
    key(Qt::Key_Tab);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Qty")).asFloat(), 12.0);
    EXPECT_EQ(runner.messages.size(), 2);
}

TEST_F(DbControlsTest, ColumnExitFiresBeforeTheMoveAndAHandlerMayRedirectIt)
{
    addRows({ QStringLiteral("Alpha") });
    DbGrid &grid = addGrid();
    QStringList events;
    // Runs while selectedColumn is still the column being left, hence "exit N at N". Redirecting
    // from Qty sends the move to Description instead of Price; throwing from Sum goes to the
    // runner as a message and cancels the move.
    QObject::connect(&grid, &DbGrid::columnExited, [&](int column) {
        events << QStringLiteral("exit %1 at %2").arg(column).arg(grid.selectedColumn());
        if (column == Qty) // as the invoice's limit checks do
            grid.setSelectedColumn(Description);
        if (column == Sum)
            throw db::EngineError(db::ErrorCode::SqlError, QStringLiteral("Not now"));
    });
    QObject::connect(&grid, &DbGrid::columnEntered,
                     [&](int column) { events << QStringLiteral("enter %1").arg(column); });
    // Return on Unit is taken over here: setting Sum fires the exit and enter itself, and handled
    // stops the grid's own handling.
    grid.keyDown = [&](QKeyEvent &event, bool &handled) {
        if (event.key() == Qt::Key_Return && grid.selectedColumn() == Unit) {
            grid.setSelectedColumn(Sum);
            handled = true;
        }
    };
    showWindow(&grid);

    struct Step
    {
        int from;
        Qt::Key key;
        QStringList events;
        int selected;
    };
    const Step steps[] = {
        { Item, Qt::Key_Tab, { QStringLiteral("exit 0 at 0"), QStringLiteral("enter 1") }, Code },
        { Code,
          Qt::Key_Right,
          { QStringLiteral("exit 1 at 1"), QStringLiteral("enter 2") },
          Description },
        { Qty,
          Qt::Key_Tab,
          { QStringLiteral("exit 3 at 3"), QStringLiteral("enter 2") },
          Description }, // 4 not entered
        { Unit,
          Qt::Key_Return,
          { QStringLiteral("exit 5 at 5"), QStringLiteral("enter 7") },
          Sum }, // the hidden 6 skipped
        { Sum,
          Qt::Key_Left,
          { QStringLiteral("exit 7 at 7") },
          Sum }, // the handler's error stops the move
    };
    for (const Step &step : steps) {
        {
            // Positioning the column without signals, so the only events recorded are those from
            // the key.
            QSignalBlocker quiet(&grid);
            grid.setSelectedColumn(step.from);
        }
        events.clear();
        key(step.key);
        EXPECT_EQ(events, step.events) << "from column " << step.from;
        EXPECT_EQ(grid.selectedColumn(), step.selected) << "from column " << step.from;
    }
    EXPECT_EQ(runner.messageTexts(), QStringList { QStringLiteral("Not now") });
}

TEST_F(DbControlsTest, DbEditWritesTheFieldWhenLeftAndRejectsABadDate)
{
    addRows({ QStringLiteral("Bolts"), QStringLiteral("Nuts") });
    auto *description = addControl(new DbEdit(source, QStringLiteral("Description"), runner));
    auto *delivered = addControl(new DbEdit(source, QStringLiteral("Delivered"), runner));
    auto *label = addControl(new DbText(source, QStringLiteral("Description")));
    showWindow(description);
    EXPECT_EQ(description->text(), QStringLiteral("Bolts"));
    // The length comes from Description's size of 50.
    EXPECT_EQ(description->maxLength(), 50);
    EXPECT_EQ(description->accessibleName(), QStringLiteral("Description"));

    rows.setRecNo(2);
    EXPECT_EQ(description->text(), QStringLiteral("Nuts"));
    EXPECT_EQ(label->text(), QStringLiteral("Nuts"));
    // The label's accessible name pairs the field name with its value.
    EXPECT_EQ(label->accessibleName(), QStringLiteral("Description: Nuts"));

    description->selectAll();
    // Typing starts Edit, but the field keeps "Nuts" until the box loses the focus.
    type(QStringLiteral("Screws"));
    EXPECT_EQ(rows.state(), db::DatasetState::Edit);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Nuts"));
    // Leaving writes the field and updates the bound label, but does not post.
    other->setFocus();
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Screws"));
    EXPECT_EQ(label->text(), QStringLiteral("Screws"));
    EXPECT_EQ(rows.state(), db::DatasetState::Edit); // written, not posted

    delivered->setFocus();
    // February 2020 has 29 days, so the 31st is rejected on Return, and the box keeps both its
    // text and the focus.
    type(QStringLiteral("2020-02-31"));
    key(Qt::Key_Return);
    EXPECT_EQ(runner.messageTexts(),
              QStringList { QStringLiteral("'2020-02-31' is not a valid date") });
    EXPECT_EQ(delivered->text(), QStringLiteral("2020-02-31"));
    EXPECT_TRUE(delivered->hasFocus());

    other->setFocus(); // leaving is refused the same way
    // Lets the focus change be attempted and refused before anything is checked.
    QApplication::processEvents();
    EXPECT_EQ(runner.messages.size(), 2);
    EXPECT_TRUE(delivered->hasFocus());

    delivered->selectAll();
    // 2020 is a leap year, so the 29th is accepted.
    type(QStringLiteral("2020-02-29"));
    key(Qt::Key_Return);
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Delivered")).asDate(), QDate(2020, 2, 29));
}

TEST_F(DbControlsTest, DbEditShowsAnAmountInTheMoneyFormatAndTakesItAsTyped)
{
    struct Case
    {
        const char *locale;
        const char *typed;
        const char *shown; // the typed amount as the box shows it once left
        const char *halfCent; // 880.125 as shown
        const char *halfCentEdited; // and as it is edited, all of it
    };
    const Case cases[] = {
        { "en_US", "1,234.5", "$1,234.50", "$880.12", "880.125" },
        { "de_DE", "1234,50", "1.234,50\u00a0\u20ac", "880,12\u00a0\u20ac", "880,125" },
    };
    addRows({ QStringLiteral("Bolts") });
    rows.edit();
    // 8801250 scaled is 880.125, and 12345000 is 1234.5, so the scale is 10000. On display the
    // amount shows two decimals, 880.12, while editing shows all of it.
    rows.fieldByName(QStringLiteral("Price")).setAsCurrency(db::Currency::fromScaled(8801250));
    rows.post();
    auto *price = addControl(new DbEdit(source, QStringLiteral("Price"), runner));
    auto *label = addControl(new QLabel(QStringLiteral("Price:")));
    label->setBuddy(price);
    auto *shown = addControl(new DbText(source, QStringLiteral("Price")));
    showWindow(other);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Applying the locale alone does not redraw the controls; the edit and cancel make them
        // show the record again.
        sys::applyUserFormats(QLocale(QString::fromLatin1(c.locale)));
        rows.edit(); // shows the record again, in the formats now set
        rows.cancel();
        EXPECT_EQ(price->text(), QString::fromUtf8(c.halfCent));
        EXPECT_EQ(shown->text(), QString::fromUtf8(c.halfCent)); // a data-bound label alike

        price->setFocus();
        EXPECT_EQ(price->text(), QString::fromUtf8(c.halfCentEdited));
        price->selectAll();
        // "1,234.5" in en_US and "1234,50" in de_DE must both be read as 1234.5 and shown again
        // with currency symbol and grouping.
        type(QString::fromUtf8(c.typed));
        other->setFocus();
        EXPECT_TRUE(runner.messages.isEmpty()) << runner.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(rows.fieldByName(QStringLiteral("Price")).asCurrency(),
                  db::Currency::fromScaled(12345000));
        EXPECT_EQ(price->text(), QString::fromUtf8(c.shown));
        rows.cancel();
    }
    // Clears the formats set for the last locale, so de_DE does not stay in force.
    db::setTextFormat({});
    db::setDisplayFormats({});
    // a screen reader reads the label the user sees, not the field's name
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(price);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Price:"));
}

TEST_F(DbControlsTest, FindByTypingSeeksInTheOrderOfItsFirstField)
{
    addRows({ QStringLiteral("Bolts"), QStringLiteral("Nuts"), QStringLiteral("Screws") });
    DbGrid &grid = addGrid();
    grid.setReadOnly(true);
    showWindow(&grid);
    // Waiting longer than the keyboard input interval makes these keys start a new search instead
    // of extending the last one.
    const auto typeInGrid = [&](const char *letters) {
        QTest::qWait(QApplication::keyboardInputInterval()
                     + 50); // a new search, not more of the last
        QTest::keyClicks(&grid, QString::fromLatin1(letters));
    };
    rows.setIndexFieldNames(QStringLiteral("Description"));
    typeInGrid("Nu");
    EXPECT_EQ(rows.recNo(), 1); // off unless asked for: typing never searches
    grid.setFindByTyping(true);
    // With Description as the index, "Nu" reaches Nuts.
    typeInGrid("Nu"); // this order tells letter cases apart
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Nuts"));

    // Key is the auto-increment field, so "3" finds the third record, Screws.
    rows.setIndexFieldNames(QStringLiteral("Key"));
    typeInGrid("3");
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Screws"));
    // A letter cannot be a Key value: the result is one beep, no message, and the record stays.
    typeInGrid("x"); // no number: a beep, and the grid stays
    EXPECT_EQ(rows.fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Screws"));
    EXPECT_EQ(runner.beeps, 1);
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(DbControlsTest, NavigatorDisablesTheButtonsThatCannotMove)
{
    addRows({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    auto *navigator = addControl(new DbNavigator(source, runner));
    showWindow(navigator);
    QHash<QString, QToolButton *> buttons;
    // Buttons are found by accessible name; the test expects exactly First, Prior, Next and Last.
    for (QToolButton *button : navigator->findChildren<QToolButton *>())
        buttons.insert(button->accessibleName(), button);
    ASSERT_EQ(buttons.size(), 4);
    const auto enabled = [&] {
        QList<bool> states;
        for (const char *name : { "First", "Prior", "Next", "Last" })
            states << buttons.value(QString::fromLatin1(name))->isEnabled();
        return states;
    };

    // On record 1 of 3, First and Prior are disabled.
    EXPECT_EQ(enabled(), (QList<bool> { false, false, true, true }));
    QTest::mouseClick(buttons.value(QStringLiteral("Next")), Qt::LeftButton);
    EXPECT_EQ(rows.recNo(), 2);
    EXPECT_EQ(enabled(), (QList<bool> { true, true, true, true }));
    QTest::mouseClick(buttons.value(QStringLiteral("Last")), Qt::LeftButton);
    EXPECT_EQ(rows.recNo(), 3);
    EXPECT_EQ(enabled(), (QList<bool> { true, true, false, false }));
    // Going to record 1 by record number also disables First and Prior.
    rows.setRecNo(1); // the first record, reached without first()
    EXPECT_EQ(enabled(), (QList<bool> { false, false, true, true }));

    // Once every record is deleted, no button can move, so all four are disabled.
    while (!rows.isEmpty())
        rows.deleteRecord();
    EXPECT_EQ(enabled(), (QList<bool> { false, false, false, false }));
}

namespace {

// The runner's text when the lock wins.
const QString LockedRow = QStringLiteral("Record locked by another user (table 'TRow')");
// The first progress step shown while waiting for the lock.
const QString WaitingForRow
    = QStringLiteral("The record is locked by another user. Waiting for it to be free...");

// Another user, in a session of their own, editing the first row of TRow.
struct OtherUserEditing
{
    // Opens TRow in a separate session and puts its current record, the first one, into Edit; that
    // record stays held until the table's edit ends.
    explicit OtherUserEditing(const QString &folder)
        : table(session)
    {
        table.setDatabaseName(folder);
        table.setTableName(QStringLiteral("TRow"));
        table.open();
        table.edit();
    }
    db::Session session { QStringLiteral("sOther") };
    db::Table table;
};

} // namespace

// Typing into a record another user holds waits for it, saying so, as long as the session's
// tries last: the edit starts once the other user lets go, else (or when the user stops waiting)
// it ends with the lock's message and the record as it was.
TEST_F(DbControlsTest, TypingIntoALockedRecordShowsTheWaitForIt)
{
    addRows({ QStringLiteral("Bolts") });
    struct Case
    {
        const char *what;
        bool otherLetsGo;
        bool userCancels;
        QStringList messages;
    };
    const QList<Case> cases = {
        { "the other user keeps the record", false, false, { LockedRow } },
        { "the other user lets go meanwhile", true, false, {} },
        { "the user stops waiting", false, true, { LockedRow } },
    };
    auto *description = addControl(new DbEdit(source, QStringLiteral("Description"), runner));
    showWindow(description);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        runner.messages.clear();
        // With 8 tries the wait runs out on its own; 1000 tries keep it going until the progress
        // user cancels.
        session.setLockRetryCount(c.userCancels ? 1000 : 8);
        session.setLockWaitTime(25);
        OtherUserEditing other(folder.path());
        db::Table &theirs = other.table;

        ProgressUser user(c.userCancels, QStringLiteral("progress-record-locked"));
        QTimer letGo;
        // A zero-interval timer fires on each pass of the event loop. Once the wait has shown its
        // first step, the other user cancels, which frees the record in the middle of the wait.
        QObject::connect(&letGo, &QTimer::timeout, [&] {
            if (c.otherLetsGo && !user.steps.isEmpty() && theirs.state() == db::DatasetState::Edit)
                theirs.cancel();
        });
        letGo.start(0);
        // Each case re-activates the window and re-focuses the box, so the key reaches it.
        window.activateWindow();
        description->setFocus();
        description->selectAll();
        // Typing is what starts the edit that has to wait for the lock.
        QTest::keyClick(description, 'S');

        EXPECT_EQ(user.steps.value(0), WaitingForRow);
        EXPECT_EQ(runner.messageTexts(), c.messages);
        // The local edit starts only if the lock was given up; otherwise the record goes back to
        // Browse.
        EXPECT_EQ(rows.state(), c.otherLetsGo ? db::DatasetState::Edit : db::DatasetState::Browse);
        EXPECT_EQ(session.lockRetryCount(), c.userCancels ? 1000 : 8); // as the session had it
        EXPECT_EQ(ProgressUser::progressWindow(), nullptr);
        // Both edits are ended, so the next case starts with the record free.
        if (rows.state() == db::DatasetState::Edit)
            rows.cancel();
        if (theirs.state() == db::DatasetState::Edit)
            theirs.cancel();
    }
}

// Not only typing: any window command that waits for a record another user holds (a store
// editing a head it pays, say) shows the wait and ends with the lock's message.
TEST_F(DbControlsTest, AWindowCommandWaitingForALockedRecordSaysSo)
{
    addRows({ QStringLiteral("Bolts") });
    // Three tries with no cancelling, so the command always runs out of tries.
    session.setLockRetryCount(3);
    session.setLockWaitTime(25);
    OtherUserEditing other(folder.path());

    ProgressUser user(false, QStringLiteral("progress-record-locked-command"));
    // runGuarded reports the failed command as false and passes the lock's message to the runner.
    EXPECT_FALSE(ui::runGuarded(
        runner, [&] { rows.edit(); }, &window));
    EXPECT_EQ(user.steps.value(0), WaitingForRow);
    EXPECT_EQ(runner.messageTexts(), QStringList { LockedRow });
    EXPECT_EQ(ProgressUser::progressWindow(), nullptr);
    // Frees the record the other session held.
    other.table.cancel();
}
