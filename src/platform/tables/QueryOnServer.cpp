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

// The server's type oids an expression's value may have.
enum : quint32 {
    BoolType = 16,
    Int8Type = 20,
    Int2Type = 21,
    Int4Type = 23,
    Float4Type = 700,
    Float8Type = 701,
    DateType = 1082,
    NumericType = 1700,
};

// An expression's field, typed by the server as SQLite's are by their first value.
FieldType expressionType(quint32 type)
{
    switch (type) {
    case BoolType:
        return FieldType::Boolean;
    case Int2Type:
    case Int4Type:
    case Int8Type:
        return FieldType::Integer;
    case Float4Type:
    case Float8Type:
    case NumericType:
        return FieldType::Float;
    case DateType:
        return FieldType::Date;
    default:
        return FieldType::Text;
    }
}

// The fields of a server table by column number, as the folder defines them.
QHash<int, FieldDef> tableColumns(pg::Connection &server, quint32 table)
{
    pg::Statement select(server,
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

pg::Statement &Query::preparedOnServer(pg::Connection &server)
{
    if (m_serverPrepared && m_serverPreparedOn == &server) {
        m_serverPrepared->reset();
        m_serverPrepared->clearBindings();
    } else {
        const QString text = m_sql.join(QLatin1Char('\n'));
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
        m_serverPrepared.reset();
        m_serverPrepared = std::make_unique<pg::Statement>(server, statement.sql,
                                                           statement.parameters);
        m_serverPreparedOn = &server;
        m_serverDescribed = false;
    }
    pg::Statement &statement = *m_serverPrepared;
    for (int i = 1; i <= statement.parameterCount(); ++i) {
        const QString name = statement.parameterName(i);
        const auto it = m_params.constFind(name.toLower());
        if (it == m_params.constEnd())
            throw EngineError(ErrorCode::SqlError,
                              QStringLiteral("No value for parameter '%1'").arg(name));
        statement.bind(i, it.value());
    }
    return statement;
}

void Query::describeServerResult(pg::Connection &server, const pg::Statement &statement)
{
    m_serverFields.clear();
    m_serverColumns.clear();
    QHash<quint32, QHash<int, FieldDef>> tables;
    for (int i = 0; i < statement.columnCount(); ++i) {
        const QString name = statement.columnName(i);
        FieldDef def;
        if (const quint32 table = statement.columnTable(i); table != 0) {
            if (!tables.contains(table))
                tables.insert(table, tableColumns(server, table));
            const FieldDef found = tables[table].value(statement.columnTableColumn(i));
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
            def.type = expressionType(statement.columnType(i));
        }
        def.fieldNo = int(m_serverFields.size()) + 1;
        m_serverFields << def;
        m_serverColumns << i;
    }
    m_serverDescribed = true;
}

QList<FieldDef> Query::openOnServer(pg::Connection &server)
{
    pg::Statement &statement = preparedOnServer(server);
    m_rows.clear();
    bool more = statement.step(); // runs the statement: its result describes the columns
    if (!m_serverDescribed)
        describeServerResult(server, statement);
    for (; more; more = statement.step()) {
        QList<QVariant> row(m_serverFields.size());
        QVariant *values = row.data(); // filled in place, as a folder's rows are
        for (int i = 0; i < m_serverFields.size(); ++i)
            values[i] = pg::folderValue(statement, m_serverColumns[i], m_serverFields[i]);
        m_rows.append(std::move(row));
    }
    statement.reset();
    return m_serverFields;
}

void Query::execOnServer(pg::Connection &server)
{
    pg::Statement &statement = preparedOnServer(server);
    if (statement.columnCount() > 0) {
        open();
        return;
    }
    statement.step();
    m_rowsAffected = statement.changes();
    statement.reset();
}

} // namespace db
