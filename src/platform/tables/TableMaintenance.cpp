/*
 * Creates, probes, empties, deletes and versions tables, and brings their indexes up to a
 * definition. Most functions branch between the in-memory database, a server connection of the
 * session and a file of a data folder. The SQL of a new table and its indexes comes from
 * createStatements and indexStatement. updateIndexes compares indexStatement's text with what
 * SQLite stored, so it rebuilds only the indexes that changed. Emptying and reading a structure go
 * through an open Table instead of SQL of their own.
 */
#include "TableMaintenance.h"

#include "AdvisoryLocks.h"
#include "EngineError.h"
#include "RecordLock.h"
#include "ServerTables.h"
#include "Sqlite.h"
#include "Table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace db::TableMaintenance {

namespace {

// Case-insensitive, so "memory" and "MEMORY" both name the in-memory database.
bool isMemory(const QString &database)
{
    return database.compare(Session::memoryDatabaseName(), Qt::CaseInsensitive) == 0;
}

// An AutoInc field becomes the row id itself and never gets NOT NULL; every other field takes its
// declared type, plus NOT NULL when required.
QString columnDefinition(const FieldDef &field)
{
    if (field.type == FieldType::AutoInc)
        return quoteIdentifier(field.name) + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString column = quoteIdentifier(field.name) + QLatin1Char(' ') + declaredType(field);
    if (field.required)
        column += QLatin1String(" NOT NULL");
    return column;
}

// prefix ("schema." or empty) qualifies the index name, not the table, as SQLite's CREATE INDEX
// requires. Example: a unique, case-insensitive index ByCity on City, with Name included and
// AutoInc Id, gives CREATE UNIQUE INDEX <prefix>ByCity ON T (City COLLATE NOCASE, Id, Name).
QString indexStatement(const QString &prefix,
                       const QString &table,
                       const TableStructure &structure,
                       const IndexDef &index)
{
    const auto column = [&](const QString &name) {
        const int fi = structure.fieldIndex(name);
        if (fi < 0)
            throw EngineError(
                ErrorCode::FieldNotFound,
                QStringLiteral("Index '%1' names the unknown field '%2'").arg(index.name, name));
        QString quoted = quoteIdentifier(structure.fields[fi].name);
        // NOCASE is added only to Text fields; other types ignore caseInsensitive.
        if (index.caseInsensitive && structure.fields[fi].type == FieldType::Text)
            quoted += QLatin1String(" COLLATE NOCASE");
        return quoted;
    };
    QStringList columns;
    for (const QString &name : index.fields)
        columns << column(name);
    // Included fields follow the auto-increment column, so the index orders by its own fields,
    // then by row id, and holds the included values too. A table without an AutoInc field throws.
    if (!index.included.isEmpty()) {
        const auto autoInc
            = std::find_if(structure.fields.begin(), structure.fields.end(),
                           [](const FieldDef &f) { return f.type == FieldType::AutoInc; });
        if (autoInc == structure.fields.end())
            throw EngineError(
                ErrorCode::SqlError,
                QStringLiteral(
                    "Index '%1' carries fields, but table '%2' has no auto-increment field")
                    .arg(index.name, table));
        columns << quoteIdentifier(autoInc->name);
        for (const QString &name : index.included)
            columns << column(name);
    }
    QString statement = QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                            .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), prefix,
                                 quoteIdentifier(index.name), quoteIdentifier(table),
                                 columns.join(QLatin1String(", ")));
    // The condition is appended as given, which makes a partial index.
    if (!index.condition.isEmpty())
        statement += QLatin1String(" WHERE ") + index.condition;
    return statement;
}

} // namespace

QStringList
createStatements(const QString &schema, const QString &table, const TableStructure &structure)
{
    QStringList columns;
    int autoIncs = 0;
    for (const FieldDef &field : structure.fields) {
        columns << columnDefinition(field);
        autoIncs += field.type == FieldType::AutoInc;
    }
    // Both checks run before any SQL is built: a table needs a field, and may have at most one
    // AutoInc primary key.
    if (columns.isEmpty())
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Table '%1' needs at least one field").arg(table));
    if (autoIncs > 1)
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("Table '%1' may have one auto-increment field").arg(table));
    // An empty schema leaves every name unqualified.
    const QString prefix
        = schema.isEmpty() ? QString() : quoteIdentifier(schema) + QLatin1Char('.');
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1%2 (%3)")
                      .arg(prefix, quoteIdentifier(table), columns.join(QLatin1String(", ")));
    for (const IndexDef &index : structure.indexes)
        statements << indexStatement(prefix, table, structure, index);
    return statements;
}

