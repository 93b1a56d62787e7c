// The cursor's window of rows: the row ids of the view read in chunks around the current row,
// and the records read on demand in blocks, so a table of any size opens and scrolls at once.

#include "Table.h"

#include "SqlDialect.h"
#include "Sqlite.h"
#include "TableCursor.h"

#include <algorithm>

namespace db {

using namespace tablecursor;

namespace {

int floorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

Table::KeyedRow Table::keepRecord(const Statement &select)
{
    KeyedRow row { select.integer(0), true, QVariantList() };
    for (const int column : std::as_const(m_orderColumns))
        row.keys << keyValue(select, 1 + column);
    if (m_records.size() >= RecordCacheLimit)
        m_records.clear();
    m_records.insert(row.id, recordValues(select, m_structure.fields, 1));
    return row;
}

void Table::bindKeys(Statement &statement, const QVariantList &keys, qint64 rowid) const
{
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].isNull())
            statement.bind(QStringLiteral("key%1").arg(i + 1), keys[i]);
    statement.bind(QStringLiteral("edge"), QVariant(rowid));
}

// The rows after (or before) the row with these keys and row id in the order (keys..., rowid),
// as conditions to be read one after the other in that direction. (k1, k2, ..., rowid) > (...)
// is written out so that NULL keys, the smallest, compare too; and it is split on the first key
// into its NULL and non-NULL parts, so that the index on the keys starts right at the edge row.
QStringList Table::keysetSegments(const QVariantList &keys, bool after) const
{
    QStringList alternatives;
    QStringList equalSoFar;
    for (int i = 0; i < m_orderFields.size(); ++i) {
        const QString plain = nullTested(m_orderFields[i]);
        const QString ordered = orderedColumn(m_orderFields[i]);
        const QString param = orderedValue(m_orderFields[i], QStringLiteral(":key%1").arg(i + 1));
        const bool null = keys[i].isNull();
        QString beyond;
        if (after)
            beyond = null ? plain + QLatin1String(" IS NOT NULL")
                          : ordered + QLatin1String(" > ") + param;
        else if (!null) // nothing is smaller than NULL
            beyond = QStringLiteral("(%1 IS NULL OR %2 < %3)").arg(plain, ordered, param);
        if (!beyond.isEmpty())
            alternatives << (equalSoFar + QStringList { beyond }).join(QLatin1String(" AND "));
        equalSoFar << (null ? plain + QLatin1String(" IS NULL")
                            : ordered + QLatin1String(" = ") + param);
    }
    alternatives << (equalSoFar
                     + QStringList { m_entry
                                     + (after ? QLatin1String(" > :edge")
                                              : QLatin1String(" < :edge")) })
                        .join(QLatin1String(" AND "));
    const QString condition
        = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
    if (m_orderFields.isEmpty())
        return { condition };
    const QString first = nullTested(m_orderFields[0]);
    if (keys[0].isNull()) {
        const QString nullPart = first + QLatin1String(" IS NULL AND ") + condition;
        return after ? QStringList { nullPart, first + QLatin1String(" IS NOT NULL") }
                     : QStringList { nullPart };
    }
    const QString bound = orderedColumn(m_orderFields[0])
        + (after ? QLatin1String(" >= ") : QLatin1String(" <= "))
        + orderedValue(m_orderFields[0], QStringLiteral(":key1")) + QLatin1String(" AND ");
    return after ? QStringList { bound + condition }
                 : QStringList { bound + condition, first + QLatin1String(" IS NULL") };
}

std::shared_ptr<Statement> Table::statement(const QString &sql) const
{
    return m_ref.connection->prepared(sql);
}

void Table::resetRows()
{
    forgetRecords();
    m_countCache = -1;
    m_windowStale = true;
}

void Table::forgetRecords()
{
    m_records.clear();
    m_farStart = -1;
    m_farIds.clear();
    m_written = KeyedRow();
}

void Table::clearWindow(bool atEnd)
{
    m_after = QList<qint64>();
    m_before = QList<qint64>();
    m_firstKeys.clear();
    m_lastKeys.clear();
    m_headComplete = !atEnd;
    m_tailComplete = atEnd;
    m_forwardChunk = m_backwardChunk = FirstChunk;
    m_origin = atEnd ? -1 : 0; // at the end, row -1 is the last: row 0 stands at the count
    m_windowStale = false;
}

void Table::anchorWindow(const KeyedRow &row, int origin)
{
    m_after = QList<qint64> { row.id };
    m_before = QList<qint64>();
    m_firstKeys = m_lastKeys = row.keys;
    m_headComplete = m_tailComplete = false;
    m_forwardChunk = m_backwardChunk = FirstChunk;
    m_origin = origin;
    m_windowStale = false;
}

bool Table::nearWindow(int row) const
{
    return row >= windowFirst() - NearRows && row < windowEnd() + NearRows;
}

