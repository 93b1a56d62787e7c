// The grid's keys: moving between rows and columns, adding and deleting rows from the keyboard,
// Esc, and find by typing.

#include "DbGrid.h"

#include "Messages.h"
#include "Table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace ui {

// --- find by typing ---

void DbGrid::keyboardSearch(const QString &search)
{
    // An editing grid types into its cells; a showing grid finds through the table's order, a
    // seek rather than a read of every row.
    auto *table = dynamic_cast<db::Table *>(activeDataset());
    // With find by typing off, an empty search, no active table, a table not browsing or a table
    // with no order, the key is dropped and nothing is searched.
    if (!m_findByTyping || search.isEmpty() || !table || table->state() != db::DatasetState::Browse
        || table->orderFields().isEmpty())
        return;
    // Letters typed further apart than the platform's keyboard interval start a new key: "ab"
    // typed quickly and then, after a pause, "c" searches for "c".
    if (!m_typedKeyAge.isValid() || m_typedKeyAge.elapsed() > QApplication::keyboardInputInterval())
        m_typedKey.clear();
    // The timer restarts on every letter, including one that is then rejected.
    m_typedKeyAge.start();
    const QString key = m_typedKey + search;
    // Only the first field of the order is searched on.
    const int field = table->fieldIndex(table->orderFields().first());
    QVariant value;
    bool isKey = true;
    switch (table->fieldDefs()[field].type) {
    case db::FieldType::Text:
        value = key;
        break;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        // A number order takes only digits: "12x" fails here, so the typed key stays "12".
        value = key.toLongLong(&isKey);
        break;
    case db::FieldType::Float:
    case db::FieldType::Currency: {
        db::Currency amount;
        // An amount is parsed as the program's text format writes it.
        isKey = db::parseCurrencyText(key, amount, db::textFormat());
        value = amount.toDouble();
        break;
    }
    case db::FieldType::Date:
        value = QDate::fromString(key, db::textFormat().dateFormat);
        if (!value.toDate().isValid()) {
            // A partial date such as "12." does not parse; it is kept and nothing moves until the
            // key forms a whole date.
            m_typedKey = key; // a date being typed finds once it is whole
            return;
        }
        break;
    case db::FieldType::Boolean:
        // A yes/no order is never searched, and the typed letter is not kept.
        return;
    }
    if (!isKey) {
        m_runner.beep(); // letters in a number order: the key typed so far stays
        return;
    }
    m_typedKey = key;
    // The table moves to the first record at or after the key in its order; a failure goes to the
    // error box.
    runGuarded(
        m_runner, [&] { table->findNearest({ value }); }, this);
}

// --- moving ---

void DbGrid::changeCell(int column, const std::function<void()> &moveRow)
{
    // A cell whose text the field rejects keeps the grid where it is: no signal fires and nothing
    // moves.
    if (!commitEditor())
        return;
    const int from = m_column;
    // m_inColumnExit stops a setSelectedColumn called from a columnExited handler from firing
    // columnExited a second time.
    if (column != from && !m_inColumnExit) {
        m_inColumnExit = true;
        m_redirected = false;
        const bool exited = runGuarded(
            m_runner, [&] { emit columnExited(from); }, this);
        m_inColumnExit = false;
        // A handler that threw stops the move; one that redirected has already moved the grid
        // through the nested changeCell, so this call stops too.
        if (!exited || m_redirected)
            return;
    }
    // When moving the dataset fails, the view is put back on wherever the cursor now is and the
    // old column stays.
    if (moveRow && !runGuarded(m_runner, moveRow, this)) {
        syncFromDataset();
        return;
    }
    // The column is set before syncing so the view's current cell lands on the new column.
    m_column = column;
    syncFromDataset();
    // A move that changes only the row fires neither columnExited nor columnEntered.
    if (column != from)
        runGuarded(
            m_runner, [&] { emit columnEntered(column); }, this);
}

void DbGrid::setSelectedColumn(int column)
{
    // An out-of-range or hidden column is ignored.
    if (column < 0 || column >= m_model->columnCount() || isColumnHidden(column))
        return;
    if (m_inColumnExit)
        m_redirected = true;
    changeCell(column, {});
}