bool exists(const QString &database, const QString &table)
{
    if (isMemory(database)) {
        // A fresh Session probes, so the caller's session keeps nothing of it; any EngineError
        // from acquiring counts as no such table.
        Session probe;
        try {
            const TableRef ref = probe.acquireTable(database, table);
            probe.releaseTable(ref);
            return true;
        } catch (const EngineError &) {
            return false;
        }
    }
    if (Session::onServer(database)) {
        Session probe;
        return !pg::findServerTable(*probe.serverConnection(database), table).isEmpty();
    }
    // A file of zero bytes counts as no table, which lets createTable remove it and create the
    // table in its place.
    const QFileInfo info(Session::tableFilePath(database, table));
    return info.exists() && info.size() > 0;
}

bool exists(Session &session, const QString &database, const QString &table)
{
    // The given session's server connection is asked first; without one, the session-less exists
    // decides.
    if (pg::Connection *server = session.serverConnection(database))
        return !pg::findServerTable(*server, table).isEmpty();
    return exists(database, table);
}

void createTable(Session &session,
                 const QString &database,
                 const QString &table,
                 const TableStructure &structure,
                 const QString &password,
                 Version version)
{
    // on the server the login guards the tables: a table password has nothing to do there
    if (pg::Connection *server = session.serverConnection(database)) {
        // The session's known server tables are dropped before the create, so the next lookup
        // reads them again.
        session.forgetServerTables();
        pg::createServerTable(*server, table, structure, version);
        return;
    }
    if (exists(database, table))
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Table '%1' already exists").arg(table));
    if (isMemory(database)) {
        for (const QString &statement : createStatements(QStringLiteral("main"), table, structure))
            Session::memoryConnection().exec(statement);
        return;
    }
    const QString path = QFileInfo(Session::tableFilePath(database, table)).absoluteFilePath();
    // exists has returned false, so a file at this path can only be empty; it goes before
    // acquireNewFile makes the file anew.
    QFile::remove(path); // an empty file left by a failed create
    TableRef ref = session.acquireNewFile(path, password);
    try {
        Connection &c = *ref.connection;
        for (const QString &statement : createStatements(ref.schema, table, structure))
            c.exec(statement);
        // The version is stored as major * 65536 + minor: version 2.3 becomes 131075, which
        // readVersion splits back into 2 and 3.
        c.exec(QStringLiteral("PRAGMA %1.user_version = %2")
                   .arg(quoteIdentifier(ref.schema))
                   .arg(version.major * 65536 + version.minor));
    } catch (...) {
        // On any failure the table is released and the half-made file removed, so exists reports
        // no table afterwards.
        session.releaseTable(ref);
        QFile::remove(path);
        throw;
    }
    session.releaseTable(ref);
}

} // namespace db::TableMaintenance

