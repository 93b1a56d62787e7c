#include "Table.h"

#include "RecordLock.h"
#include "SqlDialect.h"
#include "Sqlite.h"
#include "StructureCheck.h"

#include <QThread>

#include <algorithm>

namespace db {

namespace {

// The condition of a partial index from the statement that made it: what follows WHERE after the
// column list ("CREATE INDEX "Open" ON "IHead" ("Due") WHERE "Paid" IS NULL"). Quoted names and
// strings may hold brackets.
QString indexCondition(const QString &createSql)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < createSql.size(); ++i) {
        const QChar c = createSql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            const QString rest = createSql.mid(i + 1).trimmed();
            if (rest.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
                return rest.mid(5).trimmed();
            return QString();
        }
    }
    return QString();
}

constexpr int RecordBlock = 16; // records read by one statement
// Row ids read first from an anchor: a screenful of rows and some, three blocks of records.
// Through a filter every row passed on the way costs a read of its record, so it stays small.
constexpr int FirstChunk = 3 * RecordBlock;
constexpr int LargestChunk = 16384;
constexpr int RecordCacheLimit = 512;
constexpr int FarBlock = 64; // records read around a row far from the window
constexpr int NearRows = 1024; // a row this close to the window is reached by growing the window
constexpr size_t StatementCacheLimit = 64;

// The fields of a record, read from the statement's columns from firstColumn on.
QList<QVariant> recordValues(const Statement &statement, const QList<FieldDef> &fields, int firstColumn)
{
    QList<QVariant> values;
    values.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        values << Field::normalize(fields[i], statement.value(firstColumn + i));
    return values;
}

int floorDivide(int value, int divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

QString joinConditions(const QStringList &conditions)
{
    if (conditions.isEmpty())
        return QStringLiteral("1");
    return QLatin1Char('(') + conditions.join(QLatin1String(") AND (")) + QLatin1Char(')');
}

} // namespace

Table::Table(Session &session)
    : m_session(&session)
{}

Table::~Table()
{
    try {
        close();
    } catch (...) {
        // closing never loses data: an unposted record is dropped as Cancel drops it
    }
    if (m_master)
        m_master->removeObserver(this);
}

void Table::checkInactive() const
{
    if (isActive())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot perform this operation on an open table"));
}

void Table::setSession(Session &session)
{
    checkInactive();
    m_session = &session;
}

void Table::setIndexName(const QString &name)
{
    m_indexName = name;
    m_indexFieldNames.clear();
    if (isActive())
        viewChanged();
}

void Table::setIndexFieldNames(const QString &fieldNames)
{
    m_indexFieldNames = fieldNames;
    m_indexName.clear();
    if (isActive())
        viewChanged();
}

