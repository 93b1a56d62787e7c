/*
 * Shows a data source's records in a table whose current cell follows the dataset's cursor, and
 * lets the user move, select and edit them. The model turns the dataset into rows and columns. The
 * grid listens to the same source after the model, and syncFromDataset puts the view's current
 * index and selection where the dataset is, with m_syncing marking those moves as the grid's own.
 * Moves made by the view or the mouse reach the dataset through runGuarded, so a failure shows the
 * error box. A cell's text is written to its field only when the cell is left, by commitCell; the
 * view's own commits do nothing.
 */
#include "DbGrid.h"

#include "DbGridDelegate.h"
#include "Messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Characters a column shows when its width is not given, by field type.
int defaultCharacters(const db::FieldDef &def)
{
    // For example, a Text field of size 200 gets 64 characters and one of size 0 gets 1; any other
    // type but Boolean gets 10.
    switch (def.type) {
    case db::FieldType::Text:
        return std::clamp(def.size, 1, 64);
    case db::FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

} // namespace

DbGrid::DbGrid(DataSource &source, ModalRunner &runner, QWidget *parent)
    : QTableView(parent)
    , m_source(&source)
    , m_runner(runner)
    , m_model(new DbGridModel(source, this))
{
    setModel(m_model);
    setItemDelegate(new DbGridDelegate(*this));
    // Selection is the grid's own (the current cell or row, or the rows the user picked).
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setAccessibleName(QStringLiteral("Records"));

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A titleClicked handler that throws shows the error box instead of escaping the signal.
        runGuarded(
            m_runner, [&] { emit titleClicked(column); }, this);
    });
    connect(m_model, &DbGridModel::columnsChanged, this, &DbGrid::applyColumnLayout);
    // after the model, so the grid sees the rows the model has already taken in
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this,
            &DbGrid::datasetEvent);

    updateRowHeight();
    // Applies the editable defaults (edit triggers, Tab navigation, the model's blank row for an
    // empty dataset) and performs a first sync.
    setReadOnly(false);
    applyColumnLayout();
}

// Null when there is no data source, no dataset, or the dataset is not active.
db::Dataset *DbGrid::activeDataset() const
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    return dataset && dataset->isActive() ? dataset : nullptr;
}

void DbGrid::setColumns(const QList<DbGridColumn> &columns)
{
    // An open editor belongs to the old column layout, so it is closed first and its text is not
    // written.
    closeCellEditor();
    m_model->setColumns(columns);
}

void DbGrid::setReadOnly(bool readOnly)
{
    // Closing first leaves no editor open on a grid that no longer edits; typed text is dropped.
    if (readOnly)
        closeCellEditor();
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(!readOnly);
    m_model->setEditable(!readOnly);
    // The model takes edits, and shows a blank row for an empty dataset, only while the grid is
    // editable.
    m_model->setBlankRowWhenEmpty(!readOnly);
    syncFromDataset();
}

void DbGrid::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    syncFromDataset();
}

void DbGrid::setMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    // Bookmarks picked under the old mode are dropped and the view's selection is cleared,
    // whichever way the mode changes.
    forgetSelection();
    selectionModel()->clearSelection();
    syncFromDataset();
}

void DbGrid::setFitColumns(bool fit)
{
    m_fitColumns = fit;
    // Fitted columns fill the viewport exactly, so no horizontal scroll bar is needed.
    setHorizontalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    applyColumnLayout();
}

void DbGrid::setRowIndicator(bool shown)
{
    verticalHeader()->setVisible(shown);
}

void DbGrid::setRowTextColor(std::function<QColor(int row, const QList<QVariant> &values)> colour)
{
    m_model->rowTextColor = std::move(colour);
    // Repaints so the rows take the new colours at once.
    viewport()->update();
}

// --- following the dataset ---

void DbGrid::datasetEvent(db::DatasetEvent event, int fieldIndex)
{
    if (event == db::DatasetEvent::FieldChanged) {
        // Another writer of the field being typed into (a picker) wins: its value is the newer.
        QLineEdit *editor = cellEditor();
        // m_committing is set while this grid writes the cell itself; that event is then its own
        // write, and the editor keeps its text.
        if (editor && !m_committing && fieldIndex == m_model->fieldIndex(m_editorIndex.column()))
            editor->setText(m_editorIndex.data(Qt::EditRole).toString());
        return;
    }
    // Bookmarks picked in the old data no longer name the same rows, so the multi-row selection is
    // dropped.
    if (event == db::DatasetEvent::Opened || event == db::DatasetEvent::Closed
        || event == db::DatasetEvent::Reloaded)
        forgetSelection();
    syncFromDataset();
}

