#include "Table.h"

#include "RecordLock.h"
#include "SqlDialect.h"
#include "Sqlite.h"

#include <QThread>

#include <algorithm>

namespace db {

namespace {

constexpr int FirstChunk = 64;
constexpr int LargestChunk = 16384;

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
        if (!m_ref.memory) {
            m_locks = std::make_unique<LockFile>(m_ref.path);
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
        QStringList columns;
        for (const FieldDef &f : std::as_const(m_structure.fields))
            columns << quoteIdentifier(f.name);
        m_readStatement = std::make_unique<Statement>(
            *m_ref.connection,
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columns.join(QLatin1String(", ")), sourceName()));
        if (m_master)
            m_master->addObserver(this, true);
        rebuildView();
    } catch (...) {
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
    m_readStatement.reset();
    m_locks.reset(); // closing the descriptor drops every lock it held
    m_session->releaseTable(m_ref);
    m_ref = TableRef();
    resetRows();
}

void Table::readStructure()
{
    Connection &c = *m_ref.connection;
    const QString schema = quoteIdentifier(m_ref.schema);
    const QString table = quoteIdentifier(m_ref.table);

    Statement sqlText(c, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(schema));
    sqlText.bind(1, m_ref.table);
    const bool autoIncrement = sqlText.step() && sqlText.text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    m_structure = TableStructure();
    m_autoIncField.clear();
    Statement info(c, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table));
    while (info.step()) {
        FieldDef def;
        def.name = info.text(1);
        const QString declared = info.text(2);
        def.required = info.integer(3) != 0;
        const bool isKey = info.integer(5) != 0;
        if (isKey && autoIncrement && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            def.type = FieldType::AutoInc;
            def.required = false;
            m_autoIncField = def.name;
        } else if (!parseDeclaredType(declared, def.type, def.size)) {
            throw EngineError(ErrorCode::StructureMismatch,
                              QStringLiteral("Field '%1' of table '%2' has the unknown type %3")
                                  .arg(def.name, m_tableName, declared));
        }
        def.fieldNo = int(m_structure.fields.size()) + 1;
        m_structure.fields.append(def);
    }