void Table::setFilter(const QString &filter)
{
    m_filter = filter;
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        first();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        first();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::setFilterCaseInsensitive(bool caseInsensitive)
{
    m_filterCaseInsensitive = caseInsensitive;
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        first();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::setMasterSource(Dataset *master, const QStringList &masterFields)
{
    if (m_master)
        m_master->removeObserver(this);
    m_master = master;
    m_masterFields = masterFields;
    if (m_master && isActive())
        m_master->addObserver(this, true);
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        first();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::datasetEvent(Dataset &dataset, DatasetEvent event, int fieldIndex)
{
    if (&dataset != m_master)
        return;
    if (event == DatasetEvent::Destroyed) {
        m_master = nullptr;
        return;
    }
    if (!isActive())
        return;
    if (event == DatasetEvent::FieldChanged) {
        const QString changed = fieldIndex >= 0 ? m_master->fieldDefs()[fieldIndex].name : QString();
        if (!m_masterFields.contains(changed, Qt::CaseInsensitive))
            return;
    }
    if (state() == DatasetState::Edit || state() == DatasetState::Insert) {
        if (modified())
            post();
        else
            cancel();
    }
    rebuildView();
    first();
    notify(DatasetEvent::Reloaded);
}

QString Table::sourceName() const
{
    return quoteIdentifier(m_ref.schema) + QLatin1Char('.') + quoteIdentifier(m_ref.table);
}

QList<FieldDef> Table::doOpen()
{
    if (m_tableName.isEmpty())
        throw EngineError(ErrorCode::TableNotFound, QStringLiteral("No table name given"));
    m_ref = m_session->acquireTable(m_database, m_tableName);
    try {
        readStructure();
        checkExpectedFields(m_tableName, m_structure.fields, m_expectedFields);
        if (!m_ref.memory) {
            m_locks = std::make_shared<LockFile>(m_ref.path);
            // Shared use of the table; whoever needs it alone holds this byte exclusively.
            bool shared = false;
            for (int attempt = 0; attempt <= m_session->lockRetryCount() && !shared; ++attempt) {
                shared = m_locks->tryLock(0, false);
                if (!shared)
                    QThread::msleep(m_session->lockWaitTime());
            }
            if (!shared)
                throw EngineError(ErrorCode::TableLocked,
                                  QStringLiteral("Table '%1' is in exclusive use").arg(m_tableName));
        }
        QStringList marks;
        for (int i = 1; i <= RecordBlock; ++i)
            marks << QStringLiteral("?%1").arg(i);
        m_readStatement = std::make_unique<Statement>(
            *m_ref.connection, recordSelect() + QLatin1String(" WHERE rowid IN (") + marks.join(QLatin1String(", ")) + QLatin1Char(')'));
        if (m_master)
            m_master->addObserver(this, true);
        rebuildView();
    } catch (...) {
        m_statements.clear();
        m_readStatement.reset();
        m_locks.reset();
        m_session->releaseTable(m_ref);
        m_ref = TableRef();
        throw;
    }
    return m_structure.fields;
}

void Table::doClose()
{
    if (m_master)
        m_master->removeObserver(this);
    m_statements.clear();
    m_readStatement.reset();
    m_locks.reset(); // closing the descriptor drops every lock it held
    m_session->releaseTable(m_ref);
    m_ref = TableRef();
    clearWindow(false);
    forgetRecords();
    m_countCache = -1;
}

void Table::readStructure()
{
    Connection &c = *m_ref.connection;
    const QString schema = quoteIdentifier(m_ref.schema);
    const QString table = quoteIdentifier(m_ref.table);

    m_structure = TableStructure();
    m_autoIncField.clear();
    m_structure.fields = readFieldDefs(m_ref, m_tableName, &m_autoIncField);

    Statement indexes(c, QStringLiteral("PRAGMA %1.index_list(%2)").arg(schema, table));
    QList<IndexDef> found;
    while (indexes.step()) {
        IndexDef index;
        index.name = indexes.text(1);
        index.unique = indexes.integer(2) != 0;
        if (index.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        if (indexes.integer(4) != 0) { // partial: its condition stands in the statement that made it
            Statement made(c, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?1").arg(schema));
            made.bind(1, index.name);
            if (made.step())
                index.condition = indexCondition(made.text(0));
        }
        found.append(index);
    }
    indexes.reset();
    for (IndexDef &index : found) {
        Statement columns(c, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(schema, quoteIdentifier(index.name)));
        while (columns.step()) {
            if (columns.integer(5) == 0) // the row id that ends every index entry
                continue;
            index.fields << columns.text(2);
            if (columns.text(4).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
                index.caseInsensitive = true;
        }
        // fields after the auto-increment one are carried, not ordered by
        const qsizetype entry = m_autoIncField.isEmpty() ? -1 : index.fields.indexOf(m_autoIncField);
        if (entry > 0 && entry < index.fields.size() - 1) {
            index.included = index.fields.mid(entry + 1);
            index.fields = index.fields.first(entry);
        }
    }
    std::sort(found.begin(), found.end(), [](const IndexDef &a, const IndexDef &b) { return a.name < b.name; });
    m_structure.indexes = found;
}

QStringList Table::orderFields() const
{
    if (!m_indexName.isEmpty()) {
        const IndexDef *index = m_structure.findIndex(m_indexName);
        if (!index)
            throw EngineError(ErrorCode::SqlError,
                              QStringLiteral("Index '%1' not found in table '%2'").arg(m_indexName, m_tableName));
        return index->fields;
    }
    if (!m_indexFieldNames.isEmpty()) {
        QStringList fields;
        for (const QString &name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int i = m_structure.fieldIndex(name.trimmed());
            if (i < 0)
                throw EngineError(ErrorCode::FieldNotFound, QStringLiteral("Field '%1' not found").arg(name.trimmed()));
            fields << m_structure.fields[i].name;
        }
        return fields;
    }
    return QStringList();
}

bool Table::orderCaseInsensitive() const
{
    if (!m_indexName.isEmpty()) {
        const IndexDef *index = m_structure.findIndex(m_indexName);
        return index && index->caseInsensitive;
    }
    // index field names use the collation of an index on the same fields, if there is one
    for (const IndexDef &index : m_structure.indexes)
        if (index.fields == m_orderFields)
            return index.caseInsensitive;
    return false;
}

QString Table::orderedColumn(const QString &field) const
{
    const int i = m_structure.fieldIndex(field);
    QString column = quoteIdentifier(field);
    if (i >= 0 && m_structure.fields[i].type == FieldType::Text && orderCaseInsensitive())
        column += QLatin1String(" COLLATE NOCASE");
    return column;
}

void Table::rebuildView()
{
    m_orderFields = orderFields();
    m_orderColumns.clear();
    for (const QString &f : std::as_const(m_orderFields))
        m_orderColumns << m_structure.fieldIndex(f);
    QStringList conditions;
    m_viewParams.clear();
    m_masterEmpty = false;
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        QStringList names;
        for (const FieldDef &f : std::as_const(m_structure.fields))
            names << f.name;
        const sql::Filter filter = sql::translateFilter(m_filter, m_filterCaseInsensitive, names);
        if (!filter.where.isEmpty())
            conditions << filter.where;
        m_viewParams += filter.parameters;
    }
    if (m_master && !m_masterFields.isEmpty()) {
        const QVariantList values = masterValues();
        const QStringList rangeFields = m_orderFields.size() >= m_masterFields.size()
                                            ? m_orderFields.mid(0, m_masterFields.size())
                                            : m_masterFields;
        if (values.isEmpty()) {
            m_masterEmpty = true;
        } else {
            for (int i = 0; i < rangeFields.size(); ++i) {
                if (values[i].isNull()) {
                    m_masterEmpty = true;
                    break;
                }
                const QString name = QStringLiteral("mst%1").arg(i + 1);
                conditions << QStringLiteral("%1 = :%2").arg(quoteIdentifier(rangeFields[i]), name);
                const int fi = m_structure.fieldIndex(rangeFields[i]);
                m_viewParams << qMakePair(name, fi >= 0 ? storedValue(m_structure.fields[fi], values[i]) : values[i]);
            }
        }
    }
    m_viewWhere = m_masterEmpty ? QStringLiteral("0") : joinConditions(conditions);
    m_statements.clear();
    clearWindow(false);
    forgetRecords();
    m_countCache = -1;
}

QVariantList Table::masterValues() const
{
    if (!m_master || !m_master->isActive())
        return QVariantList();
    if (m_master->state() != DatasetState::Insert && m_master->bookmark() == NoBookmark)
        return QVariantList();
    QVariantList values;
    for (const QString &name : m_masterFields) {
        const int i = m_master->fieldIndex(name);
        if (i < 0)
            throw EngineError(ErrorCode::FieldNotFound, QStringLiteral("Field '%1' not found").arg(name));
        values << m_master->currentValue(i);
    }
    return values;
}

void Table::viewChanged()
{
    checkBrowseMode();
    const Bookmark current = bookmark();
    rebuildView();
    reloadAt(current, Fallback::First);
    notify(DatasetEvent::Reloaded);
    if (afterScroll)
        afterScroll(*this);
    notify(DatasetEvent::Scrolled);
}

QString Table::whereClause(const QString &extra) const
{
    if (extra.isEmpty())
        return m_viewWhere;
    return m_viewWhere + QLatin1String(" AND (") + extra + QLatin1Char(')');
}

void Table::bindView(Statement &statement) const
{
    for (const auto &[name, value] : m_viewParams)
        statement.bind(name, value);
}

QVariant Table::storedValue(const FieldDef &def, const QVariant &value) const
{
    const QVariant v = Field::normalize(def, value);
    if (v.isNull())
        return QVariant();
    switch (def.type) {
    case FieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case FieldType::Boolean:
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    default:
        return v;
    }
}

QString Table::orderBy(bool descending) const
{
    const QLatin1String direction = descending ? QLatin1String(" DESC") : QLatin1String("");
    QStringList order;
    for (const QString &f : std::as_const(m_orderFields))
        order << orderedColumn(f) + direction;
    order << QLatin1String("rowid") + direction;
    return order.join(QLatin1String(", "));
}

QString Table::keyColumns() const
{
    QString columns;
    for (const QString &f : std::as_const(m_orderFields))
        columns += QLatin1String(", ") + quoteIdentifier(f);
    return columns;
}

QVariantList Table::readKeys(const Statement &statement, int firstColumn) const
{
    QVariantList keys;
    keys.reserve(m_orderFields.size());
    for (int i = 0; i < m_orderFields.size(); ++i)
        keys << statement.value(firstColumn + i);
    return keys;
}

QString Table::recordSelect() const
{
    QStringList columns;
    for (const FieldDef &f : std::as_const(m_structure.fields))
        columns << quoteIdentifier(f.name);
    return QLatin1String("SELECT rowid, ") + columns.join(QLatin1String(", ")) + QLatin1String(" FROM ") + sourceName();
}

Table::KeyedRow Table::keepRecord(const Statement &select)
{
    KeyedRow row{select.integer(0), true, QVariantList()};
    for (const int column : std::as_const(m_orderColumns))
        row.keys << select.value(1 + column);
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
        const QString plain = quoteIdentifier(m_orderFields[i]);
        const QString column = orderedColumn(m_orderFields[i]);
        const QString param = QStringLiteral(":key%1").arg(i + 1);
        const bool null = keys[i].isNull();
        QString beyond;
        if (after)
            beyond = null ? plain + QLatin1String(" IS NOT NULL") : column + QLatin1String(" > ") + param;
        else if (!null) // nothing is smaller than NULL
            beyond = QStringLiteral("(%1 IS NULL OR %2 < %3)").arg(plain, column, param);
        if (!beyond.isEmpty())
            alternatives << (equalSoFar + QStringList{beyond}).join(QLatin1String(" AND "));
        equalSoFar << (null ? plain + QLatin1String(" IS NULL") : column + QLatin1String(" = ") + param);
    }
    alternatives << (equalSoFar + QStringList{after ? QStringLiteral("rowid > :edge") : QStringLiteral("rowid < :edge")})
                        .join(QLatin1String(" AND "));
    const QString condition = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
    if (m_orderFields.isEmpty())
        return {condition};
    const QString first = quoteIdentifier(m_orderFields[0]);
    if (keys[0].isNull()) {
        const QString nullPart = first + QLatin1String(" IS NULL AND ") + condition;
        return after ? QStringList{nullPart, first + QLatin1String(" IS NOT NULL")} : QStringList{nullPart};
    }
    const QString bound = orderedColumn(m_orderFields[0]) + (after ? QLatin1String(" >= :key1 AND ") : QLatin1String(" <= :key1 AND "));
    return after ? QStringList{bound + condition} : QStringList{bound + condition, first + QLatin1String(" IS NULL")};
}

std::shared_ptr<Statement> Table::statement(const QString &sql) const
{
    if (const auto it = m_statements.find(sql); it != m_statements.end())
        return it->second;
    if (m_statements.size() >= StatementCacheLimit)
        m_statements.clear(); // whoever uses one holds it still
    auto prepared = std::make_shared<Statement>(*m_ref.connection, sql);
    m_statements.emplace(sql, prepared);
    return prepared;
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
    m_after = QList<qint64>{row.id};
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
    const QStringList segments = emptyWindow ? QStringList{QString()} : keysetSegments(edgeKeys, forward);
    const QString select = QLatin1String("SELECT rowid") + keyColumns() + QLatin1String(" FROM ") + sourceName()
                           + QLatin1String(" WHERE ");
    const QString order = QLatin1String(" ORDER BY ") + orderBy(!forward) + QLatin1String(" LIMIT :limit");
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
    while (row >= windowEnd() && loadChunk(true)) {
    }
    while (row < windowFirst() && loadChunk(false)) {
    }
    return inWindow(row);
}

int Table::countBefore(const QVariantList &keys, qint64 rowid) const
{
    int count = 0;
    for (const QString &segment : keysetSegments(keys, false)) {
        const auto select = statement(QLatin1String("SELECT count(*) FROM ") + sourceName() + QLatin1String(" WHERE ")
                                      + whereClause(segment));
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
        const auto count = statement(QLatin1String("SELECT count(*) FROM ") + sourceName() + QLatin1String(" WHERE ") + m_viewWhere);
        StatementReset reset(*count);
        bindView(*count);
        m_countCache = count->step() ? int(count->integer(0)) : 0;
    }
    return m_countCache;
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
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + whereClause(QStringLiteral("rowid = :edge")));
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
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + m_viewWhere + QLatin1String(" ORDER BY ")
                                  + orderBy(false) + QLatin1String(" LIMIT 1 OFFSET :at"));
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
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + m_viewWhere + QLatin1String(" ORDER BY ")
                                  + orderBy(false) + QLatin1String(" LIMIT :count OFFSET :at"));
    StatementReset reset(*select);
    bindView(*select);
    const int start = std::max(0, position - FarBlock / 4); // some rows above it too, for scrolling up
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
            m_records.insert(m_readStatement->integer(0), recordValues(*m_readStatement, m_structure.fields, 1));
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
            for (int r = std::max(start, windowFirst()); r < std::min(start + RecordBlock, windowEnd()); ++r)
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

// The first record of the view that meets the condition, read whole.
Table::KeyedRow Table::firstMatch(const QString &condition, const QVariantList &values)
{
    const auto select = statement(recordSelect() + QLatin1String(" WHERE ") + whereClause(condition)
                                  + QLatin1String(" ORDER BY ") + orderBy(false) + QLatin1String(" LIMIT 1"));
    StatementReset reset(*select);
    bindView(*select);
    for (int i = 0; i < values.size(); ++i)
        select->bind(QStringLiteral("find%1").arg(i + 1), values[i]);
    return select->step() ? keepRecord(*select) : KeyedRow();
}

void Table::positionAt(const KeyedRow &found)
{
    anchorWindow(found, -1);
    goToRow(0);
}

bool Table::findKey(const QVariantList &values)
{
    checkBrowseMode();
    if (m_orderFields.isEmpty() || values.isEmpty() || values.size() > m_orderFields.size())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("The current index does not take these key values"));
    QStringList conditions;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef &def = m_structure.fields[m_structure.fieldIndex(m_orderFields[i])];
        const QVariant v = storedValue(def, values[i]);
        if (v.isNull()) {
            conditions << QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name));
            bound << QVariant();
        } else {
            conditions << QStringLiteral("%1 = :find%2").arg(orderedColumn(def.name)).arg(i + 1);
            bound << v;
        }
    }
    const KeyedRow found = firstMatch(conditions.join(QLatin1String(" AND ")), bound);
    if (found.id == NoBookmark)
        return false;
    positionAt(found);
    return true;
}