void DbGrid::syncFromDataset()
{
    const int row = m_model->currentRow();
    // A remembered column that no longer exists or is hidden falls back to the first visible one.
    if (m_column < 0 || m_column >= m_model->columnCount() || isColumnHidden(m_column))
        m_column = firstVisibleColumn();
    QModelIndex index;
    // With the row out of the model's range or no usable column, the index stays invalid and the
    // view ends up with no current cell.
    if (row >= 0 && row < m_model->rowCount() && m_column >= 0)
        index = m_model->index(row, m_column);
    // an editor on another record than the cursor's has lost its record
    if (cellEditor() && (!index.isValid() || m_editorIndex.row() != row))
        closeCellEditor();

    // Marks the view's moves below as the grid's own, so currentChanged does not send them back to
    // the dataset.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::NoUpdate;
    // With single selection, the current cell (or its whole row with row select) becomes the only
    // selection. With multi-select, the current index moves without touching the selection, and
    // showSelectedRows rebuilds it from the stored rows.
    if (!m_multiSelect && index.isValid())
        flags = QItemSelectionModel::ClearAndSelect
            | (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(index, flags);
    if (m_multiSelect)
        showSelectedRows();
    else if (!index.isValid())
        selectionModel()->clearSelection();
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by syncFromDataset stop here, which prevents a loop between the view and the
    // dataset.
    if (m_syncing || !current.isValid())
        return;
    // The view moved by itself (not through the grid's keys or clicks): the dataset follows.
    const int row = current.row();
    m_column = current.column();
    // A failed move leaves the dataset where it was; the sync afterwards puts the view back on the
    // dataset's row.
    if (row != m_model->currentRow())
        runGuarded(
            m_runner, [&] { moveToRow(row); }, this);
    syncFromDataset();
}

// --- the mouse ---

void DbGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Accepted whether or not the grid acts on it, so the press is not passed on to the parent
    // widget.
    event->accept();
    // Other buttons leave the cell alone; a window may give them a meaning of its own.
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const int row = index.row();
    const bool otherRow = row != m_model->currentRow();
    if (otherRow || index.column() != m_column) {
        // The cell clicked stays under the mouse, as the view keeps it on its own clicks.
        const bool autoScrolling = hasAutoScroll();
        setAutoScroll(false);
        // changeCell gets the column and, only for another row, a move to that row.
        changeCell(index.column(),
                   otherRow ? std::function<void()>([this, row] { moveToRow(row); })
                            : std::function<void()>());
        setAutoScroll(autoScrolling);
    }
    // Only when the move landed on the clicked row; after a failed move nothing is selected.
    if (m_multiSelect && m_model->currentRow() == row) {
        // Ctrl+click toggles this row, while a plain click makes it the only selected row.
        const bool toggle = event->modifiers() & Qt::ControlModifier;
        if (!toggle)
            forgetSelection(); // a plain click selects this row alone
        selectCurrentRow(toggle);
    }
    // The view's own handling (pressed, double-click editing) only once the cell is current.
    if (currentIndex() == index)
        QTableView::mousePressEvent(event);
}

void DbGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging does not move the cursor through the rows.
    if (event->buttons() == Qt::NoButton)
        QTableView::mouseMoveEvent(event);
}

// --- several selected rows ---

void DbGrid::selectCurrentRow(bool toggle)
{
    db::Dataset *dataset = activeDataset();
    // A record being inserted, or one without a bookmark, is not added.
    if (!dataset || dataset->state() == db::DatasetState::Insert
        || dataset->bookmark() == db::NoBookmark)
        return;
    const db::Bookmark bookmark = dataset->bookmark();
    // m_selected and m_selectedRows are parallel lists: the same position holds a record's
    // bookmark and the row it was on when picked.
    const qsizetype at = m_selected.indexOf(bookmark);
    if (toggle && at >= 0) {
        m_selected.removeAt(at);
        m_selectedRows.removeAt(at);
    } else if (at < 0) {
        m_selected.append(bookmark);
        m_selectedRows.append(m_model->currentRow());
    }
    showSelectedRows();
}

