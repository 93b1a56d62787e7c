// Restructuring: the table rebuilt in a new structure, each field taking the values of a field of
// the old one (or none), the old file kept as the backup.

#include "TableMaintenance.h"

#include "EngineError.h"
#include "RecordLock.h"
#include "TableRebuild.h"

#include <QFileInfo>

namespace db::TableMaintenance {

namespace {

// Rejects a structure in which any field's fieldNo is below 0 or above the old field count.
// fieldNo counts the old fields from 1, and 0 means the field has no old field to take values
// from. So with 5 old fields, the values 0 to 5 pass, and 6 throws FieldNotFound naming the field
// and the table.
void checkFieldNumbers(const TableStructure &structure, int oldFieldCount, const QString &table)
{
    for (const FieldDef &field : structure.fields)
        if (field.fieldNo < 0 || field.fieldNo > oldFieldCount)
            throw EngineError(ErrorCode::FieldNotFound,
                              QStringLiteral("Field '%1' takes the values of field number %2, "
                                             "which table '%3' does not have")
                                  .arg(field.name)
                                  .arg(field.fieldNo)
                                  .arg(table));
}

// Fills the file at rebuilt from the table at path. It creates the table from the first created
// statement, copies the rows from FirstRowId upwards, and only then runs the remaining statements.
// It then carries over the sequence, sets user_version and commits the target.
void buildRestructured(Session &session,
                       const QString &path,
                       const QString &rebuilt,
                       const RestructureOptions &options)
{
    WorkFile source(session, path);
    const QList<FieldDef> oldFields = readFields(source);
    const TableStructure &structure = options.structure;
    checkFieldNumbers(structure, int(oldFields.size()), source.table());

    WorkFile target(session, rebuilt, source.table(), options.password);
    const QStringList created = createStatements(target.schema(), target.table(), structure);
    // Only the first statement creates the table. The others wait until the rows are in, so the
    // indexes are built once rather than updated row by row.
    target.connection().exec(created.first());

    // The row id travels with the record: in the auto-increment field when the new structure
    // has one (the old row id when that field is new), else as the row id itself.
    int autoInc = -1;
    QStringList columns;
    for (int i = 0; i < structure.fields.size(); ++i) {
        columns << quoteIdentifier(structure.fields[i].name);
        if (structure.fields[i].type == FieldType::AutoInc)
            autoInc = i;
    }
    if (autoInc < 0)
        columns.prepend(QStringLiteral("rowid"));
    // Without an auto-increment field, "rowid" takes bind position 1, so field i binds at i + 2:
    // three fields bind at 2, 3 and 4. With one, field i binds at i + 1.
    const int first = autoInc < 0 ? 2 : 1; // the bind position of the first field

    Statement read(source.connection(), rowsFromStatement(source, oldFields));
    Statement insert(target.connection(), insertStatement(target, columns));
    // Column 0 of the read is the row id, and column k is old field k, as
    // read.value(field.fieldNo) relies on.
    read.bind(1, QVariant(qlonglong(FirstRowId)));
    while (read.step()) {
        const QVariant rowId = read.value(0);
        if (autoInc < 0)
            insert.bind(1, rowId);
        for (int i = 0; i < structure.fields.size(); ++i) {
            const FieldDef &field = structure.fields[i];
            QVariant value;
            // A field with fieldNo above 0 takes old field fieldNo through carriedValue, which is
            // oldFields[fieldNo - 1]. A new auto-increment field takes the old row id. Any other
            // new field is bound as a null QVariant, so every position is bound for every row of
            // the reused insert.
            if (field.fieldNo > 0)
                value
                    = carriedValue(oldFields[field.fieldNo - 1], read.value(field.fieldNo), field);
            else if (i == autoInc)
                value = rowId;
            insert.bind(first + i, value);
        }
        insert.step();
        insert.reset();
    }
    read.reset();

    for (int i = 1; i < created.size(); ++i) // the indexes, built once the rows are in
        target.connection().exec(created[i]);
    // This applies only when the new structure numbers rows itself. If readSequence finds a last
    // value in the old table, it is kept in the target, so later numbers follow it.
    if (autoInc >= 0)
        if (const std::optional<qint64> last = readSequence(source))
            keepSequence(target, *last);
    // The version is packed as major * 65536 + minor, so version 2.3 is stored as 131075.
    target.connection().exec(QStringLiteral("PRAGMA %1.user_version = %2")
                                 .arg(quoteIdentifier(target.schema()))
                                 .arg(options.version.major * 65536 + options.version.minor));
    target.commit();
}

} // namespace

void restructure(Session &session,
                 const QString &database,
                 const QString &table,
                 const RestructureOptions &options)
{
    if (Session::onServer(database))
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Table '%1' on the database server cannot be "
                                         "restructured by the program: move the data to a "
                                         "folder (orvalen-data migrate), start the program on it "
                                         "once, and move it back")
                              .arg(table));
    // The in-memory database's name is matched without regard to case.
    if (database.compare(Session::memoryDatabaseName(), Qt::CaseInsensitive) == 0)
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("Table '%1' of the in-memory database cannot be restructured")
                .arg(table));
    const QString path = QFileInfo(Session::tableFilePath(database, table)).absoluteFilePath();
    checkTableFile(path, table);
    // Holds exclusive use of the table until restructure returns, covering both the build and the
    // replacement of the file.
    ExclusiveTableUse alone(session, path, table);
    rebuildAndReplace(path, [&](const QString &rebuilt) {
        buildRestructured(session, path, rebuilt, options);
        return true;
    });
}

} // namespace db::TableMaintenance