void Table::findNearest(const QVariantList &values)
{
    checkBrowseMode();
    if (m_orderFields.isEmpty() || values.isEmpty() || values.size() > m_orderFields.size())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("The current index does not take these key values"));
    // (k1, k2, ...) >= (v1, v2, ...), written out so NULL keys (the smallest) compare too
    QStringList alternatives;
    QStringList equalSoFar;
    QVariantList bound;
    for (int i = 0; i < values.size(); ++i) {
        const FieldDef &def = m_structure.fields[m_structure.fieldIndex(m_orderFields[i])];
        const QVariant v = storedValue(def, values[i]);
        const QString column = orderedColumn(def.name);
        const QString param = QStringLiteral(":find%1").arg(i + 1);
        bound << v;
        const bool lastValue = i == values.size() - 1;
        QStringList alternative = equalSoFar;
        if (v.isNull())
            alternative << (lastValue ? QStringLiteral("1") : QStringLiteral("%1 IS NOT NULL").arg(quoteIdentifier(def.name)));
        else
            alternative << QStringLiteral("%1 %2 %3").arg(column, lastValue ? QStringLiteral(">=") : QStringLiteral(">"), param);
        alternatives << alternative.join(QLatin1String(" AND "));
        equalSoFar << (v.isNull() ? QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name))
                                  : QStringLiteral("%1 = %2").arg(column, param));
    }
    QString condition = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
    if (!bound[0].isNull())
        condition = QStringLiteral("%1 >= :find1 AND %2").arg(orderedColumn(m_orderFields[0]), condition);
    const KeyedRow found = firstMatch(condition, bound);
    if (found.id == NoBookmark)
        last();
    else
        positionAt(found);
}