QList<db::Bookmark> DbGrid::selectedBookmarks() const
{
    // Orders by the stored rows, not by picking order: rows picked as 5, 2, 9 give the bookmarks
    // of rows 2, 5, 9.
    QList<int> order(m_selected.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_selectedRows.at(a) < m_selectedRows.at(b); });
    QList<db::Bookmark> shown;
    for (int i : std::as_const(order))
        shown << m_selected.at(i);
    return shown;
}

void DbGrid::showSelectedRows()
{
    QItemSelection selection;
    const int lastColumn = m_model->columnCount() - 1;
    // Stored rows past the model's end are skipped, as is every row when there are no columns;
    // each row is selected from its first column to its last.
    for (int row : std::as_const(m_selectedRows))
        if (row < m_model->rowCount() && lastColumn >= 0)
            selection.select(m_model->index(row, 0), m_model->index(row, lastColumn));
    // Set here as in syncFromDataset, because the grid is changing the view's selection itself.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void DbGrid::forgetSelection()
{
    m_selected.clear();
    m_selectedRows.clear();
}

// Unlike forgetSelection, this also clears the highlight in multi-select mode.
void DbGrid::clearSelection()
{
    forgetSelection();
    if (m_multiSelect)
        showSelectedRows();
}

// --- the cell editor ---

QLineEdit *DbGrid::cellEditor() const
{
    // Non-null only while the view is editing, so an editor that has already closed is never
    // returned.
    return state() == QAbstractItemView::EditingState ? m_editor.data() : nullptr;
}

void DbGrid::editorCreated(QLineEdit *editor, const QModelIndex &index)
{
    // Remembers the editor's cell, so a later commit writes to the field of the column the editor
    // was opened on.
    m_editor = editor;
    m_editorIndex = index;
    connect(editor, &QLineEdit::textEdited, this, &DbGrid::editorTextEdited);
}

bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only a cell on the dataset's current row opens an editor, and never on a read-only grid.
    if (m_readOnly || !index.isValid() || index.row() != m_model->currentRow())
        return false;
    db::Dataset *dataset = activeDataset();
    // A record in browse state opens only with autoEdit, and never without a data source.
    if (!dataset
        || (dataset->state() == db::DatasetState::Browse && !(m_source && m_source->autoEdit())))
        return false;
    return QTableView::edit(index, trigger, event);
}

void DbGrid::editorTextEdited()
{
    db::Dataset *dataset = activeDataset();
    if (!dataset || dataset->state() != db::DatasetState::Browse)
        return;
    // The first keystroke starts the edit (on an empty dataset, a new record).
    if (!runGuarded(
            m_runner, [dataset] { dataset->edit(); }, this))
        closeCellEditor();
}

void DbGrid::commitData(QWidget *)
{
    // The grid writes a cell itself when it is left (commitEditor); the view's own commits, which
    // come after the cell has already changed, would write into the wrong record.
}

bool DbGrid::commitEditor()
{
    return commitCell(false);
}

