#include "TableRebuild.h"

#include "EngineError.h"
#include "TableKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace db::TableMaintenance {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

WorkFile::WorkFile(Session &caller, const QString &path)
{
    const QFileInfo info(path);
    // The single null candidate means one attempt without a password; only an encrypted file with
    // caller passwords tries each of them.
    QStringList candidates { QString() };
    if (TableKeys::inspect(path) == TableKeys::FileKind::Encrypted && !caller.passwords().isEmpty())
        candidates = caller.passwords();
    for (int i = 0; i < candidates.size(); ++i) {
        // Each attempt gets a fresh session holding at most one password, so the password that
        // succeeded is known and can be given to the rebuilt file.
        m_session = makeSession(caller);
        if (!candidates[i].isNull())
            m_session->addPassword(candidates[i]);
        try {
            m_ref = m_session->acquireTable(info.absolutePath(), info.completeBaseName());
        } catch (const EngineError &error) {
            // Any error other than a wrong password, or a wrong password on the last candidate,
            // reaches the caller.
            if (error.code() != ErrorCode::InvalidPassword || i + 1 == candidates.size())
                throw;
            continue;
        }
        m_password = candidates[i];
        break;
    }
    // The table is acquired by folder and base name, so "/d/Orders.db" is looked up as "Orders" in
    // "/d"; if that name resolves to a different file, the given path is not treated as the table.
    if (m_ref.path != info.absoluteFilePath()) // the name found another file of the folder
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("The file %1 is not a table file").arg(nativePath(path)));
}

WorkFile::WorkFile(Session &caller,
                   const QString &path,
                   const QString &table,
                   const QString &password)
    : m_session(makeSession(caller))
    , m_password(password)
{
    m_ref = m_session->acquireNewFile(path, password);
    m_ref.table = table;
    // Every insert into the new file then runs in this one transaction, which only commit() makes
    // permanent.
    m_session->startTransaction();
}

WorkFile::~WorkFile()
{
    // an uncommitted transaction rolls back when the session closes its connection
    if (!m_ref.schema.isEmpty())
        m_session->releaseTable(m_ref);
}

std::unique_ptr<Session> WorkFile::makeSession(const Session &caller)
{
    // The private session keeps the caller's name and lock retry and wait settings, so it waits on
    // locks as the caller would.
    auto session = std::make_unique<Session>(caller.name());
    session->setLockRetryCount(caller.lockRetryCount());
    session->setLockWaitTime(caller.lockWaitTime());
    return session;
}

qint64 pragmaValue(WorkFile &file, const QString &pragma)
{
    Statement statement(file.connection(),
                        QStringLiteral("PRAGMA %1.%2").arg(quoteIdentifier(file.schema()), pragma));
    return statement.step() ? statement.integer(0) : 0;
}

QList<FieldDef> readFields(WorkFile &file)
{
    Statement sqlText(file.connection(),
                      QStringLiteral("SELECT sql FROM %1 WHERE type = 'table' AND name = ?1")
                          .arg(file.qualified(QStringLiteral("sqlite_master"))));
    sqlText.bind(1, file.table());
    // The AUTOINCREMENT keyword belongs to the whole table, so it is searched for once in the
    // stored CREATE text.
    const bool autoIncrement = sqlText.step()
        && sqlText.text(0).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<FieldDef> fields;
    Statement info(file.connection(),
                   QStringLiteral("PRAGMA %1.table_info(%2)")
                       .arg(quoteIdentifier(file.schema()), quoteIdentifier(file.table())));
    while (info.step()) {
        FieldDef def;
        def.name = info.text(1);
        const QString declared = info.text(2);
        def.required = info.integer(3) != 0;
        // table_info columns: 1 name, 2 declared type, 3 not-null flag, 5 primary-key position.
        // Only an INTEGER primary key of such a table becomes AutoInc, and it is not required
        // because the engine supplies its value.
        if (info.integer(5) != 0 && autoIncrement
            && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            def.type = FieldType::AutoInc;
            def.required = false;
        } else if (!parseDeclaredType(declared, def.type, def.size)) {
            throw EngineError(ErrorCode::StructureMismatch,
                              QStringLiteral("Field '%1' of table '%2' has the unknown type %3")
                                  .arg(def.name, file.table(), declared));
        }
        // Field numbers are 1-based in column order, matching what a restructure's fieldNo refers
        // to.
        def.fieldNo = int(fields.size()) + 1;
        fields.append(def);
    }
    return fields;
}

