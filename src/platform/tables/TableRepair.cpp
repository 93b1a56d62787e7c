// Repair: a damaged table rebuilt from every row that can still be read, the old file kept as the
// backup.

#include "TableMaintenance.h"

#include "EngineError.h"
#include "RecordLock.h"
#include "TableRebuild.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace db::TableMaintenance {

namespace {

// The file's own check of every page, table and index.
bool isSound(WorkFile &file)
{
    try {
        Statement check(
            file.connection(),
            QStringLiteral("PRAGMA %1.integrity_check").arg(quoteIdentifier(file.schema())));
        return check.step() && check.text(0) == QLatin1String("ok");
    } catch (const EngineError &error) {
        if (error.code() == ErrorCode::RecordLocked)
            throw;
        return false; // the check itself ran into a damaged page
    }
}

// The statements that made the table and its indexes, as the file keeps them, aimed at the
// target's schema: the table's first, so the rebuilt file has exactly the old structure.
QStringList schemaStatements(WorkFile &source, const WorkFile &target)
{
    // SQLite keeps each statement from the object's name on, after this normalised beginning
    static const QRegularExpression create(QStringLiteral("^CREATE (?:UNIQUE )?(TABLE|INDEX) "));
    Statement objects(
        source.connection(),
        QStringLiteral(
            "SELECT type, name, sql FROM %1 WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
            "ESCAPE '\\' ORDER BY type <> 'table', rowid")
            .arg(source.qualified(QStringLiteral("sqlite_master"))));
    QStringList statements;
    while (objects.step()) {
        QString sql = objects.text(2);
        const QRegularExpressionMatch match = create.match(sql);
        const bool isTable = match.hasMatch() && match.captured(1) == QLatin1String("TABLE");
        // anything but the table and its indexes would be lost by the rebuild: leave such a file
        // alone
        if (!match.hasMatch() || (isTable && objects.text(1) != source.table()))
            throw EngineError(
                ErrorCode::StructureMismatch,
                QStringLiteral("Table '%1' holds the object '%2', which cannot be repaired")
                    .arg(source.table(), objects.text(1)));
        sql.insert(match.capturedEnd(), quoteIdentifier(target.schema()) + QLatin1Char('.'));
        statements << sql;
    }
    return statements;
}

// Reading from a row id on: a row, the end, or a page that cannot be read.
enum class ReadResult { Row, End, Unreadable };

ReadResult stepOver(Statement &read)
{
    try {
        return read.step() ? ReadResult::Row : ReadResult::End;
    } catch (const EngineError &error) {
        if (error.code() == ErrorCode::RecordLocked) // someone writes after all: no damage, stop
            throw;
        return ReadResult::Unreadable;
    }
}

ReadResult probe(Statement &read, qint64 from)
{
    read.reset();
    read.bind(1, QVariant(qlonglong(from)));
    const ReadResult result = stepOver(read);
    read.reset();
    return result;
}

// The smallest row id at or after `unreadable` from which reading works again; none when no
// readable row follows. Searched with growing steps, then narrowed down, so readable rows
// after a damaged page are not skipped with it.
std::optional<qint64> nextReadableStart(Statement &read, qint64 unreadable)
{
    qint64 bad = unreadable;
    qint64 good = 0;
    for (qint64 step = 1;; step = step > LastRowId / 2 ? LastRowId : step * 2) {
        const qint64 candidate = bad > LastRowId - step ? LastRowId : bad + step;
        if (probe(read, candidate) != ReadResult::Unreadable) {
            good = candidate;
            break;
        }
        if (candidate == LastRowId)
            return std::nullopt;
        bad = candidate;
    }
    while (good - bad > 1) {
        const qint64 middle = bad + (good - bad) / 2;
        (probe(read, middle) == ReadResult::Unreadable ? bad : good) = middle;
    }
    if (probe(read, good) == ReadResult::End)
        return std::nullopt;
    return good;
}

// Copies every row that can still be read, with its row id and its values as stored.
void copyReadableRows(WorkFile &source, WorkFile &target, const QList<FieldDef> &fields)
{
    QStringList columns { QStringLiteral("rowid") };
    for (const FieldDef &field : fields)
        columns << quoteIdentifier(field.name);
    Statement read(source.connection(), rowsFromStatement(source, fields));
    Statement insert(target.connection(), insertStatement(target, columns));
    qint64 from = FirstRowId;
    for (;;) {
        read.reset();
        read.bind(1, QVariant(qlonglong(from)));
        ReadResult result = ReadResult::End;
        bool last = false;
        while (!last && (result = stepOver(read)) == ReadResult::Row) {
            for (int i = 0; i < columns.size(); ++i)
                insert.bind(i + 1, read.value(i));
            insert.step();
            insert.reset();
            const qint64 rowId = read.integer(0);
            last = rowId == LastRowId;
            from = last ? rowId : rowId + 1;
        }
        if (last || result == ReadResult::End)
            break;
        // Leaving the statement ends the file's read transaction, which clears an error state the
        // damaged page may have left, before reading on behind it.
        const std::optional<qint64> next = nextReadableStart(read, from);
        if (!next)
            break;
        from = *next;
    }
    read.reset();
}

// Rebuilds a damaged table into the new file; false (and nothing built) when the table is sound.
bool buildRepaired(Session &session, const QString &path, const QString &rebuilt)
{
    WorkFile source(session, path);
    if (isSound(source))
        return false;
    const QList<FieldDef> fields = readFields(source);

    WorkFile target(session, rebuilt, source.table(), source.password());
    const QStringList statements = schemaStatements(source, target);
    target.connection().exec(statements.first());
    copyReadableRows(source, target, fields);
    for (int i = 1; i < statements.size(); ++i) // the indexes, rebuilt from the rows
        target.connection().exec(statements[i]);
    if (const std::optional<qint64> last = readSequence(source))
        keepSequence(target, *last);
    target.connection().exec(QStringLiteral("PRAGMA %1.user_version = %2")
                                 .arg(quoteIdentifier(target.schema()))
                                 .arg(pragmaValue(source, QStringLiteral("user_version"))));
    target.commit();
    return true;
}

} // namespace

bool repairTable(Session &session, const QString &path)
{
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    checkTableFile(file, info.completeBaseName());
    ExclusiveTableUse alone(session, file, info.completeBaseName());
    const bool repaired = rebuildAndReplace(
        file, [&](const QString &rebuilt) { return buildRepaired(session, file, rebuilt); });
    return !repaired;
}

bool verifyTable(Session &session, const QString &path)
{
    const QFileInfo info(path);
    const QString file = info.absoluteFilePath();
    checkTableFile(file, info.completeBaseName());
    WorkFile table(session, file);
    return isSound(table);
}

} // namespace db::TableMaintenance