bool DbGrid::commitCell(bool refocusLater)
{
    QLineEdit *editor = cellEditor();
    if (!editor)
        return true;
    if (m_committing)
        return false; // asked again while its error box is up
    // An editor whose text was never changed is only closed, and nothing is written.
    if (editor->isModified()) {
        db::Dataset *dataset = activeDataset();
        // The dataset and field are taken from the cell the editor was opened on, before any error
        // box can come up.
        const int field = m_model->fieldIndex(m_editorIndex.column());
        QScopedValueRollback<bool> committing(m_committing, true);
        const bool written = runGuarded(
            m_runner,
            [&] {
                if (!dataset || field < 0)
                    return;
                // The field write needs edit state; a record already in edit or insert state is
                // written as it stands.
                if (dataset->state() == db::DatasetState::Browse)
                    dataset->edit();
                dataset->field(field).setAsString(editor->text());
            },
            this);
        // The editor stays open with its text so the user can correct it.
        if (!written) {
            // The cell keeps the focus; inside a focus change it takes it back once that is over.
            if (refocusLater)
                QTimer::singleShot(0, editor, qOverload<>(&QWidget::setFocus));
            else
                editor->setFocus();
            return false;
        }
    }
    // NoHint: the view neither moves to another cell nor opens a new editor.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DbGrid::closeCellEditor()
{
    if (QLineEdit *editor = cellEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// --- the focus ---

void DbGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    // The base handling runs first; leftTheGrid then decides whether the focus has really left the
    // grid.
    leftTheGrid(event->reason());
}

void DbGrid::editorFocusOut(Qt::FocusReason reason)
{
    leftTheGrid(reason);
}

void DbGrid::leftTheGrid(Qt::FocusReason reason)
{
    // Another window (a message box, a menu) coming up is not leaving the grid.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_committing)
        return;
    // Focus moving to the cell editor or any other child of the grid is not leaving it.
    if (QWidget *focus = QApplication::focusWidget();
        focus && (focus == this || isAncestorOf(focus)))
        return;
    // A cell the field refuses keeps the user in the grid, and the new record is not cancelled.
    if (!commitCell(true))
        return;
    db::Dataset *dataset = activeDataset();
    // A new record that nothing was written to is cancelled, so leaving a blank row does not leave
    // an empty insert behind.
    if (dataset && dataset->state() == db::DatasetState::Insert && !dataset->modified())
        runGuarded(
            m_runner, [dataset] { dataset->cancel(); }, this);
}

// --- columns and rows on screen ---

void DbGrid::applyColumnLayout()
{
    const QList<DbGridColumn> &defined = columns();
    // Each defined column gets its visibility and its base width; fitting may then spread the
    // widths over the viewport.
    for (int column = 0; column < defined.size(); ++column) {
        setColumnHidden(column, !defined[column].visible);
        setColumnWidth(column, columnBaseWidth(column));
    }
    if (m_fitColumns)
        fitColumns();
    syncFromDataset();
}

int DbGrid::columnBaseWidth(int column) const
{
    const DbGridColumn &c = columns()[column];
    // A width given in the column definition wins; a negative one means the width is worked out
    // here.
    if (c.width >= 0)
        return c.width;
    const QFontMetrics metrics = fontMetrics();
    const db::FieldDef *def = m_model->fieldDef(column);
    // For example, a Text field of size 20 with a 7-pixel average character gives 140 pixels, and
    // no field definition gives 64. A wider title wins, then one character's width is added on
    // each side.
    const int text = def ? defaultCharacters(*def) * metrics.averageCharWidth() : 64;
    const QString title = c.title.isEmpty() ? c.fieldName : c.title;
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    return qMax(text, titleMetrics.horizontalAdvance(title)) + 2 * metrics.averageCharWidth();
}

void DbGrid::fitColumns()
{
    QList<int> shown;
    int total = 0;
    for (int column = 0; column < columns().size(); ++column) {
        if (!isColumnHidden(column)) {
            shown << column;
            total += columnBaseWidth(column);
        }
    }
    // For example, base widths 100, 200 and 100 over 600 pixels give 150, 300, and the remainder,
    // 150, for the last column, so rounding losses land on the last column.
    const int available = viewport()->width();
    if (shown.isEmpty() || total <= 0 || available <= 0)
        return;
    int used = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int width = i == shown.size() - 1
            ? available - used
            : int(qint64(columnBaseWidth(shown[i])) * available / total);
        // No column is set below 8 pixels, but used counts the unclamped width.
        setColumnWidth(shown[i], qMax(width, 8));
        used += width;
    }
}

void DbGrid::updateRowHeight()
{
    // Four pixels above the font's height give the text room.
    const int height = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
    // the row indicator: room for its one mark
    verticalHeader()->setFixedWidth(fontMetrics().height() + 2);
}

bool DbGrid::viewportEvent(QEvent *event)
{
    const bool result = QTableView::viewportEvent(event);
    // After the base handling, a resized viewport refits the columns to its new width.
    if (event->type() == QEvent::Resize && m_fitColumns)
        fitColumns();
    return result;
}

void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Row height and default column widths both come from the font metrics, so a new font
    // recomputes both.
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        applyColumnLayout();
    }
}

} // namespace ui
