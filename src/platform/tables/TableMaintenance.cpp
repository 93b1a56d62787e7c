#include "TableMaintenance.h"

#include "EngineError.h"
#include "RecordLock.h"
#include "Sqlite.h"
#include "Table.h"

#include <QFile>
#include <QFileInfo>

namespace db::TableMaintenance {

namespace {

bool isMemory(const QString &database)
{
    return database.compare(Session::memoryDatabaseName(), Qt::CaseInsensitive) == 0;
}

QString columnDefinition(const FieldDef &field)
{
    if (field.type == FieldType::AutoInc)
        return quoteIdentifier(field.name) + QLatin1String(" INTEGER PRIMARY KEY AUTOINCREMENT");
    QString column = quoteIdentifier(field.name) + QLatin1Char(' ') + declaredType(field);
    if (field.required)
        column += QLatin1String(" NOT NULL");
    return column;
}

} // namespace

QStringList createStatements(const QString &schema, const QString &table, const TableStructure &structure)
{
    QStringList columns;
    int autoIncs = 0;
    for (const FieldDef &field : structure.fields) {
        columns << columnDefinition(field);
        autoIncs += field.type == FieldType::AutoInc;
    }
    if (columns.isEmpty())
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Table '%1' needs at least one field").arg(table));
    if (autoIncs > 1)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Table '%1' may have one auto-increment field").arg(table));
    const QString prefix = schema.isEmpty() ? QString() : quoteIdentifier(schema) + QLatin1Char('.');
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1%2 (%3)")
                      .arg(prefix, quoteIdentifier(table), columns.join(QLatin1String(", ")));
    for (const IndexDef &index : structure.indexes) {
        QStringList fields;
        for (const QString &name : index.fields) {
            const int fi = structure.fieldIndex(name);
            if (fi < 0)
                throw EngineError(ErrorCode::FieldNotFound,
                                  QStringLiteral("Index '%1' names the unknown field '%2'").arg(index.name, name));
            QString column = quoteIdentifier(structure.fields[fi].name);
            if (index.caseInsensitive && structure.fields[fi].type == FieldType::Text)
                column += QLatin1String(" COLLATE NOCASE");
            fields << column;
        }
        QString statement = QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
                                .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), prefix,
                                     quoteIdentifier(index.name), quoteIdentifier(table),
                                     fields.join(QLatin1String(", ")));
        if (!index.condition.isEmpty())
            statement += QLatin1String(" WHERE ") + index.condition;
        statements << statement;
    }
    return statements;
}

bool exists(const QString &database, const QString &table)
{
    if (isMemory(database)) {
        Session probe;
        try {
            const TableRef ref = probe.acquireTable(database, table);
            probe.releaseTable(ref);
            return true;
        } catch (const EngineError &) {
            return false;
        }
    }
    const QFileInfo info(Session::tableFilePath(database, table));
    return info.exists() && info.size() > 0;
}

void createTable(Session &session, const QString &database, const QString &table,
                 const TableStructure &structure, const QString &password, Version version)
{
    if (exists(database, table))
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Table '%1' already exists").arg(table));
    if (isMemory(database)) {
        for (const QString &statement : createStatements(QStringLiteral("main"), table, structure))
            Session::memoryConnection().exec(statement);
        return;
    }
    const QString path = QFileInfo(Session::tableFilePath(database, table)).absoluteFilePath();
    QFile::remove(path); // an empty file left by a failed create
    TableRef ref = session.acquireNewFile(path, password);
    try {
        Connection &c = *ref.connection;
        for (const QString &statement : createStatements(ref.schema, table, structure))
            c.exec(statement);
        c.exec(QStringLiteral("PRAGMA %1.user_version = %2")
                   .arg(quoteIdentifier(ref.schema))
                   .arg(version.major * 65536 + version.minor));
    } catch (...) {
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
        Session::memoryConnection().exec(QStringLiteral("DROP TABLE main.%1").arg(quoteIdentifier(ref.table)));
        return;
    }
    const QString path = Session::tableFilePath(database, table);
    if (!QFileInfo::exists(path))
        throw EngineError(ErrorCode::TableNotFound, QStringLiteral("Table '%1' does not exist").arg(table));
    {
        ExclusiveTableUse alone(session, path, table);
        if (!QFile::remove(path))
            throw EngineError(ErrorCode::SqlError, QStringLiteral("Table '%1' could not be deleted").arg(table));
        QFile::remove(path + QLatin1String("-journal"));
    }
    QFile::remove(LockFile::lockFilePath(path));
}

Version readVersion(Session &session, const QString &database, const QString &table)
{
    const TableRef ref = session.acquireTable(database, table);
    int value = 0;
    try {
        Statement version(*ref.connection, QStringLiteral("PRAGMA %1.user_version").arg(quoteIdentifier(ref.schema)));
        value = version.step() ? int(version.integer(0)) : 0;
    } catch (...) {
        session.releaseTable(ref);
        throw;
    }
    session.releaseTable(ref);
    return Version{value / 65536, value % 65536};
}

TableStructure readStructure(Session &session, const QString &database, const QString &table)
{
    Table t(session);
    t.setDatabaseName(database);
    t.setTableName(table);
    t.setReadOnly(true);
    t.open();
    TableStructure structure = t.structure();
    t.close();
    return structure;
}

} // namespace db::TableMaintenance