QString rowsFromStatement(const WorkFile &file, const QList<FieldDef> &fields)
{
    QStringList columns { QStringLiteral("rowid") };
    for (const FieldDef &field : fields)
        columns << quoteIdentifier(field.name);
    return QStringLiteral("SELECT %1 FROM %2 NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid")
        .arg(columns.join(QLatin1String(", ")), file.qualified(file.table()));
}

QString insertStatement(const WorkFile &file, const QStringList &columns)
{
    QStringList marks;
    // Marks are ?1 to ?n in the order of the columns, so callers bind values by column position.
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(file.qualified(file.table()), columns.join(QLatin1String(", ")),
             marks.join(QLatin1String(", ")));
}

std::optional<qint64> readSequence(WorkFile &file)
{
    try {
        Statement seq(file.connection(),
                      QStringLiteral("SELECT seq FROM %1 WHERE name = ?1")
                          .arg(file.qualified(QStringLiteral("sqlite_sequence"))));
        seq.bind(1, file.table());
        if (seq.step())
            return seq.integer(0);
    } catch (const EngineError &) {
        // no auto-increment field ever, or a damaged page: the new file counts on from its rows
    }
    return std::nullopt;
}

void keepSequence(WorkFile &target, qint64 last)
{
    const QString sequence = target.qualified(QStringLiteral("sqlite_sequence"));
    // Inserts the counter row if it is missing, then raises it: an existing 40 with last 35 stays
    // 40, while an existing 20 becomes 35.
    Statement add(target.connection(),
                  QStringLiteral("INSERT INTO %1 (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                 "(SELECT 1 FROM %1 WHERE name = ?1)")
                      .arg(sequence));
    add.bind(1, target.table());
    add.bind(2, QVariant(qlonglong(last)));
    add.step();
    Statement raise(
        target.connection(),
        QStringLiteral("UPDATE %1 SET seq = max(seq, ?2) WHERE name = ?1").arg(sequence));
    raise.bind(1, target.table());
    raise.bind(2, QVariant(qlonglong(last)));
    raise.step();
}

QString rebuildPath(const QString &tablePath)
{
    // "/d/Orders.db" becomes "/d/Orders.db-rebuild".
    return tablePath + QLatin1String("-rebuild");
}

void removeRebuild(const QString &rebuilt)
{
    QFile::remove(rebuilt);
    // The rollback journal of a cut-off rebuild would otherwise be applied to the next file of
    // that name.
    QFile::remove(rebuilt + QLatin1String("-journal"));
}

void replaceKeepingBackup(const QString &path, const QString &rebuilt)
{
    const QFileInfo info(path);
    // "/d/Orders.db" is backed up as "/d/Orders.BAK".
    const QString backup = info.dir().filePath(info.completeBaseName() + QLatin1String(".BAK"));
    QFile::setPermissions(rebuilt, QFile::permissions(path));
    QFile::remove(backup);
    // A hard link keeps the old contents under the backup name without copying; a copy is made
    // only when linking fails. The backup exists before the rename, so a failed rename leaves the
    // table file untouched.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) != 0
        && !QFile::copy(path, backup))
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("The backup copy %1 could not be made").arg(nativePath(backup)));
    // rename replaces the table file in one step, so the path names either the old file or the new
    // one.
    if (std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData())
        != 0)
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The table file %1 could not be replaced: %2")
                              .arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno))));
}

void checkTableFile(const QString &path, const QString &table)
{
    const TableKeys::FileKind kind = TableKeys::inspect(path);
    // Only a missing or empty file counts as no table; every other kind is left for opening to
    // judge.
    if (kind == TableKeys::FileKind::Missing || kind == TableKeys::FileKind::Empty)
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist in %2")
                              .arg(table, nativePath(QFileInfo(path).absolutePath())));
}

} // namespace db::TableMaintenance