void DbGrid::moveToRow(int row)
{
    db::Dataset *dataset = activeDataset();
    if (!dataset || m_model->isBlankRow(row))
        return;
    if (dataset->state() != db::DatasetState::Browse) {
        // Finish the record first; a dropped new record takes its row with it.
        const bool inserting = dataset->state() == db::DatasetState::Insert;
        // The insert row is read before posting or cancelling, since either reloads the model.
        const int insertRow = m_model->insertRow();
        const bool posting = dataset->modified();
        if (posting)
            dataset->post();
        else
            dataset->cancel();
        // Example: a new record shown at row 2 and a click on row 5; cancelling removes row 2, so
        // the record clicked is now at row 4.
        if (inserting && !posting && row > insertRow)
            --row;
    }
    // Record numbers count from 1, grid rows from 0.
    dataset->setRecNo(row + 1);
}

bool DbGrid::canAppend() const
{
    return !m_readOnly && activeDataset();
}

void DbGrid::nextRow()
{
    db::Dataset *dataset = activeDataset();
    if (!dataset)
        return;
    if (dataset->state() == db::DatasetState::Insert && !dataset->modified()) {
        // An untouched new record at the end is already the row Down would add, so Down stays on
        // it.
        if (dataset->eof())
            return; // already on a new record at the end
        dataset->cancel();
    } else {
        // Moving forward from the last record leaves the cursor at eof, which the next step turns
        // into an appended record.
        dataset->moveBy(1); // posts a changed record, drops an untouched one
    }
    // This is how Down on the last row adds a record, unless the grid is read-only.
    if (dataset->eof() && canAppend())
        dataset->append();
}

void DbGrid::priorRow()
{
    db::Dataset *dataset = activeDataset();
    if (!dataset)
        return;
    // Leaving an untouched new record at the end drops it and lands on the last record.
    if (dataset->state() == db::DatasetState::Insert && !dataset->modified() && dataset->eof())
        dataset->cancel();
    else
        dataset->moveBy(-1);
}

void DbGrid::tab(bool forward)
{
    // Tab steps to the next visible column in its direction, skipping hidden ones.
    const int next = visibleColumn(m_column, forward ? 1 : -1);
    if (next >= 0) {
        changeCell(next, {});
        return;
    }
    const int row = m_model->currentRow();
    if (forward) {
        // Tab past the last column of the last row goes on only when a record may be added.
        if (row >= m_model->rowCount() - 1 && !canAppend())
            return;
        // Forward wraps to the first visible column of the next row; backward wraps to the last
        // visible column of the row above, and not at all from row 0.
        changeCell(firstVisibleColumn(), [this] { nextRow(); });
    } else if (row > 0) {
        changeCell(lastVisibleColumn(), [this] { priorRow(); });
    }
}

int DbGrid::visibleColumn(int from, int step) const
{
    // The search starts one step past `from`, so from -1 stepping +1 finds the first visible
    // column and from the column count stepping -1 finds the last.
    for (int column = from + step; column >= 0 && column < m_model->columnCount(); column += step)
        if (!isColumnHidden(column))
            return column;
    return -1;
}

int DbGrid::pageRows() const
{
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    // One less than a screenful, at least 1: a 400-pixel viewport with 20-pixel rows pages by 19.
    return qMax(1, viewport()->height() / rowHeight - 1);
}

// --- keys ---

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(*event)) {
        event->accept();
        return;
    }
    // Typing opens the cell editor and hands it this key.
    QScopedValueRollback<QKeyEvent *> forwarded(m_forwardedKey, event);
    QTableView::keyPressEvent(event);
}

bool DbGrid::editorKeyPress(QLineEdit *editor, QKeyEvent *event)
{
    // The key that opened the editor was already seen by handleKey in keyPressEvent.
    if (event == m_forwardedKey)
        return false;
    if (handleKey(*event))
        return true;
    // The editor types the key; one it does not take goes no further, so the key-down hook is
    // not run twice for it.
    static_cast<QObject *>(editor)->event(event);
    return true;
}

