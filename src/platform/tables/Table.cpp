/*
 * Presents one table as a dataset, either from a SQLite folder attached to the session's
 * connection or from the database server. doOpen acquires the table from the session, reads its
 * structure, and builds the quoted source name and record select. It then checks the fields the
 * caller expects, takes a shared lock and prepares a statement that reads a block of records by
 * entry. rebuildView turns the current order, filter and master link into m_viewWhere and
 * m_viewParams, which whereClause, bindView and orderBy hand to the cursor code. While the table
 * is open, the setters that change any of these rebuild the view and notify observers.
 */
#include "Table.h"

#include "AdvisoryLocks.h"
#include "Currency.h"
#include "RecordLock.h"
#include "ServerTables.h"
#include "SqlDialect.h"
#include "Sqlite.h"
#include "StructureCheck.h"
#include "TableCursor.h"

#include <QThread>

#include <algorithm>

namespace db {

using namespace tablecursor;

namespace {

// True and false as conditions both back-ends read.
const QString Always = QStringLiteral("1 = 1");
// Used as the whole condition when the master has no usable key, so the detail shows no rows.
const QString Never = QStringLiteral("1 = 0");

// The condition of a partial index from the statement that made it: what follows WHERE after the
// column list ("CREATE INDEX "Open" ON "IHead" ("Due") WHERE "Paid" IS NULL"). Quoted names and
// strings may hold brackets.
QString indexCondition(const QString &createSql)
{
    // Brackets are counted only outside quoted names and strings. The first bracket to return
    // depth to 0 closes the column list.
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < createSql.size(); ++i) {
        const QChar c = createSql.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a name closes and at once reopens quoting, so "a""b" still
            // counts as one quoted name.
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
            // With the example above, rest is WHERE "Paid" IS NULL and "Paid" IS NULL is returned.
            // A statement with no WHERE after the list gives an empty condition.
            if (rest.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
                return rest.mid(5).trimmed();
            return QString();
        }
    }
    return QString();
}

QString joinConditions(const QStringList &conditions)
{
    if (conditions.isEmpty())
        return Always;
    // Each condition is bracketed so an OR inside one cannot bind across the AND. The list a OR b,
    // c gives (a OR b) AND (c).
    return QLatin1Char('(') + conditions.join(QLatin1String(") AND (")) + QLatin1Char(')');
}

} // namespace

Table::Table(Session &session)
    : m_session(&session)
{
}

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
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Cannot perform this operation on an open table"));
}

void Table::setSession(Session &session)
{
    // Only allowed while closed, because the open table's reference and locks come from the
    // current session.
    checkInactive();
    m_session = &session;
}