bool Table::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkBrowseMode();
    const int fi = m_structure.fieldIndex(fieldName);
    if (fi < 0)
        throw EngineError(ErrorCode::FieldNotFound, QStringLiteral("Field '%1' not found").arg(fieldName));
    const FieldDef &def = m_structure.fields[fi];
    const QVariant v = storedValue(def, value);
    QString condition;
    if (v.isNull()) {
        condition = QStringLiteral("%1 IS NULL").arg(quoteIdentifier(def.name));
    } else if (def.type == FieldType::Text) {
        QString column = quoteIdentifier(def.name);
        if (options.partialKey)
            column = QStringLiteral("substr(%1, 1, %2)").arg(column).arg(v.toString().size());
        if (options.caseInsensitive)
            column += QLatin1String(" COLLATE NOCASE");
        condition = column + QLatin1String(" = :find1");
    } else {
        condition = quoteIdentifier(def.name) + QLatin1String(" = :find1");
    }
    const KeyedRow found = firstMatch(condition, QVariantList{v});
    if (found.id == NoBookmark)
        return false;
    positionAt(found);
    return true;
}

void Table::emptyTable()
{
    checkBrowseMode();
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    m_ref.connection->exec(QStringLiteral("DELETE FROM %1").arg(sourceName()));
    refresh();
}

