#pragma once

#include "DbGridModel.h"
#include "ModalRunner.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>

class QLineEdit;

namespace ui {

class DbGridDelegate;

// A grid on a data source: one row a record, read from the cursor as it comes on screen.
//
// The current row is the cursor's record, both ways: a click moves the dataset, a move of the
// dataset moves the grid. Columns are numbered as they are defined, hidden ones included.
//
// In-place editing (on unless read-only): typing into a cell starts an edit of the record;
// leaving the cell writes its text to the field, and a text the field does not take gives the
// standard error box and keeps the cell. Down on the last row, or Tab past the last column of the
// last row, adds a record; Esc first drops what was typed into the cell, then cancels the edit or
// the added record; an added record left untouched is dropped when the grid loses the focus;
// Ctrl+Delete deletes the current record.
//
// Every handler runs guarded: what it throws reaches the standard error box through the runner.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    DbGrid(DataSource &source, ModalRunner &runner, QWidget *parent = nullptr);

    DataSource &dataSource() const { return *m_source; }
    DbGridModel &gridModel() const { return *m_model; }

    // Empty: every field, titled by its name.
    void setColumns(const QList<DbGridColumn> &columns);
    const QList<DbGridColumn> &columns() const { return m_model->columns(); }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // The whole current row shows selected, not only the current cell.
    void setRowSelect(bool rowSelect);
    bool rowSelect() const { return m_rowSelect; }
    // Several rows selected: Ctrl+click adds or removes a row, a plain click selects only the row
    // clicked, Shift+Up and Shift+Down extend the selection row by row.
    void setMultiSelect(bool multiSelect);
    bool multiSelect() const { return m_multiSelect; }
    // The visible columns share the grid's width in proportion to their widths.
    void setFitColumns(bool fit);
    void setRowIndicator(bool shown);

    // The selected rows in the grid's current order, top to bottom, whatever the order they were
    // clicked in (a printout of the chosen records prints them as shown). A change of the rows
    // of the view (a filter, an order, a post, a delete) clears the selection: the rows may have
    // moved.
    QList<db::Bookmark> selectedBookmarks() const;
    void clearSelection();

    // The selected column, counting hidden columns. Setting it leaves the current column as the
    // user's moves do: the cell is written, columnExited and columnEntered fire.
    int selectedColumn() const { return m_column; }
    void setSelectedColumn(int column);

    // Writes an open cell editor's text to its field and closes the editor. False when the field
    // does not take the text: the error box was shown and the cell stays open. Handlers call it
    // before they post or move the dataset themselves.
    bool commitEditor();
    bool isEditingCell() const { return cellEditor() != nullptr; }

    // Runs before the grid handles a key, also while a cell editor is open; set handled to keep
    // the grid from handling the key.
    std::function<void(QKeyEvent &event, bool &handled)> keyDown;
    // Asked before Ctrl+Delete deletes a record.
    std::function<bool()> confirmDelete = [] { return true; };
    void setRowTextColor(std::function<QColor(int row, const QList<QVariant> &values)> colour);

    // Find by typing, for a grid that only shows (a register's): the letters typed in quick
    // succession go to the first record of the table's current order whose key begins with them
    // (or the nearest after), as a picker's search box does. Off: typing never searches.
    void setFindByTyping(bool on) { m_findByTyping = on; }
    bool findByTyping() const { return m_findByTyping; }

    using QTableView::edit;
    void keyboardSearch(const QString &search) override;

signals:
    void titleClicked(int column);
    // The column left, before the selection moves; a handler may move it elsewhere with
    // setSelectedColumn, and then the column the user was moving to is not entered.
    void columnExited(int column);
    void columnEntered(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;

private:
    friend class DbGridDelegate;
    // From the cell editor.
    void editorCreated(QLineEdit *editor, const QModelIndex &index);
    bool editorKeyPress(QLineEdit *editor, QKeyEvent *event); // true: the editor does not see it
    void editorFocusOut(Qt::FocusReason reason);
    void editorTextEdited();

    db::Dataset *activeDataset() const;
    QLineEdit *cellEditor() const;
    bool commitCell(bool refocusLater);
    void closeCellEditor(); // without writing
    void datasetEvent(db::DatasetEvent event, int fieldIndex);
    void syncFromDataset(); // the view's current cell to the cursor's record
    bool handleKey(QKeyEvent &event); // the key-down hook, then the grid's own keys
    bool gridKey(QKeyEvent &event);
    // Leaves the current cell for another column, after moveRow (if any) moved the dataset.
    void changeCell(int column, const std::function<void()> &moveRow);
    void moveToRow(int row);
    void nextRow();
    void priorRow();
    void tab(bool forward);
    bool escape();
    void deleteCurrentRow();
    void leftTheGrid(Qt::FocusReason reason);
    bool canAppend() const;
    int visibleColumn(int from,
                      int step) const; // the next visible column from `from`; -1 when none
    int firstVisibleColumn() const { return visibleColumn(-1, 1); }
    int lastVisibleColumn() const { return visibleColumn(int(columns().size()), -1); }
    int pageRows() const;
    void selectCurrentRow(bool toggle); // adds the current row, or takes it out again when toggling
    void showSelectedRows();
    void forgetSelection();
    void applyColumnLayout();
    int columnBaseWidth(int column) const;
    void fitColumns();
    void updateRowHeight();

    QPointer<DataSource> m_source; // a data source may go before its controls
    ModalRunner &m_runner;
    DbGridModel *m_model; // owned by this
    bool m_readOnly = false;
    bool m_rowSelect = false;
    bool m_multiSelect = false;
    bool m_fitColumns = false;
    bool m_findByTyping = false;
    QString m_typedKey; // what was typed for find by typing so far
    QElapsedTimer m_typedKeyAge; // since the last letter of it
    int m_column = -1;
    QPointer<QLineEdit> m_editor; // the latest cell editor; open while the view is editing
    QPersistentModelIndex m_editorIndex;
    QKeyEvent *m_forwardedKey = nullptr; // the key that opens a cell editor, already handled
    bool m_syncing = false;
    bool m_committing = false;
    bool m_inColumnExit = false;
    bool m_redirected = false;
    QList<db::Bookmark> m_selected;
    QList<int> m_selectedRows; // where the selected records show
};

} // namespace ui
