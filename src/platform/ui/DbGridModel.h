#pragma once

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace ui {

// One column of a data grid: the field it shows and how.
struct DbGridColumn
{
    QString fieldName = {};
    QString title = {}; // empty: the field name
    int width = -1; // pixels; -1: from the field's size
    bool visible = true;
    bool readOnly = false;
    // The text shown for a value; empty: the field's own text (an amount in the program's money
    // format, db::displayFormats). Editing uses the field's text.
    std::function<QString(const QVariant &value)> displayText = {};
};

// The rows of a data source's dataset as a table model. Rows are read when the view asks for
// them, through Dataset::rowValues, so a table of any size costs only the rows on screen.
// Every column definition is a model column, hidden ones included, so column numbers are the
// ones the callers count with.
class DbGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DbGridModel(DataSource &source, QObject *parent = nullptr);

    // Empty: every field of the dataset, titled by its name.
    void setColumns(const QList<DbGridColumn> &columns);
    const QList<DbGridColumn> &columns() const { return m_columns; }
    int fieldIndex(int column) const; // the dataset field a column shows; -1 when none
    const db::FieldDef *fieldDef(int column) const; // null when none

    // An editing grid offers one blank row on an empty dataset, to type the first record into.
    void setBlankRowWhenEmpty(bool blank);
    void setEditable(bool editable);

    // The grid row of the current record (a record being inserted shows at its place, the blank
    // row counts as current); -1 when there is none.
    int currentRow() const;
    // The grid row of the record being inserted; -1 when not inserting.
    int insertRow() const { return m_insertRow; }
    bool isBlankRow(int row) const { return m_blankRow && row == 0; }
    // The values a grid row shows: the current record's own while it is edited or inserted.
    QList<QVariant> rowValues(int row) const;

    // The text colour of a row from its values; an invalid colour keeps the grid's own.
    std::function<QColor(int row, const QList<QVariant> &values)> rowTextColor;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The columns in effect changed (new definitions, or the fields of a newly opened dataset).
    void columnsChanged();

private:
    void datasetEvent(db::DatasetEvent event, int fieldIndex);
    db::Dataset *activeDataset() const;
    void reload(); // the rows of the view may have changed
    int records(db::Dataset &dataset); // every record, or those read so far (see countLater)
    void countLater();
    void currentMoved();
    QStringList defaultColumnNames() const; // every field's, when the caller gave no columns
    bool defaultColumnsStale() const;
    bool resolveColumns(); // true when the columns in effect changed
    int datasetRow(int row) const; // -1 for the record being inserted and the blank row
    bool isCurrentBuffer(int row) const; // the row shows the current record's edit buffer
    QString columnTitle(int column) const;

    QPointer<DataSource> m_source; // a data source may go before its controls
    QList<DbGridColumn> m_defined; // as the caller gave them
    QList<DbGridColumn> m_columns; // in effect
    QList<int> m_fields; // the field index of each column
    bool m_blankRowWhenEmpty = false;
    bool m_editable = false;
    int m_rowCount = 0;
    bool m_blankRow = false;
    int m_insertRow = -1;
    int m_browseRow = -1; // the cursor's row when last seen outside insert state
    int m_shownCurrent = -1;
    // A large view is shown with the rows read so far and counted after the window is drawn.
    bool m_countPending = false;
    // Rows read lately, by dataset row; dropped whenever the view changes.
    mutable QHash<int, QList<QVariant>> m_cache;
};

} // namespace ui