void Table::lockRow(Bookmark bookmark)
{
    if (!m_locks)
        return;
    for (int attempt = 0; attempt <= m_session->lockRetryCount(); ++attempt) {
        if (m_locks->tryLock(bookmark, true)) {
            m_records.remove(bookmark); // read afresh now that nobody else changes it
            return;
        }
        if (attempt < m_session->lockRetryCount())
            QThread::msleep(m_session->lockWaitTime());
    }
    throw EngineError(ErrorCode::RecordLocked,
                      QStringLiteral("Record locked by another user (table '%1')").arg(m_tableName));
}

void Table::holdRecordLock()
{
    checkActive();
    if (!m_locks || isEmpty())
        return;
    const Bookmark held = bookmark();
    lockRow(held);
    m_session->holdUntilTransactionEnds([locks = std::weak_ptr<LockFile>(m_locks), held] {
        if (const std::shared_ptr<LockFile> lockFile = locks.lock())
            lockFile->unlock(held);
    });
}

void Table::unlockRow(Bookmark bookmark)
{
    if (!m_locks)
        return;
    if (m_session->inTransaction()) {
        // Kept until the transaction ends: nobody may read the record while its change can still
        // be rolled back, nor write it back from a read taken before the commit.
        m_session->holdUntilTransactionEnds(
            [locks = std::weak_ptr<LockFile>(m_locks), bookmark] {
                if (const std::shared_ptr<LockFile> held = locks.lock())
                    held->unlock(bookmark);
            });
        return;
    }
    m_locks->unlock(bookmark);
}

