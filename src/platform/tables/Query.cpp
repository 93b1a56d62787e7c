#include "Query.h"

#include <algorithm>

#include "Postgres.h"
#include "RecordLock.h"
#include "SqlDialect.h"
#include "Sqlite.h"
#include "StoredValue.h"
#include "StructureCheck.h"

namespace db {

void Param::setValue(const QVariant &value)
{
    m_query->setParamValue(m_name, value);
}

QVariant Param::value() const
{
    return m_query->paramValue(m_name);
}

Query::Query(Session &session)
    : m_session(&session)
{
}

Query::~Query()
{
    try {
        close();
    } catch (...) {
        // a result set holds nothing to save
    }
    forgetTables();
}

void Query::setSession(Session &session)
{
    close();
    forgetTables();
    m_prepared.reset();
    m_serverPrepared.clear();
    m_session = &session;
}

void Query::clearSql()
{
    close();
    m_rewritten.reset();
    m_sql.clear();
}

void Query::addSql(const QString &line)
{
    close();
    m_rewritten.reset();
    m_sql.append(line);
}

void Query::setSql(const QStringList &lines)
{
    close();
    m_rewritten.reset();
    m_sql = lines;
}

void Query::setParamValue(const QString &name, const QVariant &value)
{
    m_params.insert(name.toLower(), value);
}

QVariant Query::paramValue(const QString &name) const
{
    return m_params.value(name.toLower());
}

void Query::setExpectedFields(const QString &table, const QList<FieldDef> &fields)
{
    close();
    m_expectedFields.insert(table.toLower(), fields);
}

void Query::releaseTables()
{
    for (TableUse &use : m_tableUse) {
        if (use.held)
            use.lock->unlock(0);
        use.held = false;
    }
    for (const TableRef &ref : std::as_const(m_tables))
        m_session->releaseTable(ref);
    m_tables.clear();
}

void Query::forgetTables()
{
    releaseTables();
    m_tableUse.clear();
}

namespace {

// The program runs the same few statements again and again: each is rewritten once.
std::shared_ptr<const sql::Statement> rewritten(const QString &text)
{
    thread_local QHash<QString, std::shared_ptr<const sql::Statement>> done;
    if (const auto it = done.constFind(text); it != done.constEnd())
        return it.value();
    if (done.size() >= 256)
        done.clear();
    auto statement = std::make_shared<const sql::Statement>(sql::rewriteStatement(text));
    done.insert(text, statement);
    return statement;
}

} // namespace

// The lock file an earlier run kept, not holding it, for the same attachment of the table, if there
// is one. A table attached anew (its file replaced) gets a new lock file, which finds the lock
// file now there; one the previous run still holds stays that run's.
Query::TableUse Query::takeKeptUse(std::vector<TableUse> &kept, const TableRef &ref)
{
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (!it->held && it->ref.path == ref.path && it->ref.schema == ref.schema
            && it->ref.connection == ref.connection) {
            TableUse use = std::move(*it);
            kept.erase(it);
            use.ref = ref;
            return use;
        }
    return TableUse { ref, nullptr, false };
}

// Rewrites the statement, attaches the tables it names and binds its parameters.
class Query::Run
{
public:
    explicit Run(Query &query)
    {
        if (!query.m_rewritten)
            query.m_rewritten = rewritten(query.m_sql.join(QLatin1Char('\n')));
        const sql::Statement &statement = *query.m_rewritten;
        // The tables are taken before those of the previous run are given back, so that a table
        // used again stays attached.
        QList<TableRef> tables;
        std::vector<TableUse> uses;
        try {
            for (const QString &table : statement.tables) {
                if (table.compare(QLatin1String("sqlite_master"), Qt::CaseInsensitive) == 0)
                    continue;
                const TableRef ref = query.m_session->acquireTable(query.m_database, table);
                tables.append(ref);
                if (!query.m_expectedFields.isEmpty())
                    if (const auto expected = query.m_expectedFields.constFind(table.toLower());
                        expected != query.m_expectedFields.constEnd())
                        checkExpectedFields(table, readFieldDefs(ref, table), expected.value());
                if (!ref.memory) {
                    // like an open table, a query uses its tables shared, so nobody rebuilds them
                    // meanwhile
                    TableUse use = takeKeptUse(query.m_tableUse, ref);
                    if (!use.lock)
                        use.lock = std::make_unique<LockFile>(ref.path);
                    if (!use.lock->tryLock(0, false))
                        throw EngineError(
                            ErrorCode::TableLocked,
                            QStringLiteral("Table '%1' is in exclusive use").arg(table));
                    use.held = true;
                    uses.push_back(std::move(use));
                }
            }
        } catch (...) {
            for (TableUse &use : uses)
                use.lock->unlock(0);
            uses.clear();
            for (const TableRef &ref : std::as_const(tables))
                query.m_session->releaseTable(ref);
            throw;
        }
        query.releaseTables();
        query.m_tables = tables;
        query.m_tableUse = std::move(uses); // a lock file this run did not take is closed
        // The in-memory database has a connection of its own: a statement on its tables runs there.
        const bool inMemory = !tables.isEmpty()
            && std::all_of(tables.cbegin(), tables.cend(),
                           [](const TableRef &ref) { return ref.memory; });
        if (!inMemory && std::any_of(tables.cbegin(), tables.cend(), [](const TableRef &ref) {
                return ref.memory;
            }))
            throw EngineError(
                ErrorCode::SqlError,
                QStringLiteral("A statement cannot join tables of database Memory with others"));
        Connection &connection
            = inMemory ? Session::memoryConnection() : query.m_session->connection();
        // A statement run again (a window's list read anew) keeps its preparation.
        // Not when a table is attached anew (its file was replaced, by a rebuild elsewhere): the
        // statement would describe the old file's columns until its first step.
        QStringList schemas;
        for (const TableRef &ref : std::as_const(tables))
            schemas << ref.schema;
        if (query.m_prepared && query.m_preparedOn == &connection
            && query.m_preparedSql == statement.sql && query.m_preparedSchemas == schemas) {
            prepared = std::move(query.m_prepared);
            prepared->clearBindings();
            reused = true;
        } else {
            query.m_prepared.reset();
            prepared = std::make_unique<Statement>(connection, statement.sql);
            query.m_preparedSql = statement.sql;
            query.m_preparedSchemas = schemas;
            query.m_preparedParams.clear();
            for (int i = 1; i <= prepared->parameterCount(); ++i)
                query.m_preparedParams << prepared->parameterName(i).toLower();
        }
        query.m_preparedOn = &connection;
        for (int i = 1; i <= query.m_preparedParams.size(); ++i) {
            const auto it = query.m_params.constFind(query.m_preparedParams[i - 1]);
            if (it == query.m_params.constEnd())
                throw EngineError(
                    ErrorCode::SqlError,
                    QStringLiteral("No value for parameter '%1'").arg(prepared->parameterName(i)));
            prepared->bind(i, it.value());
        }
    }
    std::unique_ptr<Statement> prepared;
    bool reused = false; // prepared for an earlier run of the same text
};

namespace {

QByteArray columnText(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

bool sameText(const QByteArray &kept, const char *text)
{
    return text ? kept == text : kept.isNull();
}

// True when the statement's columns are still those described.
bool describes(const Statement &s, const QList<QByteArray> &names, const QList<QByteArray> &types)
{
    const int columns = s.columnCount();
    if (columns != names.size())
        return false;
    for (int i = 0; i < columns; ++i)
        if (!sameText(names[i], sqlite3_column_name(s.handle(), i))
            || !sameText(types[i], sqlite3_column_decltype(s.handle(), i)))
            return false;
    return true;
}

} // namespace

QList<FieldDef> Query::doOpen()
{
    if (pg::Connection *server = m_session->serverConnection(m_database))
        return openOnServer(*server);
    Run run(*this);
    Statement &s = *run.prepared;
    const int columns = s.columnCount();
    if (!run.reused || !describes(s, m_columns.names, m_columns.declaredTypes)) {
        m_columns = ResultColumns();
        for (int i = 0; i < columns; ++i) {
            m_columns.names << columnText(sqlite3_column_name(s.handle(), i));
            m_columns.declaredTypes << columnText(sqlite3_column_decltype(s.handle(), i));
            FieldDef def;
            def.name = s.columnName(i);
            def.fieldNo = i + 1;
            const QString declared = s.columnDeclaredType(i);
            bool known = !declared.isEmpty() && parseDeclaredType(declared, def.type, def.size);
            if (known && def.type == FieldType::AutoInc)
                def.type = FieldType::Integer;
            if (!known && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                def.type = FieldType::Integer; // an auto-increment key read through a query
                known = true;
            }
            m_columns.fields << def;
            m_columns.typeKnown << known;
        }
    }
    QList<FieldDef> fields = m_columns.fields;
    QList<bool> typeKnown = m_columns.typeKnown;
    m_rows.clear();
    while (s.step()) {
        QList<QVariant> row(columns);
        QVariant *values = row.data(); // filled in place: no check for room at each value
        for (int i = 0; i < columns; ++i) {
            if (typeKnown[i]) {
                values[i] = storedFieldValue(s, i, fields[i]);
                continue;
            }
            const QVariant v = s.value(i);
            if (!v.isNull()) {
                // an expression column takes the type of its first value
                fields[i].type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                    : v.typeId() == QMetaType::Double              ? FieldType::Float
                                                                   : FieldType::Text;
                typeKnown[i] = true;
            }
            values[i] = Field::normalize(fields[i], v);
        }
        m_rows.append(std::move(row));
    }
    s.reset();
    m_prepared = std::move(run.prepared);
    return fields;
}

void Query::doClose()
{
    m_rows.clear();
    releaseTables();
}

QList<QVariant> Query::readRow(int row)
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : QList<QVariant>();
}

int Query::anchorAt(Bookmark bookmark)
{
    return bookmark >= 0 && bookmark < m_rows.size() ? int(bookmark) : NoRow;
}

void Query::execSql()
{
    close();
    if (pg::Connection *server = m_session->serverConnection(m_database)) {
        execOnServer(*server);
        return;
    }
    Run run(*this);
    Statement &s = *run.prepared;
    if (s.columnCount() > 0) {
        s.reset();
        m_prepared = std::move(run.prepared);
        open();
        return;
    }
    s.step();
    m_rowsAffected = sqlite3_changes(sqlite3_db_handle(s.handle()));
    s.reset();
    m_prepared = std::move(run.prepared);
    releaseTables();
}

} // namespace db
