/*
 * Presents the data source's active dataset as a Qt table model whose rows are read only as the
 * view asks for them, through rowValues and a bounded cache. The columns are the caller's list, or
 * every field of the dataset when the list is empty; m_fields maps each column to its field index.
 * A record being added gets its own row at m_insertRow, so model rows past it are one more than
 * dataset rows, and datasetRow translates between them. Dataset events drive the model: a scroll
 * repaints only the row indicator, a field change repaints the current row, and any other event
 * reloads the row count and the insert row.
 */
#include "DbGridModel.h"

#include <QTimer>

#include "Currency.h"
#include "DisplayFormats.h"

#include <algorithm>

namespace ui {

namespace {

// Rows kept after reading; a screen shows far fewer, and scrolling reads on.
constexpr int CacheLimit = 512;

bool isNumeric(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::AutoInc
        || type == db::FieldType::Float || type == db::FieldType::Currency;
}

QString decimalText(double value)
{
    // Fifteen significant digits show 0.1 as "0.1", without binary noise; with ',' as the decimal
    // point, 2.5 becomes "2,5".
    QString text = QString::number(value, 'g', 15);
    const QChar point = db::textFormat().decimalPoint;
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

// A value of any row as Field::asString gives the current record's: the grid shows rows that are
// not current, and edits them with the same text.
QString fieldText(const db::FieldDef &def, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (def.type) {
    case db::FieldType::Text:
        return value.toString();
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case db::FieldType::Float:
        return decimalText(value.toDouble());
    case db::FieldType::Currency:
        // The double goes through Currency and back, so the text matches what the field holds as
        // an amount.
        return decimalText(db::Currency::fromDouble(value.toDouble()).toDouble());
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Date:
        return value.toDate().toString(db::textFormat().dateFormat);
    }
    // Reached only for a type the switch does not name.
    return value.toString();
}

} // namespace

DbGridModel::DbGridModel(DataSource &source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_source(&source)
{
    // Every dataset change reaches the model through this connection; the constructor then reads
    // the current state once.
    connect(&source, qOverload<db::DatasetEvent, int>(&DataSource::datasetEvent), this,
            &DbGridModel::datasetEvent);
    reload();
}

db::Dataset *DbGridModel::activeDataset() const
{
    db::Dataset *dataset = (m_source ? m_source->dataset() : nullptr);
    // An inactive dataset counts as no dataset: no rows, no fields, no current row.
    return dataset && dataset->isActive() ? dataset : nullptr;
}

void DbGridModel::setColumns(const QList<DbGridColumn> &columns)
{
    beginResetModel();
    // m_defined keeps what the caller set; m_columns is what is shown, filled from the fields when
    // the caller's list is empty.
    m_defined = columns;
    m_columns = columns;
    resolveColumns();
    // Cached rows are dropped because the column set changed.
    m_cache.clear();
    endResetModel();
    emit columnsChanged();
}

QStringList DbGridModel::defaultColumnNames() const
{
    QStringList names;
    // Default names exist only when no columns were defined; otherwise the list is empty.
    if (db::Dataset *dataset = activeDataset(); dataset && m_defined.isEmpty())
        for (const db::FieldDef &def : dataset->fieldDefs())
            names << def.name;
    return names;
}

bool DbGridModel::defaultColumnsStale() const
{
    if (!m_defined.isEmpty())
        return false;
    QStringList shown;
    for (const DbGridColumn &column : std::as_const(m_columns))
        shown << column.fieldName;
    // The default columns are stale when they no longer match the dataset's field names, as after
    // another dataset is opened under the same source.
    return shown != defaultColumnNames();
}

bool DbGridModel::resolveColumns()
{
    const bool changed = defaultColumnsStale();
    if (changed) {
        m_columns.clear();
        for (const QString &name : defaultColumnNames())
            m_columns.append(DbGridColumn { name, QString(), -1, true, false, {} });
    }
    db::Dataset *dataset = activeDataset();
    m_fields.clear();
    for (const DbGridColumn &column : std::as_const(m_columns))
        m_fields << (dataset ? dataset->fieldIndex(column.fieldName) : -1);
    return changed;
}

void DbGridModel::setBlankRowWhenEmpty(bool blank)
{
    m_blankRowWhenEmpty = blank;
    reload();
}

void DbGridModel::setEditable(bool editable)
{
    m_editable = editable;
    // Editability changes each cell's flags, so every cell is announced as changed.
    if (m_rowCount > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

int DbGridModel::fieldIndex(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : -1;
}

const db::FieldDef *DbGridModel::fieldDef(int column) const
{
    const int field = fieldIndex(column);
    db::Dataset *dataset = activeDataset();
    return dataset && field >= 0 ? &dataset->fieldDefs()[field] : nullptr;
}

void DbGridModel::datasetEvent(db::DatasetEvent event, int)
{
    switch (event) {
    case db::DatasetEvent::Scrolled:
        currentMoved();
        break;
    case db::DatasetEvent::FieldChanged:
        // A field change touches only the current record, so only its row is repainted.
        if (const int row = currentRow(); row >= 0 && row < m_rowCount && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        break;
    default:
        // Every other event may have changed the records or their count, so the rows are read
        // again.
        reload();
        break;
    }
}

void DbGridModel::reload()
{
    db::Dataset *dataset = activeDataset();
    int count = 0;
    int insertRow = -1;
    bool blank = false;
    if (dataset) {
        const int records = this->records(*dataset);
        if (dataset->state() == db::DatasetState::Insert)
            insertRow = dataset->eof() ? records : std::clamp(m_browseRow, 0, records);
        else
            m_browseRow = dataset->recNo() - 1;
        count = records + (insertRow >= 0 ? 1 : 0);
        // An empty dataset can show one blank row, which is also the current row.
        if (count == 0 && m_blankRowWhenEmpty) {
            count = 1;
            blank = true;
        }
    }
    m_cache.clear();

    // A changed row count or stale default columns need a full reset; otherwise repainting every
    // row is enough.
    if (count != m_rowCount || defaultColumnsStale()) {
        beginResetModel();
        m_rowCount = count;
        m_insertRow = insertRow;
        m_blankRow = blank;
        const bool columnsDiffer = resolveColumns();
        endResetModel();
        if (columnsDiffer)
            emit columnsChanged();
    } else {
        m_insertRow = insertRow;
        m_blankRow = blank;
        resolveColumns();
        if (count > 0 && !m_columns.isEmpty())
            emit dataChanged(index(0, 0), index(count - 1, int(m_columns.size()) - 1));
        // Only the current row's indicator may differ; telling every row of a large table
        // would cost the header a walk over all of them.
        for (int row : { m_shownCurrent, currentRow() })
            if (row >= 0 && row < m_rowCount)
                emit headerDataChanged(Qt::Vertical, row, row);
    }
    // m_shownCurrent records the row whose indicator is drawn, for the next comparison.
    m_shownCurrent = currentRow();
}

int DbGridModel::records(db::Dataset &dataset)
{
    // A known count is used at once; otherwise the rows read so far stand in and the full count is
    // scheduled.
    const int known = dataset.recordCountIfKnown();
    if (known >= 0)
        return known;
    // Counting a large view through a filter reads all of it: the rows read so far come first,
    // so the window opens with them drawn, and the count follows as soon as it is idle.
    const int soFar = dataset.recordCountSoFar();
    // A negative count so far means the dataset offers no partial count, so the full count is
    // taken now.
    if (soFar < 0)
        return dataset.recordCount();
    if (!m_countPending)
        countLater();
    return soFar;
}

void DbGridModel::countLater()
{
    m_countPending = true;
    // The zero-delay timer runs the count once the event loop is idle, after the rows read so far
    // are drawn.
    QTimer::singleShot(0, this, [this] {
        db::Dataset *dataset = activeDataset();
        if (!m_countPending || !dataset)
            return;
        dataset->recordCount(); // the view keeps the count
        m_countPending = false;
        // The reload finds the count known and corrects the row count.
        reload();
    });
}

void DbGridModel::currentMoved()
{
    db::Dataset *dataset = activeDataset();
    // While a record is being added its row is m_insertRow, so the browse row is left as it was.
    if (dataset && dataset->state() != db::DatasetState::Insert)
        m_browseRow = dataset->recNo() - 1;
    const int now = currentRow();
    // A move that does not change the row needs no repaint of the indicator.
    if (now == m_shownCurrent)
        return;
    for (int row : { m_shownCurrent, now })
        if (row >= 0 && row < m_rowCount)
            emit headerDataChanged(Qt::Vertical, row, row);
    m_shownCurrent = now;
}

int DbGridModel::currentRow() const
{
    db::Dataset *dataset = activeDataset();
    if (!dataset)
        return -1;
    if (m_blankRow)
        return 0;
    if (dataset->state() == db::DatasetState::Insert)
        return m_insertRow;
    return dataset->recNo() - 1;
}

int DbGridModel::datasetRow(int row) const
{
    // Example: a new record at row 2: rows 0 and 1 map to 0 and 1, row 2 to -1, and row 3 to
    // dataset row 2.
    if (isBlankRow(row) || row == m_insertRow)
        return -1;
    return m_insertRow >= 0 && row > m_insertRow ? row - 1 : row;
}

bool DbGridModel::isCurrentBuffer(int row) const
{
    db::Dataset *dataset = activeDataset();
    // Outside browsing, the current row reads the edit buffer, so typed values show before they
    // are posted.
    return dataset && dataset->state() != db::DatasetState::Browse && row == currentRow();
}

QList<QVariant> DbGridModel::rowValues(int row) const
{
    db::Dataset *dataset = activeDataset();
    if (!dataset)
        return QList<QVariant>();
    const int fieldCount = dataset->fieldCount();
    if (row < 0 || row >= m_rowCount || isBlankRow(row))
        return QList<QVariant>(fieldCount);
    if (isCurrentBuffer(row)) {
        QList<QVariant> values;
        values.reserve(fieldCount);
        for (int i = 0; i < fieldCount; ++i)
            values << dataset->currentValue(i);
        return values;
    }
    const int datasetRow = this->datasetRow(row);
    // The cache is keyed by dataset row, so it does not depend on where an insert row stands.
    if (auto cached = m_cache.constFind(datasetRow); cached != m_cache.constEnd())
        return *cached;
    QList<QVariant> values;
    try {
        values = dataset->rowValues(datasetRow);
    } catch (const std::exception &) {
        // a row that cannot be read shows empty; the next action on it reports the error
        return QList<QVariant>(fieldCount);
    }
    if (m_cache.size() >= CacheLimit)
        m_cache.clear();
    m_cache.insert(datasetRow, values);
    return values;
}

int DbGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DbGridModel::columnTitle(int column) const
{
    const DbGridColumn &c = m_columns[column];
    return c.title.isEmpty() ? c.fieldName : c.title;
}

QVariant DbGridModel::data(const QModelIndex &index, int role) const
{
    // A stale index from before a reset gets nothing.
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= m_rowCount)
        return QVariant();
    const int column = index.column();
    const db::FieldDef *def = fieldDef(column);
    // Paint-time hooks must not let an error into Qt's painting; the cell shows its plain form.
    try {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: {
            if (!def)
                return QString();
            const QVariant value = rowValues(index.row()).value(m_fields[column]);
            const DbGridColumn &c = m_columns[column];
            if (role == Qt::DisplayRole && !value.isNull()) {
                // The display hook and the money format apply only to DisplayRole; EditRole gets
                // the field's plain text, which is what the cell editor shows and writes back.
                if (c.displayText)
                    return c.displayText(value);
                // an amount shows in the program's money format; editing uses the field's text
                if (def->type == db::FieldType::Currency)
                    return db::displayFormats().currency(
                        db::Currency::fromDouble(value.toDouble()));
            }
            return fieldText(*def, value);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                Qt::Alignment(Qt::AlignVCenter)
                | (def && isNumeric(def->type) ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::ForegroundRole:
            if (rowTextColor) {
                // The colour hook sees every field value of the row; an invalid colour leaves the
                // default.
                const QColor colour = rowTextColor(index.row(), rowValues(index.row()));
                if (colour.isValid())
                    return colour;
            }
            return QVariant();
        case Qt::AccessibleDescriptionRole:
            return columnTitle(column);
        default:
            return QVariant();
        }
    } catch (const std::exception &) {
        // After an error only the display falls back to the field's plain text; other roles show
        // nothing.
        if (role != Qt::DisplayRole || !def)
            return QVariant();
        return fieldText(*def, rowValues(index.row()).value(m_fields[column]));
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return columnTitle(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant();
    }
    if (section < 0 || section >= m_rowCount)
        return QVariant();
    // The row indicator: the current record, and whether it is being edited or added.
    db::Dataset *dataset = activeDataset();
    // The vertical header shows the indicator only on the current row, and nothing on the blank
    // row.
    const bool current = section == currentRow();
    const db::DatasetState state = dataset ? dataset->state() : db::DatasetState::Inactive;
    switch (role) {
    case Qt::DisplayRole:
        if (!current || m_blankRow)
            return QString();
        if (state == db::DatasetState::Insert)
            return QStringLiteral("*");
        if (state == db::DatasetState::Edit)
            return QStringLiteral("I");
        return QString(QChar(0x25B6)); // a right-pointing triangle
    case Qt::AccessibleTextRole: {
        // Screen readers hear the row number, counting from 1, and what state the current row is
        // in.
        QString text = QStringLiteral("Row %1").arg(section + 1);
        if (current && state == db::DatasetState::Insert)
            text += QStringLiteral(", new");
        else if (current && state == db::DatasetState::Edit)
            text += QStringLiteral(", being edited");
        else if (current)
            text += QStringLiteral(", current");
        return text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return QVariant();
    }
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int field = fieldIndex(index.column());
    db::Dataset *dataset = activeDataset();
    // A cell is editable only when the grid is editable, the column maps to a field, the column is
    // not read-only and the field is not calculated.
    if (m_editable && dataset && field >= 0 && !m_columns[index.column()].readOnly
        && !dataset->isCalculatedField(field))
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace ui