Bookmark Table::writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed)
{
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    forgetRecords();
    m_windowStale = true;
    const bool inserting = bookmark == NoBookmark;
    const Bookmark written = inserting ? insertRecord(values) : updateRecord(bookmark, values, changed);
    // Where the record stands now; the anchor that follows it to its place takes it from here.
    m_written = lookUp(written);
    if (m_countCache >= 0) {
        if (inserting && m_written.inView)
            ++m_countCache;
        else if (!inserting && !m_written.inView)
            m_countCache = -1; // edited out of the view: counted again when asked
    }
    return written;
}

Bookmark Table::insertRecord(const QList<QVariant> &values)
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < m_structure.fields.size(); ++i) {
        if (values[i].isNull())
            continue;
        columns << quoteIdentifier(m_structure.fields[i].name);
        bound << storedValue(m_structure.fields[i], values[i]);
        marks << QStringLiteral("?%1").arg(bound.size());
    }
    const auto insert = statement(columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sourceName())
                                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(sourceName(), columns.join(QLatin1String(", ")),
                                                               marks.join(QLatin1String(", "))));
    StatementReset reset(*insert);
    for (int i = 0; i < bound.size(); ++i)
        insert->bind(i + 1, bound[i]);
    insert->step();
    return m_ref.connection->lastInsertRowId();
}