void Table::setIndexName(const QString &name)
{
    // An index name and a list of index fields exclude each other, so setting one clears the
    // other.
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
    // Changing the text matters only while filtering is on. Otherwise the new filter waits until
    // setFiltered(true).
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        firstWhenAsked();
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
        firstWhenAsked();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::setFilterCaseInsensitive(bool caseInsensitive)
{
    m_filterCaseInsensitive = caseInsensitive;
    if (isActive() && m_filtered) {
        checkBrowseMode();
        rebuildView();
        firstWhenAsked();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::setMasterSource(Dataset *master, const QStringList &masterFields)
{
    // The old master is always released. The new one is registered only while open, because doOpen
    // registers it on opening.
    if (m_master)
        m_master->removeObserver(this);
    m_master = master;
    m_masterFields = masterFields;
    if (m_master && isActive())
        m_master->addObserver(this, true);
    if (isActive()) {
        checkBrowseMode();
        rebuildView();
        firstWhenAsked();
        notify(DatasetEvent::Reloaded);
    }
}

void Table::datasetEvent(Dataset &dataset, DatasetEvent event, int fieldIndex)
{
    if (&dataset != m_master)
        return;
    // The destroyed master is forgotten so nothing later calls removeObserver on it.
    if (event == DatasetEvent::Destroyed) {
        m_master = nullptr;
        return;
    }
    if (!isActive())
        return;
    if (event == DatasetEvent::FieldChanged) {
        // A fieldIndex below 0 gives an empty name. That name is ignored unless the link fields
        // contain an empty entry.
        const QString changed
            = fieldIndex >= 0 ? m_master->fieldDefs()[fieldIndex].name : QString();
        if (!m_masterFields.contains(changed, Qt::CaseInsensitive))
            return;
    }
    // A pending edit is posted when modified and cancelled otherwise before rebuildView forgets
    // the loaded records.
    if (state() == DatasetState::Edit || state() == DatasetState::Insert) {
        if (modified())
            post();
        else
            cancel();
    }
    rebuildView();
    firstWhenAsked();
    notify(DatasetEvent::Reloaded);
}

QString Table::sourceName() const
{
    return m_sourceName;
}

QList<FieldDef> Table::doOpen()
{
    if (m_tableName.isEmpty())
        throw EngineError(ErrorCode::TableNotFound, QStringLiteral("No table name given"));
    // From here on, any failure is undone in the catch below, which releases this reference again.
    m_ref = m_session->acquireTable(m_database, m_tableName);
    try {
        m_onServer = m_ref.connection->server() != nullptr;
        // every statement names the table and most read all of a record: both are said once
        m_sourceName = m_onServer
            ? quoteIdentifier(pg::serverName(m_ref.table))
            : quoteIdentifier(m_ref.schema) + QLatin1Char('.') + quoteIdentifier(m_ref.table);
        readStructure();
        // The entry column identifies a record: rowid in a folder, a column named by
        // pg::entryColumn on the server.
        m_entry = m_onServer ? pg::entryColumn(m_structure) : QStringLiteral("rowid");
        QStringList columns;
        for (const FieldDef &f : std::as_const(m_structure.fields))
            columns << column(f.name);
        // The entry column comes first, followed by every field in structure order.
        m_recordColumns = m_entry + QLatin1String(", ") + columns.join(QLatin1String(", "));
        m_recordSelect
            = QLatin1String("SELECT ") + m_recordColumns + QLatin1String(" FROM ") + m_sourceName;
        // Runs after the structure is known and before any lock is taken, so a mismatched table
        // fails without locking.
        checkExpectedFields(m_tableName, m_structure.fields, m_expectedFields);
        if (m_onServer)
            m_locks = std::make_shared<pg::AdvisoryLocks>(
                *m_ref.connection->server(), m_ref.table,
                m_session->serverTable(m_database, m_ref.table).lockKey);
        else if (!m_ref.memory)
            m_locks = std::make_shared<LockFile>(m_ref.path);
        if (m_locks) {
            // Shared use of the table; whoever needs it alone holds this byte exclusively.
            bool shared = false;
            // Tries lockRetryCount + 1 times, sleeping lockWaitTime ms after each failed try. A
            // retry count of 3 gives up to 4 tries.
            for (int attempt = 0; attempt <= m_session->lockRetryCount() && !shared; ++attempt) {
                shared = m_locks->tryLock(0, false);
                if (!shared)
                    QThread::msleep(m_session->lockWaitTime());
            }
            if (!shared)
                throw EngineError(
                    ErrorCode::TableLocked,
                    QStringLiteral("Table '%1' is in exclusive use").arg(m_tableName));
        }
        // One parameter per record of a block, :v1 to :vN with N being RecordBlock, so one
        // statement reads up to a block of entries.
        QStringList marks;
        for (int i = 1; i <= RecordBlock; ++i)
            marks << QStringLiteral(":v%1").arg(i);
        const QString readBlock = recordSelect() + QLatin1String(" WHERE ") + m_entry
            + QLatin1String(" IN (") + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        // the server's statement is kept prepared on its connection for the next open: preparing
        // it costs a round trip there, and another to let it go
        m_readStatement = m_onServer ? m_ref.connection->prepared(readBlock)
                                     : std::make_shared<Statement>(*m_ref.connection, readBlock);
        if (m_master)
            m_master->addObserver(this, true);
        rebuildView();
    } catch (...) {
        m_readStatement.reset();
        m_locks.reset();
        m_session->releaseTable(m_ref);
        m_ref = TableRef();
        m_sourceName.clear();
        m_recordSelect.clear();
        m_recordColumns.clear();
        m_onServer = false;
        throw;
    }
    return m_structure.fields;
}

void Table::doClose()
{
    m_onServer = false;
    if (m_master)
        m_master->removeObserver(this);
    m_readStatement.reset();
    m_locks.reset(); // closing the descriptor drops every lock it held
    m_session->releaseTable(m_ref);
    m_ref = TableRef();
    m_sourceName.clear();
    m_recordSelect.clear();
    m_recordColumns.clear();
    clearWindow(false);
    forgetRecords();
    // -1 marks the record count as unknown until it is asked for again.
    m_countCache = -1;
}

void Table::readStructure()
{
    if (m_onServer) {
        // On the server the structure comes from the session. The auto-increment field is the last
        // AutoInc field found there, or none.
        m_structure = m_session->serverTable(m_database, m_ref.table).structure;
        m_autoIncField.clear();
        for (const FieldDef &field : std::as_const(m_structure.fields))
            if (field.type == FieldType::AutoInc)
                m_autoIncField = field.name;
        return;
    }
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
        // Skips the automatic indexes SQLite creates for UNIQUE and PRIMARY KEY constraints.
        if (index.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        // Column 4 of index_list is SQLite's partial flag.
        if (indexes.integer(4)
            != 0) { // partial: its condition stands in the statement that made it
            Statement made(
                c,
                QStringLiteral(
                    "SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ?1")
                    .arg(schema));
            made.bind(1, index.name);
            if (made.step())
                index.condition = indexCondition(made.text(0));
        }
        found.append(index);
    }
    // The list statement is reset before the per-index statements run, so it holds no read on the
    // schema.
    indexes.reset();
    for (IndexDef &index : found) {
        Statement columns(
            c,
            QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(schema, quoteIdentifier(index.name)));
        while (columns.step()) {
            if (columns.integer(5) == 0) // the row id that ends every index entry
                continue;
            index.fields << columns.text(2);
            // One NOCASE column is enough to mark the whole index as ignoring case.
            if (columns.text(4).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
                index.caseInsensitive = true;
        }
        // fields after the auto-increment one are carried, not ordered by
        const qsizetype entry
            = m_autoIncField.isEmpty() ? -1 : index.fields.indexOf(m_autoIncField);
        // Example: fields Name, ID, City with ID as the auto-increment field gives entry 1, fields
        // Name and included City. When ID comes first or last, the lists stay unchanged.
        if (entry > 0 && entry < index.fields.size() - 1) {
            index.included = index.fields.mid(entry + 1);
            index.fields = index.fields.first(entry);
        }
    }
    // Indexes are kept sorted by name, whatever order SQLite listed them in.
    std::sort(found.begin(), found.end(),
              [](const IndexDef &a, const IndexDef &b) { return a.name < b.name; });
    m_structure.indexes = found;
}

QStringList Table::orderFields() const
{
    // A named index wins over a field list. Empty results in both cases mean the order is by entry
    // alone.
    if (!m_indexName.isEmpty()) {
        const IndexDef *index = m_structure.findIndex(m_indexName);
        if (!index)
            throw EngineError(
                ErrorCode::SqlError,
                QStringLiteral("Index '%1' not found in table '%2'").arg(m_indexName, m_tableName));
        return index->fields;
    }
    if (!m_indexFieldNames.isEmpty()) {
        QStringList fields;
        for (const QString &name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int i = m_structure.fieldIndex(name.trimmed());
            if (i < 0)
                throw EngineError(ErrorCode::FieldNotFound,
                                  QStringLiteral("Field '%1' not found").arg(name.trimmed()));
            // The structure's spelling of the name is used, so "  custno " becomes the stored
            // field name.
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
        // An unknown index gives false here. orderFields throws for it when the view is built.
        return index && index->caseInsensitive;
    }
    // index field names use the collation of an index on the same fields, if there is one
    for (const IndexDef &index : m_structure.indexes)
        if (index.fields == m_orderFields)
            return index.caseInsensitive;
    return false;
}

QString Table::column(const QString &field) const
{
    return quoteIdentifier(m_onServer ? pg::serverName(field) : field);
}

// An order that ignores case: the folder's NOCASE collation, the server's lower() (of a text in
// the "C" collation, which folds the letters A-Z only, as NOCASE does), as its indexes have it.
QString Table::orderedColumn(const QString &field) const
{
    const int i = m_structure.fieldIndex(field);
    if (i < 0 || m_structure.fields[i].type != FieldType::Text || !orderCaseInsensitive())
        return column(field);
    return m_onServer ? QStringLiteral("lower(%1)").arg(column(field))
                      : column(field) + QLatin1String(" COLLATE NOCASE");
}

// The text fields an index that ignores case holds: on the server it holds them as lower().
QStringList Table::lowerIndexedFields() const
{
    QStringList fields;
    for (const IndexDef &index : m_structure.indexes)
        if (index.caseInsensitive)
            for (const QString &name : index.fields)
                if (const int i = m_structure.fieldIndex(name);
                    i >= 0 && m_structure.fields[i].type == FieldType::Text)
                    fields << name;
    return fields;
}

QString Table::orderedValue(const QString &field, const QString &value) const
{
    if (!m_onServer)
        return value; // the column's collation decides the comparison
    const int i = m_structure.fieldIndex(field);
    if (i < 0 || m_structure.fields[i].type != FieldType::Text || !orderCaseInsensitive())
        return value;
    // The value is folded the way the lower() index folds the column, so a comparison can use that
    // index.
    return QStringLiteral("lower(%1 COLLATE \"C\")").arg(value);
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
        const sql::Filter filter = sql::translateFilter(
            m_filter, m_filterCaseInsensitive, names, QStringLiteral("flt"),
            m_onServer ? sql::Target::PostgreSQL : sql::Target::SQLite, lowerIndexedFields());
        if (!filter.where.isEmpty())
            conditions << filter.where;
        m_viewParams += filter.parameters;
    }
    if (m_master && !m_masterFields.isEmpty()) {
        const QVariantList values = masterValues();
        // When the order has at least as many fields as the link, the master values go to the
        // leading order fields by position. Otherwise they go to the link field names. Link CustNo
        // with order CustNo, Date gives CustNo.
        const QStringList rangeFields = m_orderFields.size() >= m_masterFields.size()
            ? m_orderFields.mid(0, m_masterFields.size())
            : m_masterFields;
        if (values.isEmpty()) {
            m_masterEmpty = true;
        } else {
            for (int i = 0; i < rangeFields.size(); ++i) {
                // A null master value matches nothing under =, so the view is emptied outright.
                if (values[i].isNull()) {
                    m_masterEmpty = true;
                    break;
                }
                const QString name = QStringLiteral("mst%1").arg(i + 1);
                conditions << QStringLiteral("%1 = :%2").arg(column(rangeFields[i]), name);
                const int fi = m_structure.fieldIndex(rangeFields[i]);
                // Values are converted to their stored form, so a Boolean compares as 1 or 0 and a
                // date as ISO text.
                m_viewParams << qMakePair(
                    name, fi >= 0 ? storedValue(m_structure.fields[fi], values[i]) : values[i]);
            }
        }
    }
    m_viewWhere = m_masterEmpty ? Never : joinConditions(conditions);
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
            throw EngineError(ErrorCode::FieldNotFound,
                              QStringLiteral("Field '%1' not found").arg(name));
        values << m_master->currentValue(i);
    }
    return values;
}

void Table::viewChanged()
{
    checkBrowseMode();
    // The current record is remembered so that reloadAt can return to it, or go to the first
    // record when it has left the view.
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
    // The extra condition is bracketed so an OR in it stays inside it.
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
    case FieldType::Currency: // the server takes the amount exactly, with its four decimals
        // On a folder the double is stored as it is.
        return m_onServer ? QVariant(Currency::fromDouble(v.toDouble()).toText(4)) : v;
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
    // NULL is the smallest key, as a folder has it; the server's indexes are made so
    const QLatin1String nulls = !m_onServer ? QLatin1String("")
        : descending                        ? QLatin1String(" NULLS LAST")
                                            : QLatin1String(" NULLS FIRST");
    QStringList order;
    for (const QString &f : std::as_const(m_orderFields))
        order << orderedColumn(f) + direction + nulls;
    // The entry is the last key, which makes the order total. Records with equal fields keep entry
    // order, reversed when descending.
    order << m_entry + direction;
    return order.join(QLatin1String(", "));
}

QString Table::keyColumns() const
{
    QString columns;
    for (const QString &f : std::as_const(m_orderFields))
        columns += QLatin1String(", ") + column(f);
    return columns;
}

QVariantList Table::readKeys(const Statement &statement, int firstColumn) const
{
    QVariantList keys;
    keys.reserve(m_orderFields.size());
    // The order-field values are read from consecutive columns starting at firstColumn, one per
    // order field.
    for (int i = 0; i < m_orderFields.size(); ++i)
        keys << keyValue(statement, firstColumn + i);
    return keys;
}

QString Table::recordSelect() const
{
    return m_recordSelect;
}

} // namespace db