// Reads the next chunk of row ids after the window's last row (forward) or before its first.
// An empty window reads from the view's start or end, where it is anchored.
bool Table::loadChunk(bool forward)
{
    bool &complete = forward ? m_tailComplete : m_headComplete;
    if (complete)
        return false;
    QList<qint64> &ids = forward ? m_after : m_before;
    int &chunk = forward ? m_forwardChunk : m_backwardChunk;
    QVariantList &edgeKeys = forward ? m_lastKeys : m_firstKeys;
    const bool emptyWindow = m_after.isEmpty() && m_before.isEmpty();
    const qint64 edge = emptyWindow ? 0 : idAt(forward ? windowEnd() - 1 : windowFirst());
    const QStringList segments
        = emptyWindow ? QStringList { QString() } : keysetSegments(edgeKeys, forward);
    // On the server each statement is a round trip: a first chunk, what a window shows first,
    // comes with its records instead of leaving them to a read of their own.
    const bool withRecords = m_onServer && chunk <= FirstChunk;
    const QString select = withRecords ? recordSelect() + QLatin1String(" WHERE ")
                                       : QLatin1String("SELECT ") + m_entry + keyColumns()
            + QLatin1String(" FROM ") + sourceName() + QLatin1String(" WHERE ");
    const QString order
        = QLatin1String(" ORDER BY ") + orderBy(!forward) + QLatin1String(" LIMIT :limit");
    int read = 0;
    QVariantList newEdgeKeys;
    for (const QString &segment : segments) {
        const auto chunkSelect = statement(select + whereClause(segment) + order);
        StatementReset reset(*chunkSelect);
        bindView(*chunkSelect);
        if (!emptyWindow)
            bindKeys(*chunkSelect, edgeKeys, edge);
        chunkSelect->bind(QStringLiteral("limit"), QVariant(chunk - read));
        while (chunkSelect->step()) {
            if (withRecords) {
                const KeyedRow row = keepRecord(*chunkSelect);
                ids.append(row.id);
                if (++read == chunk)
                    newEdgeKeys = row.keys;
                continue;
            }
            ids.append(chunkSelect->integer(0));
            if (++read == chunk) // only the last row's keys are needed to read on
                newEdgeKeys = readKeys(*chunkSelect, 1);
        }
        if (read == chunk)
            break;
    }
    if (read < chunk)
        complete = true;
    else
        edgeKeys = newEdgeKeys;
    if (m_headComplete && m_origin < 0)
        m_origin = int(m_before.size());
    if (m_headComplete && m_tailComplete) {
        m_after.squeeze();
        m_before.squeeze();
    }
    chunk = std::min(chunk * 2, LargestChunk);
    return read > 0;
}

bool Table::loadRow(int row)
{
    if (row == NoRow)
        return false;
    while (row >= windowEnd() && loadChunk(true)) {}
    while (row < windowFirst() && loadChunk(false)) {}
    return inWindow(row);
}

int Table::countBefore(const QVariantList &keys, qint64 rowid) const
{
    int count = 0;
    for (const QString &segment : keysetSegments(keys, false)) {
        const auto select = statement(QLatin1String("SELECT count(*) FROM ") + sourceName()
                                      + QLatin1String(" WHERE ") + whereClause(segment));
        StatementReset reset(*select);
        bindView(*select);
        bindKeys(*select, keys, rowid);
        if (select->step())
            count += int(select->integer(0));
    }
    return count;
}

int Table::totalCount() const
{
    if (m_headComplete && m_tailComplete && !m_windowStale)
        return loadedRowCount();
    if (m_countCache < 0) {
        const auto count = statement(QLatin1String("SELECT count(*) FROM ") + sourceName()
                                     + QLatin1String(" WHERE ") + m_viewWhere);
        StatementReset reset(*count);
        bindView(*count);
        m_countCache = count->step() ? int(count->integer(0)) : 0;
    }
    return m_countCache;
}

int Table::knownRowCount() const
{
    if (m_headComplete && m_tailComplete && !m_windowStale)
        return loadedRowCount();
    return m_countCache;
}

int Table::knownRowsEnd() const
{
    const int origin = m_origin >= 0 ? m_origin : m_headComplete ? int(m_before.size()) : -1;
    return origin < 0 ? -1 : origin + int(m_after.size());
}

int Table::rowOrigin() const
{
    if (m_origin < 0) {
        if (m_headComplete)
            m_origin = int(m_before.size());
        else if (m_tailComplete)
            m_origin = totalCount() - int(m_after.size());
        else
            m_origin = countBefore(m_firstKeys, idAt(windowFirst())) + int(m_before.size());
    }
    return m_origin;
}

Table::KeyedRow Table::lookUp(Bookmark bookmark)
{
    if (bookmark == NoBookmark)
        return KeyedRow();
    if (m_written.id == bookmark)
        return m_written;
    // the record comes along: the cursor that anchors at it reads it next
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ")
                                  + whereClause(m_entry + QLatin1String(" = :edge")));
    StatementReset reset(*select);
    bindView(*select);
    select->bind(QStringLiteral("edge"), QVariant(bookmark));
    if (select->step())
        return keepRecord(*select);
    KeyedRow row;
    row.id = bookmark;
    return row;
}