bool DbGrid::handleKey(QKeyEvent &event)
{
    // Starts true so a key whose hook or grid handling threw counts as handled and goes no
    // further.
    bool consumed = true;
    runGuarded(
        m_runner,
        [&] {
            bool handled = false;
            if (keyDown)
                keyDown(event, handled);
            if (!handled)
                consumed = gridKey(event);
        },
        this);
    return consumed;
}

bool DbGrid::gridKey(QKeyEvent &event)
{
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const bool alt = event.modifiers() & Qt::AltModifier;
    // While a cell editor is open, Home, End, Left and Right move within its text instead of
    // between cells.
    const bool editing = cellEditor() != nullptr;
    const auto moveRows = [&](const std::function<void()> &move) {
        // Selecting before and after the move leaves both the row left and the row reached
        // selected, so Shift+Down twice from row 3 selects rows 3 to 5.
        if (m_multiSelect && shift)
            selectCurrentRow(false);
        changeCell(m_column, move);
        if (m_multiSelect && shift)
            selectCurrentRow(false);
    };
    switch (event.key()) {
    case Qt::Key_Up:
        moveRows([this] { priorRow(); });
        return true;
    case Qt::Key_Down:
        moveRows([this] { nextRow(); });
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int distance = event.key() == Qt::Key_PageUp ? -pageRows() : pageRows();
        moveRows([this, distance] {
            if (db::Dataset *dataset = activeDataset())
                dataset->moveBy(distance);
        });
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event.key() == Qt::Key_Home;
        if (ctrl) {
            changeCell(m_column, [this, home] {
                if (db::Dataset *dataset = activeDataset())
                    home ? dataset->first() : dataset->last();
            });
            return true;
        }
        if (editing)
            return false;
        if (const int column = home ? firstVisibleColumn() : lastVisibleColumn(); column >= 0)
            changeCell(column, {});
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (editing)
            return false;
        if (const int column = visibleColumn(m_column, event.key() == Qt::Key_Left ? -1 : 1);
            column >= 0)
            changeCell(column, {});
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Ctrl+Tab and Alt+Tab are left for the window, as is Tab when the view does not use Tab
        // to move between cells.
        if (!tabKeyNavigation() || ctrl || alt)
            return false;
        tab(event.key() == Qt::Key_Tab && !shift);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!editing)
            return false;
        // Enter writes the cell and stays on it; when the field rejects the text, the error box
        // has been shown and the cell stays open.
        commitEditor();
        return true;
    case Qt::Key_Escape:
        // Esc is consumed only when it dropped typed text, cancelled an edit, or closed an editor;
        // otherwise the base class gets it.
        return escape();
    case Qt::Key_Delete:
        // A plain Delete goes on to the editor or the base class.
        if (!ctrl || m_readOnly)
            return false;
        deleteCurrentRow();
        return true;
    default:
        return false;
    }
}

bool DbGrid::escape()
{
    QLineEdit *editor = cellEditor();
    const bool typed = editor && editor->isModified();
    // The editor closes either way, without its text being written.
    closeCellEditor();
    if (typed)
        return true; // the first Esc forgets what was typed into the cell
    db::Dataset *dataset = activeDataset();
    if (!m_readOnly && dataset && dataset->state() != db::DatasetState::Browse) {
        runGuarded(
            m_runner, [dataset] { dataset->cancel(); }, this);
        return true;
    }
    // Esc that only closed an untyped editor is still consumed; with no editor it is not.
    return editor != nullptr;
}

void DbGrid::deleteCurrentRow()
{
    db::Dataset *dataset = activeDataset();
    // An empty dataset has nothing to delete unless a new record is being added.
    if (!dataset || (dataset->state() != db::DatasetState::Insert && dataset->isEmpty()))
        return;
    // The open cell is dropped unwritten before the record goes.
    closeCellEditor();
    runGuarded(
        m_runner,
        [&] {
            // With no confirmDelete set, the record is deleted without asking.
            if (!confirmDelete || confirmDelete())
                dataset->deleteRecord();
        },
        this);
}

} // namespace ui