    Statement indexes(c, QStringLiteral("PRAGMA %1.index_list(%2)").arg(schema, table));
    QList<IndexDef> found;
    while (indexes.step()) {
        IndexDef index;
        index.name = indexes.text(1);
        index.unique = indexes.integer(2) != 0;
        if (index.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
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
    resetRows();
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
    reloadAt(current, 0);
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

void Table::resetRows()
{
    m_ids.clear();
    m_lastKeys.clear();
    m_complete = false;
    m_chunk = FirstChunk;
    m_countCache = -1;
}

bool Table::loadChunk()
{
    if (m_complete)
        return false;
    QStringList keyColumns;
    QStringList order;
    for (const QString &f : std::as_const(m_orderFields)) {
        keyColumns << quoteIdentifier(f);
        order << orderedColumn(f);
    }
    order << QStringLiteral("rowid");

    // Keyset: the rows after the last one read, in the order (keys..., rowid).
    QString after;
    QList<QPair<QString, QVariant>> keyParams;
    if (!m_ids.isEmpty()) {
        QStringList alternatives;
        QStringList equalSoFar;
        for (int i = 0; i < m_orderFields.size(); ++i) {
            const QString name = QStringLiteral("key%1").arg(i + 1);
            const QVariant &last = m_lastKeys[i];
            const QString column = orderedColumn(m_orderFields[i]);
            QStringList alternative = equalSoFar;
            alternative << (last.isNull() ? QStringLiteral("%1 IS NOT NULL").arg(quoteIdentifier(m_orderFields[i]))
                                          : QStringLiteral("%1 > :%2").arg(column, name));
            alternatives << alternative.join(QLatin1String(" AND "));
            equalSoFar << (last.isNull() ? QStringLiteral("%1 IS NULL").arg(quoteIdentifier(m_orderFields[i]))
                                         : QStringLiteral("%1 = :%2").arg(column, name));
            if (!last.isNull())
                keyParams << qMakePair(name, last);
        }
        QStringList rowAfter = equalSoFar;
        rowAfter << QStringLiteral("rowid > :lastrow");
        alternatives << rowAfter.join(QLatin1String(" AND "));
        keyParams << qMakePair(QStringLiteral("lastrow"), QVariant(m_ids.last()));
        after = QLatin1Char('(') + alternatives.join(QLatin1String(") OR (")) + QLatin1Char(')');
        // a bound on the first key lets the index start where the last chunk ended
        if (!m_orderFields.isEmpty() && !m_lastKeys[0].isNull())
            after = QStringLiteral("%1 >= :key1 AND (%2)").arg(orderedColumn(m_orderFields[0]), after);
    }

    const QString columns = keyColumns.isEmpty() ? QString() : QLatin1String(", ") + keyColumns.join(QLatin1String(", "));
    Statement select(*m_ref.connection,
                     QStringLiteral("SELECT rowid%1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                         .arg(columns, sourceName(), whereClause(after), order.join(QLatin1String(", ")))
                         .arg(m_chunk));
    bindView(select);
    for (const auto &[name, value] : keyParams)
        select.bind(name, value);
    int read = 0;
    while (select.step()) {
        m_ids.append(select.integer(0));
        ++read;
        m_lastKeys.clear(); // only the last row's keys are needed to read on
        for (int i = 0; i < m_orderFields.size(); ++i)
            m_lastKeys << select.value(i + 1);
    }
    select.reset();
    if (read < m_chunk)
        m_complete = true;
    m_chunk = std::min(m_chunk * 2, LargestChunk);
    return read > 0;
}

bool Table::loadRow(int row)
{
    if (row < 0)
        return false;
    while (row >= m_ids.size() && !m_complete)
        loadChunk();
    return row < m_ids.size();
}

int Table::countRows()
{
    if (m_complete)
        return int(m_ids.size());
    if (m_countCache < 0) {
        Statement count(*m_ref.connection, QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(sourceName(), m_viewWhere));
        bindView(count);
        m_countCache = count.step() ? int(count.integer(0)) : 0;
    }
    return m_countCache;
}

QList<QVariant> Table::readRow(int row)
{
    if (row < 0 || row >= m_ids.size())
        return QList<QVariant>();
    m_readStatement->bind(1, QVariant(m_ids[row]));
    QList<QVariant> values;
    try {
        if (m_readStatement->step()) {
            values.reserve(m_structure.fields.size());
            for (int i = 0; i < m_structure.fields.size(); ++i)
                values << Field::normalize(m_structure.fields[i], m_readStatement->value(i));
        }
    } catch (...) {
        m_readStatement->reset();
        throw;
    }
    m_readStatement->reset();
    return values;
}

Bookmark Table::rowBookmark(int row) const
{
    return row >= 0 && row < m_ids.size() ? m_ids[row] : NoBookmark;
}

int Table::findRow(Bookmark bookmark)
{
    if (bookmark == NoBookmark)
        return -1;
    if (int i = int(m_ids.indexOf(bookmark)); i >= 0)
        return i;
    if (m_complete)
        return -1;
    // Read on only when the record is in the view at all.
    Statement inView(*m_ref.connection,
                     QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(sourceName(), whereClause(QStringLiteral("rowid = :bookmark"))));
    bindView(inView);
    inView.bind(QStringLiteral("bookmark"), QVariant(bookmark));
    const bool present = inView.step();
    inView.reset();
    if (!present)
        return -1;
    qsizetype from = m_ids.size();
    while (!m_complete) {
        loadChunk();
        if (qsizetype i = m_ids.indexOf(bookmark, from); i >= 0)
            return int(i);
        from = m_ids.size();
    }
    return -1;
}

Bookmark Table::firstMatch(const QString &condition, const QVariantList &values)
{
    QStringList order;
    for (const QString &f : std::as_const(m_orderFields))
        order << orderedColumn(f);
    order << QStringLiteral("rowid");
    Statement select(*m_ref.connection,
                     QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                         .arg(sourceName(), whereClause(condition), order.join(QLatin1String(", "))));
    bindView(select);
    for (int i = 0; i < values.size(); ++i)
        select.bind(QStringLiteral("find%1").arg(i + 1), values[i]);
    const Bookmark found = select.step() ? select.integer(0) : NoBookmark;
    select.reset();
    return found;
}

void Table::positionAt(Bookmark bookmark)
{
    const int row = findRow(bookmark);
    if (row >= 0)
        setRecNo(row + 1);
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
    const Bookmark found = firstMatch(conditions.join(QLatin1String(" AND ")), bound);
    if (found == NoBookmark)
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
    const Bookmark found = firstMatch(condition, bound);
    if (found == NoBookmark)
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
    const Bookmark found = firstMatch(condition, QVariantList{v});
    if (found == NoBookmark)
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
        if (m_locks->tryLock(bookmark, true))
            return;
        if (attempt < m_session->lockRetryCount())
            QThread::msleep(m_session->lockWaitTime());
    }
    throw EngineError(ErrorCode::RecordLocked,
                      QStringLiteral("Record locked by another user (table '%1')").arg(m_tableName));
}

void Table::unlockRow(Bookmark bookmark)
{
    if (m_locks)
        m_locks->unlock(bookmark);
}

Bookmark Table::writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed)
{
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    Connection &c = *m_ref.connection;
    QStringList columns;
    QVariantList bound;
    if (bookmark == NoBookmark) {
        for (int i = 0; i < m_structure.fields.size(); ++i) {
            if (values[i].isNull())
                continue;
            columns << quoteIdentifier(m_structure.fields[i].name);
            bound << storedValue(m_structure.fields[i], values[i]);
        }
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sourceName());
        } else {
            QStringList marks;
            for (int i = 1; i <= columns.size(); ++i)
                marks << QStringLiteral("?%1").arg(i);
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(sourceName(), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        Statement insert(c, sql);
        for (int i = 0; i < bound.size(); ++i)
            insert.bind(i + 1, bound[i]);
        insert.step();
        return c.lastInsertRowId();
    }

    for (int i = 0; i < m_structure.fields.size(); ++i) {
        if (!changed[i])
            continue;
        columns << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(m_structure.fields[i].name)).arg(bound.size() + 1);
        bound << storedValue(m_structure.fields[i], values[i]);
    }
    if (columns.isEmpty())
        return bookmark;
    Statement update(c, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(sourceName(), columns.join(QLatin1String(", ")))
                            .arg(bound.size() + 1));
    for (int i = 0; i < bound.size(); ++i)
        update.bind(i + 1, bound[i]);
    update.bind(int(bound.size()) + 1, QVariant(bookmark));
    update.step();
    if (c.changes() == 0)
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
    Statement remove(*m_ref.connection, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(sourceName()));
    remove.bind(1, QVariant(bookmark));
    remove.step();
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