namespace db::TableMaintenance {

void emptyTable(Session &session, const QString &database, const QString &table)
{
    // Emptying goes through an open Table, which takes the table's locks like any user;
    // Table::emptyTable deletes every record, not only a view's.
    Table t(session);
    t.setDatabaseName(database);
    t.setTableName(table);
    t.open();
    t.emptyTable();
    t.close();
}

void deleteTable(Session &session, const QString &database, const QString &table)
{
    if (isMemory(database)) {
        const TableRef ref = session.acquireTable(database, table);
        // The dropped name is the acquired ref's table, as the session resolved it.
        Session::memoryConnection().exec(
            QStringLiteral("DROP TABLE main.%1").arg(quoteIdentifier(ref.table)));
        return;
    }
    if (pg::Connection *server = session.serverConnection(database)) {
        const QString name = pg::serverTableName(*server, table);
        // The advisory locks of the server table back alone; the session forgets its known server
        // tables before the drop.
        ExclusiveTableUse alone(session, std::make_unique<pg::AdvisoryLocks>(*server, name), table);
        session.forgetServerTables();
        pg::dropServerTable(*server, name);
        return;
    }
    const QString path = Session::tableFilePath(database, table);
    if (!QFileInfo::exists(path))
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist").arg(table));
    {
        // The file and its journal are removed inside alone's scope; a file that cannot be removed
        // throws and stays.
        ExclusiveTableUse alone(session, path, table);
        if (!QFile::remove(path))
            throw EngineError(ErrorCode::SqlError,
                              QStringLiteral("Table '%1' could not be deleted").arg(table));
        QFile::remove(path + QLatin1String("-journal"));
    }
    // The lock file goes only after alone is destroyed at the end of the block above.
    QFile::remove(LockFile::lockFilePath(path));
}

Version readVersion(Session &session, const QString &database, const QString &table)
{
    if (pg::Connection *server = session.serverConnection(database)) {
        return pg::readServerVersion(*server, table);
    }
    const TableRef ref = session.acquireTable(database, table);
    int value = 0;
    try {
        Statement version(
            *ref.connection,
            QStringLiteral("PRAGMA %1.user_version").arg(quoteIdentifier(ref.schema)));
        value = version.step() ? int(version.integer(0)) : 0;
    } catch (...) {
        session.releaseTable(ref);
        throw;
    }
    session.releaseTable(ref);
    return Version { value / 65536, value % 65536 };
}

TableStructure readStructure(Session &session, const QString &database, const QString &table)
{
    Table t(session);
    t.setDatabaseName(database);
    t.setTableName(table);
    // Opened read-only since nothing is written; the structure is copied before close.
    t.setReadOnly(true);
    t.open();
    TableStructure structure = t.structure();
    t.close();
    return structure;
}

namespace {

// Runs `work` in one transaction of the session: committed when it returns, rolled back when it
// throws.
template<typename Work> void inOneTransaction(Session &session, const Work &work)
{
    session.startTransaction();
    try {
        work();
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
}

// Widens the page cache of a table's file, and of the connection's main database whose size
// the sorter of CREATE INDEX takes for its memory, for as long as it lives.
class IndexBuildCache
{
public:
    IndexBuildCache(Connection &connection, const QString &schema, const QString &path)
        : m_connection(connection)
        , m_schema(quoteIdentifier(schema))
    {
        Statement main(connection, QStringLiteral("PRAGMA main.cache_size"));
        m_mainSize = main.step() ? main.integer(0) : -2000;
        // room for the table twice over (its pages and the index being built), within bounds
        const qint64 kib = std::clamp(QFileInfo(path).size() / 512, qint64(16384), qint64(524288));
        setSizes(QString::number(-kib), QString::number(-kib));
    }
    ~IndexBuildCache()
    {
        // Main gets back the size it had; the table's schema gets a fixed -16384. Errors are
        // swallowed because a destructor may run while an exception unwinds.
        try {
            setSizes(QString::number(m_mainSize), QStringLiteral("-16384"));
        } catch (...) {
            // the cache keeps its size; nothing else depends on it
        }
    }
    IndexBuildCache(const IndexBuildCache &) = delete;
    IndexBuildCache &operator=(const IndexBuildCache &) = delete;

private:
    void setSizes(const QString &main, const QString &table)
    {
        m_connection.exec(QStringLiteral("PRAGMA main.cache_size = %1").arg(main));
        m_connection.exec(QStringLiteral("PRAGMA %1.cache_size = %2").arg(m_schema, table));
    }
    Connection &m_connection;
    QString m_schema;
    qint64 m_mainSize = -2000;
};

} // namespace

int updateIndexes(Session &session,
                  const QString &database,
                  const QString &table,
                  const TableStructure &definition)
{
    if (pg::Connection *server = session.serverConnection(database)) {
        int made = 0;
        // The whole server update runs in one session transaction; made counts the indexes created
        // or rebuilt.
        inOneTransaction(session,
                         [&] { made = pg::updateServerIndexes(*server, table, definition); });
        if (made > 0)
            session.forgetServerTables(); // what the session knew of the table's indexes
        return made;
    }
    const TableRef ref = session.acquireTable(database, table);
    const QString prefix = quoteIdentifier(ref.schema) + QLatin1Char('.');
    QStringList statements;
    int made = 0;
    try {
        // An index's stored text is its CREATE statement without the schema: compared whole, it
        // tells a changed field, order, collation or condition apart.
        QHash<QString, QString> stored;
        // sql IS NOT NULL leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
        // constraints, which have no stored text.
        Statement read(*ref.connection,
                       QStringLiteral("SELECT name, sql FROM %1sqlite_master WHERE type = 'index' "
                                      "AND sql IS NOT NULL")
                           .arg(prefix));
        while (read.step())
            stored.insert(read.text(0), read.text(1));
        for (const IndexDef &index : definition.indexes) {
            const auto found = stored.constFind(index.name);
            // An index whose stored text equals the definition's is kept, one that differs is
            // dropped and made again, and a missing one is made. Stored indexes the definition
            // does not name stay as they are.
            if (found != stored.constEnd()
                && *found == indexStatement(QString(), ref.table, definition, index))
                continue;
            if (found != stored.constEnd())
                statements
                    << QStringLiteral("DROP INDEX %1%2").arg(prefix, quoteIdentifier(index.name));
            statements << indexStatement(prefix, ref.table, definition, index);
            ++made;
        }
        if (!statements.isEmpty()) {
            // Building an index sorts the whole table: with the table's pages and the sort in
            // memory it reads each page once and writes no temporary files.
            const IndexBuildCache cache(*ref.connection, ref.schema, ref.path);
            inOneTransaction(session, [&] {
                for (const QString &statement : std::as_const(statements))
                    ref.connection->exec(statement);
            });
        }
    } catch (...) {
        session.releaseTable(ref);
        throw;
    }
    session.releaseTable(ref);
    // The count of indexes created or rebuilt; 0 when every one already matched.
    return made;
}

} // namespace db::TableMaintenance
