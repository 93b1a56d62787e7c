// A query whose database is the session's PostgreSQL server: the program's text through the
// dialect's PostgreSQL target, its result in the fields a folder's query gives.
#include "EngineError.h"
#include "Field.h"
#include "Postgres.h"
#include "Query.h"
#include "ServerTables.h"
#include "SqlDialect.h"

namespace db {

namespace {

// An expression's field, typed by the server as SQLite's are by their first value.
FieldType expressionType(quint32 type)
{
    switch (type) {
    case pg::BoolOid:
        return FieldType::Boolean;
    case pg::Int2Oid:
    case pg::Int4Oid:
    case pg::Int8Oid:
        return FieldType::Integer;
    case pg::Float4Oid:
    case pg::Float8Oid:
    case pg::NumericOid:
        return FieldType::Float;
    case pg::DateOid:
        return FieldType::Date;
    default:
        return FieldType::Text;
    }
}

// The fields of a server table by column number, as the folder defines them.
QHash<int, FieldDef> tableColumns(pg::Connection &server, quint32 table)
{
    pg::Statement select(
        server,
        QStringLiteral("SELECT c.relname, a.attnum, a.attname FROM pg_class c "
                       "JOIN pg_attribute a ON a.attrelid = c.oid "
                       "WHERE c.oid = $1 AND a.attnum > 0 AND NOT a.attisdropped"));
    select.bind(1, qlonglong(table));
    QHash<int, QString> names;
    QString tableName;
    while (select.step()) {
        tableName = select.text(0);
        names.insert(int(select.integer(1)), select.text(2));
    }
    QHash<int, FieldDef> columns;
    if (tableName.isEmpty() || pg::findServerTable(server, tableName).isEmpty())
        return columns; // not one of the program's tables: read as expressions
    const TableStructure structure = pg::readServerStructure(server, tableName);
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        for (const FieldDef &field : structure.fields)
            if (pg::serverName(field.name) == it.value()) {
                columns.insert(it.key(), field);
                break;
            }
        if (it.value() == pg::EntryColumn) {
            FieldDef entry;
            entry.name = pg::EntryColumn;
            entry.type = FieldType::Integer;
            columns.insert(it.key(), entry);
        }
    }
    return columns;
}

} // namespace

// A program's text prepared on the server, with what its result holds once it has run.
struct Query::ServerPrepared
{
    pg::Connection *connection = nullptr;
    std::unique_ptr<pg::Statement> statement;
    bool described = false;
    QList<FieldDef> fields; // the result's fields, the order-of-entry column left out
    QList<int> columns; // the result column each field is read from

    void describe(pg::Connection &server)
    {
        QHash<quint32, QHash<int, FieldDef>> tables;
        for (int i = 0; i < statement->columnCount(); ++i) {
            const QString name = statement->columnName(i);
            FieldDef def;
            if (const quint32 table = statement->columnTable(i); table != 0) {
                if (!tables.contains(table))
                    tables.insert(table, tableColumns(server, table));
                const FieldDef found = tables[table].value(statement->columnTableColumn(i));
                if (found.name == pg::EntryColumn)
                    continue; // the order of entry, which a folder's rows keep out of sight
                if (!found.name.isEmpty()) {
                    def = found;
                    // a column given another name keeps it
                    if (name != pg::serverName(found.name))
                        def.name = name;
                }
            }
            if (def.name.isEmpty()) {
                def.name = name;
                def.type = expressionType(statement->columnType(i));
            }
            def.fieldNo = int(fields.size()) + 1;
            fields << def;
            columns << i;
        }
        described = true;
    }
};

Query::ServerPrepared &Query::preparedOnServer(pg::Connection &server)
{
    const QString text = m_sql.join(QLatin1Char('\n'));
    std::shared_ptr<ServerPrepared> &prepared = m_serverPrepared[text];
    if (prepared && prepared->connection == &server) {
        prepared->statement->reset();
        prepared->statement->clearBindings();
    } else {
        if (m_serverPrepared.size() > 16) { // a query that runs ever new texts keeps a few
            std::shared_ptr<ServerPrepared> kept = prepared;
            m_serverPrepared.clear();
            m_serverPrepared.insert(text, kept);
        }
        const sql::Statement statement
            = sql::rewriteStatementForPostgres(text, [&server](const QString &table) {
                  const QString name = pg::findServerTable(server, table);
                  if (name.isEmpty())
                      throw EngineError(
                          ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist on the server").arg(table));
                  QStringList fields;
                  for (const FieldDef &field : pg::readServerStructure(server, name).fields)
                      fields << field.name;
                  return fields;
              });
        auto made = std::make_shared<ServerPrepared>();
        made->connection = &server;
        made->statement
            = std::make_unique<pg::Statement>(server, statement.sql, statement.parameters);
        m_serverPrepared[text] = made;
    }
    ServerPrepared &entry = *m_serverPrepared[text];
    pg::Statement &statement = *entry.statement;
    for (int i = 1; i <= statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        const auto it = m_params.constFind(name.toLower());
        if (it == m_params.constEnd())
            throw EngineError(ErrorCode::SqlError,
                              QStringLiteral("No value for parameter '%1'").arg(name));
        statement.bind(i, it.value());
    }
    return entry;
}

QList<FieldDef> Query::openOnServer(pg::Connection &server)
{
    ServerPrepared &prepared = preparedOnServer(server);
    pg::Statement &statement = *prepared.statement;
    m_rows.clear();
    bool more = statement.step(); // runs the statement: its result describes the columns
    if (!prepared.described)
        prepared.describe(server);
    const qsizetype count = prepared.fields.size();
    for (; more; more = statement.step()) {
        QList<QVariant> row(count);
        QVariant *values = row.data(); // filled in place, as a folder's rows are
        for (qsizetype i = 0; i < count; ++i)
            values[i] = pg::folderValue(statement, prepared.columns[i], prepared.fields[i]);
        m_rows.append(std::move(row));
    }
    statement.reset();
    return prepared.fields;
}

void Query::execOnServer(pg::Connection &server)
{
    pg::Statement &statement = *preparedOnServer(server).statement;
    if (statement.columnCount() > 0) {
        open();
        return;
    }
    statement.step();
    m_rowsAffected = statement.changes();
    statement.reset();
}

} // namespace db