Bookmark Table::updateRecord(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed)
{
    QStringList columns;
    QVariantList bound;
    for (int i = 0; i < m_structure.fields.size(); ++i) {
        if (!changed[i])
            continue;
        columns << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(m_structure.fields[i].name)).arg(bound.size() + 1);
        bound << storedValue(m_structure.fields[i], values[i]);
    }
    if (columns.isEmpty())
        return bookmark;
    const auto update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                      .arg(sourceName(), columns.join(QLatin1String(", ")))
                                      .arg(bound.size() + 1));
    StatementReset reset(*update);
    for (int i = 0; i < bound.size(); ++i)
        update->bind(i + 1, bound[i]);
    update->bind(int(bound.size()) + 1, QVariant(bookmark));
    update->step();
    if (m_ref.connection->changes() == 0)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Record has been deleted by another user"));
    // an auto-increment field is the row id: a changed one moves the record
    if (!m_autoIncField.isEmpty()) {
        const int ai = m_structure.fieldIndex(m_autoIncField);
        if (changed[ai] && !values[ai].isNull())
            return values[ai].toLongLong();
    }
    return bookmark;
}

void Table::removeRow(Bookmark bookmark)
{
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    forgetRecords();
    m_windowStale = true;
    const auto remove = statement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(sourceName()));
    StatementReset reset(*remove);
    remove->bind(1, QVariant(bookmark));
    remove->step();
    if (m_ref.connection->changes() > 0 && m_countCache >= 0)
        --m_countCache; // it was the current record of the view
}

void Table::initNewRecord(QList<QVariant> &values)
{
    if (!m_master || m_masterFields.isEmpty())
        return;
    const QVariantList master = masterValues();
    const QStringList rangeFields = m_orderFields.size() >= m_masterFields.size()
                                        ? m_orderFields.mid(0, m_masterFields.size())
                                        : m_masterFields;
    for (int i = 0; i < rangeFields.size() && i < master.size(); ++i) {
        const int fi = m_structure.fieldIndex(rangeFields[i]);
        if (fi >= 0)
            values[fi] = Field::normalize(m_structure.fields[fi], master[i]);
    }
}

} // namespace db