int Table::anchorAtStart()
{
    if (!m_headComplete || m_windowStale)
        clearWindow(false);
    const int first = windowFirst();
    return loadRow(first) ? first : NoRow;
}

int Table::anchorAtEnd()
{
    if (!m_tailComplete || m_windowStale)
        clearWindow(true);
    const int last = windowEnd() - 1;
    return loadRow(last) ? last : NoRow;
}

int Table::anchorAt(Bookmark bookmark)
{
    const KeyedRow row = lookUp(bookmark);
    m_written = KeyedRow();
    if (!row.inView)
        return NoRow;
    anchorWindow(row, -1);
    return 0;
}

int Table::anchorAtPosition(int position)
{
    if (position < 0)
        return NoRow;
    const int row = position - rowOrigin();
    if (nearWindow(row))
        return loadRow(row) ? row : NoRow;
    // Far from the rows read: anchor at the record that stands there.
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + m_viewWhere
                                  + QLatin1String(" ORDER BY ") + orderBy(false)
                                  + QLatin1String(" LIMIT 1 OFFSET :at"));
    StatementReset reset(*select);
    bindView(*select);
    select->bind(QStringLiteral("at"), QVariant(position));
    if (!select->step())
        return NoRow;
    anchorWindow(keepRecord(*select), position);
    return 0;
}

int Table::rowAtPosition(int position)
{
    if (position < 0)
        return NoRow;
    const int row = position - rowOrigin();
    if (inWindow(row) || farIndex(row) >= 0)
        return row;
    if (nearWindow(row))
        return loadRow(row) ? row : NoRow;
    readFarBlock(position);
    return farIndex(row) >= 0 ? row : NoRow;
}

int Table::farIndex(int row) const
{
    if (m_farStart < 0 || m_origin < 0)
        return -1;
    const int i = row + m_origin - m_farStart;
    return i >= 0 && i < m_farIds.size() ? i : -1;
}

// The records around a row far from the window (a grid scrolled away from the cursor), read by
// their position, without moving the window.
void Table::readFarBlock(int position)
{
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + m_viewWhere
                                  + QLatin1String(" ORDER BY ") + orderBy(false)
                                  + QLatin1String(" LIMIT :count OFFSET :at"));
    StatementReset reset(*select);
    bindView(*select);
    const int start
        = std::max(0, position - FarBlock / 4); // some rows above it too, for scrolling up
    select->bind(QStringLiteral("count"), QVariant(FarBlock));
    select->bind(QStringLiteral("at"), QVariant(start));
    if (m_records.size() + FarBlock > RecordCacheLimit)
        m_records.clear();
    m_farStart = start;
    m_farIds.clear();
    while (select->step()) {
        const qint64 id = select->integer(0);
        m_farIds << id;
        m_records.insert(id, recordValues(*select, m_structure.fields, 1));
    }
}

void Table::readRecords(const QList<qint64> &ids)
{
    if (m_records.size() + ids.size() > RecordCacheLimit)
        m_records.clear();
    for (qsizetype from = 0; from < ids.size(); from += RecordBlock) {
        StatementReset reset(*m_readStatement);
        for (int i = 0; i < RecordBlock; ++i) {
            const qsizetype at = from + i;
            m_readStatement->bind(i + 1, at < ids.size() ? QVariant(ids[at]) : QVariant());
            if (at < ids.size())
                m_records.insert(ids[at], QList<QVariant>()); // unless it is found: gone
        }
        while (m_readStatement->step())
            m_records.insert(m_readStatement->integer(0),
                             recordValues(*m_readStatement, m_structure.fields, 1));
    }
}

QList<QVariant> Table::readRow(int row)
{
    const int far = inWindow(row) ? -1 : farIndex(row);
    if (!inWindow(row) && far < 0)
        return QList<QVariant>();
    const qint64 id = far < 0 ? idAt(row) : m_farIds[far];
    auto found = m_records.constFind(id);
    if (found == m_records.constEnd()) {
        // the block of rows around it that is not read yet
        QList<qint64> block;
        if (far < 0) {
            const int start = floorDivide(row, RecordBlock) * RecordBlock;
            for (int r = std::max(start, windowFirst());
                 r < std::min(start + RecordBlock, windowEnd()); ++r)
                if (!m_records.contains(idAt(r)))
                    block << idAt(r);
        } else {
            for (const qint64 other : std::as_const(m_farIds))
                if (!m_records.contains(other))
                    block << other;
        }
        readRecords(block);
        found = m_records.constFind(id);
    }
    return found == m_records.constEnd() ? QList<QVariant>() : *found;
}

Bookmark Table::rowBookmark(int row) const
{
    return inWindow(row) ? idAt(row) : NoBookmark;
}

} // namespace db
