// Restructure and repair: both rebuild a table into a new file beside the old one, then keep the
// old file as "<Table>.BAK" and put the new one in its place.

#include "TableMaintenance.h"

#include "EngineError.h"
#include "Field.h"
#include "RecordLock.h"
#include "Sqlite.h"
#include "TableKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include <unistd.h>

namespace db::TableMaintenance {

namespace {

constexpr qint64 FirstRowId = std::numeric_limits<qint64>::min();
constexpr qint64 LastRowId = std::numeric_limits<qint64>::max();

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// One table file attached in a session of its own, so the work neither disturbs the caller's
// connection (its attachments, its transaction) nor leaves the file open once it is done.
class WorkFile
{
public:
    // An existing table file. An encrypted file is tried with one password of the caller's
    // session at a time, so the password that opens it is known.
    WorkFile(Session &caller, const QString &path)
    {
        const QFileInfo info(path);
        QStringList candidates { QString() };
        if (TableKeys::inspect(path) == TableKeys::FileKind::Encrypted
            && !caller.passwords().isEmpty())
            candidates = caller.passwords();
        for (int i = 0; i < candidates.size(); ++i) {
            m_session = makeSession(caller);
            if (!candidates[i].isNull())
                m_session->addPassword(candidates[i]);
            try {
                m_ref = m_session->acquireTable(info.absolutePath(), info.completeBaseName());
            } catch (const EngineError &error) {
                if (error.code() != ErrorCode::InvalidPassword || i + 1 == candidates.size())
                    throw;
                continue;
            }
            m_password = candidates[i];
            break;
        }
        if (m_ref.path != info.absoluteFilePath()) // the name found another file of the folder
            throw EngineError(
                ErrorCode::TableNotFound,
                QStringLiteral("The file %1 is not a table file").arg(nativePath(path)));
    }

    // A new, empty file for the table of that name, encrypted with the password unless it is
    // empty; written in one transaction that commit() ends.
    WorkFile(Session &caller, const QString &path, const QString &table, const QString &password)
        : m_session(makeSession(caller))
        , m_password(password)
    {
        m_ref = m_session->acquireNewFile(path, password);
        m_ref.table = table;
        m_session->startTransaction();
    }

    ~WorkFile()
    {
        // an uncommitted transaction rolls back when the session closes its connection
        if (!m_ref.schema.isEmpty())
            m_session->releaseTable(m_ref);
    }

    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    Connection &connection() { return *m_ref.connection; }
    const QString &schema() const { return m_ref.schema; }
    const QString &table() const { return m_ref.table; }
    const QString &password() const { return m_password; }
    // "schema"."name": an object of this file.
    QString qualified(const QString &name) const
    {
        return quoteIdentifier(m_ref.schema) + QLatin1Char('.') + quoteIdentifier(name);
    }
    void commit() { m_session->commit(); }

private:
    static std::unique_ptr<Session> makeSession(const Session &caller)
    {
        auto session = std::make_unique<Session>(caller.name());
        session->setLockRetryCount(caller.lockRetryCount());
        session->setLockWaitTime(caller.lockWaitTime());
        return session;
    }

    std::unique_ptr<Session> m_session;
    TableRef m_ref;
    QString m_password;
};

qint64 pragmaValue(WorkFile &file, const QString &pragma)
{
    Statement statement(file.connection(),
                        QStringLiteral("PRAGMA %1.%2").arg(quoteIdentifier(file.schema()), pragma));
    return statement.step() ? statement.integer(0) : 0;
}

// The fields of an attached table, read back from their declared types as Table reads them (a
// Table cannot be opened here: the table is held alone).
QList<FieldDef> readFields(WorkFile &file)
{
    Statement sqlText(file.connection(),
                      QStringLiteral("SELECT sql FROM %1 WHERE type = 'table' AND name = ?1")
                          .arg(file.qualified(QStringLiteral("sqlite_master"))));
    sqlText.bind(1, file.table());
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
        if (info.integer(5) != 0 && autoIncrement
            && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            def.type = FieldType::AutoInc;
            def.required = false;
        } else if (!parseDeclaredType(declared, def.type, def.size)) {
            throw EngineError(ErrorCode::StructureMismatch,
                              QStringLiteral("Field '%1' of table '%2' has the unknown type %3")
                                  .arg(def.name, file.table(), declared));
        }
        def.fieldNo = int(fields.size()) + 1;
        fields.append(def);
    }
    return fields;
}

// The statement that reads a table's rows in row id order from a row id on (?1): the row id,
// then the columns. It reads the table itself, so a damaged index cannot stop it.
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
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(file.qualified(file.table()), columns.join(QLatin1String(", ")),
             marks.join(QLatin1String(", ")));
}

// The last number the table's auto-increment field has given; none when it has none (or the
// counter cannot be read).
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

// Lets the new file's auto-increment counter go on after the old file's last number, so a
// number deleted before is never given again.
void keepSequence(WorkFile &target, qint64 last)
{
    const QString sequence = target.qualified(QStringLiteral("sqlite_sequence"));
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

// --- Carrying a value into a field of another definition -----------------------------------

QString decimalText(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), textFormat().decimalPoint);
    return text;
}

// The text a value shows in a text field.
QString textOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        return decimalText(value.toDouble());
    case FieldType::Currency:
        return decimalText(Currency::fromDouble(value.toDouble()).toDouble());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return value.toDate().toString(textFormat().dateFormat);
    }
    return QString();
}

// A date counts as its number of days after the zero date.
std::optional<double> numberOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Text: {
        QString text = value.toString().trimmed();
        text.replace(textFormat().decimalPoint, QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
        return std::nullopt;
    }
    case FieldType::Boolean:
        return value.toBool() ? 1.0 : 0.0;
    case FieldType::Date:
        return double(zeroDate().daysTo(value.toDate()));
    default:
        return value.toDouble();
    }
}

std::optional<qint64> integerOf(const QVariant &value, FieldType from)
{
    if (from == FieldType::Integer || from == FieldType::AutoInc)
        return value.toLongLong();
    if (from == FieldType::Text) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    const std::optional<double> number = numberOf(value, from);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number); // halves to even
    if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<bool> booleanOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Date:
        return std::nullopt;
    case FieldType::Text: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    default:
        break;
    }
    const std::optional<double> number = numberOf(value, from);
    if (!number)
        return std::nullopt;
    return *number != 0.0;
}

std::optional<QDate> dateOf(const QVariant &value, FieldType from)
{
    switch (from) {
    case FieldType::Date:
        return value.toDate();
    case FieldType::Boolean:
        return std::nullopt;
    case FieldType::Text: {
        const QString text = value.toString().trimmed();
        QDate date = QDate::fromString(text, textFormat().dateFormat);
        if (!date.isValid())
            date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    default: {
        const std::optional<double> days = numberOf(value, from);
        if (!days || std::abs(*days) > 1e7) // beyond any calendar a date field holds
            return std::nullopt;
        return zeroDate().addDays(qint64(std::floor(*days)));
    }
    }
}

// The value a field of the new definition stores for a value of the old field, in the stored
// form (text, integer, real, ISO date, 0/1). A text is cut to the new size. A value that does
// not convert to the new type (a text that is no number or date, a boolean as a date) becomes
// empty: one odd record must not stop the restructure of the whole table, and the backup of the
// old file still holds it.
QVariant carriedValue(const FieldDef &from, const QVariant &stored, const FieldDef &to)
{
    const QVariant value = Field::normalize(from, stored);
    if (value.isNull())
        return QVariant();
    switch (to.type) {
    case FieldType::Text: {
        QString text = textOf(value, from.type);
        if (to.size > 0)
            text.truncate(to.size);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const std::optional<qint64> whole = integerOf(value, from.type);
        return whole ? QVariant(qlonglong(*whole)) : QVariant();
    }
    case FieldType::Float:
    case FieldType::Currency: {
        const std::optional<double> number = numberOf(value, from.type);
        return number ? QVariant(*number) : QVariant();
    }
    case FieldType::Boolean: {
        const std::optional<bool> flag = booleanOf(value, from.type);
        return flag ? QVariant(qlonglong(*flag ? 1 : 0)) : QVariant();
    }
    case FieldType::Date: {
        const std::optional<QDate> date = dateOf(value, from.type);
        if (!date || !date->isValid() || *date == zeroDate()) // the zero date is the empty date
            return QVariant();
        return date->toString(Qt::ISODate);
    }
    }
    return QVariant();
}

// --- Building the new file ------------------------------------------------------------------

// The new file is built beside the table file under this name, and renamed over it when done.
QString rebuildPath(const QString &tablePath)
{
    return tablePath + QLatin1String("-rebuild");
}

void removeRebuild(const QString &rebuilt)
{
    QFile::remove(rebuilt);
    QFile::remove(rebuilt + QLatin1String("-journal"));
}

// Keeps the old file as "<Table>.BAK" (replacing an older backup) and puts the rebuilt file in
// its place. The table's name points at a whole file all along: the backup is a second link to
// the old file (a copy where the folder takes no links), and the rename over the table file is
// atomic.
void replaceKeepingBackup(const QString &path, const QString &rebuilt)
{
    const QFileInfo info(path);
    const QString backup = info.dir().filePath(info.completeBaseName() + QLatin1String(".BAK"));
    QFile::setPermissions(rebuilt, QFile::permissions(path));
    QFile::remove(backup);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()) != 0
        && !QFile::copy(path, backup))
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("The backup copy %1 could not be made").arg(nativePath(backup)));
    if (std::rename(QFile::encodeName(rebuilt).constData(), QFile::encodeName(path).constData())
        != 0)
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("The table file %1 could not be replaced: %2")
                              .arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno))));
}

// Builds the table file anew under another name and swaps it in, keeping the old one as the
// backup; `build` answers whether it built anything. On any failure the new file goes and the
// table file is as it was.
template<typename Build> bool rebuildAndReplace(const QString &path, Build build)
{
    const QString rebuilt = rebuildPath(path);
    removeRebuild(rebuilt); // left over by a rebuild that was cut off
    try {
        if (!build(rebuilt))
            return false;
        replaceKeepingBackup(path, rebuilt);
    } catch (...) {
        removeRebuild(rebuilt);
        throw;
    }
    return true;
}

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
    const int first = autoInc < 0 ? 2 : 1; // the bind position of the first field

    Statement read(source.connection(), rowsFromStatement(source, oldFields));
    Statement insert(target.connection(), insertStatement(target, columns));
    read.bind(1, QVariant(qlonglong(FirstRowId)));
    while (read.step()) {
        const QVariant rowId = read.value(0);
        if (autoInc < 0)
            insert.bind(1, rowId);
        for (int i = 0; i < structure.fields.size(); ++i) {
            const FieldDef &field = structure.fields[i];
            QVariant value;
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
    if (autoInc >= 0)
        if (const std::optional<qint64> last = readSequence(source))
            keepSequence(target, *last);
    target.connection().exec(QStringLiteral("PRAGMA %1.user_version = %2")
                                 .arg(quoteIdentifier(target.schema()))
                                 .arg(options.version.major * 65536 + options.version.minor));
    target.commit();
}

// --- Repair ---------------------------------------------------------------------------------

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

void checkTableFile(const QString &path, const QString &table)
{
    const TableKeys::FileKind kind = TableKeys::inspect(path);
    if (kind == TableKeys::FileKind::Missing || kind == TableKeys::FileKind::Empty)
        throw EngineError(ErrorCode::TableNotFound,
                          QStringLiteral("Table '%1' does not exist in %2")
                              .arg(table, nativePath(QFileInfo(path).absolutePath())));
}

} // namespace

void restructure(Session &session,
                 const QString &database,
                 const QString &table,
                 const RestructureOptions &options)
{
    if (database.compare(Session::memoryDatabaseName(), Qt::CaseInsensitive) == 0)
        throw EngineError(
            ErrorCode::SqlError,
            QStringLiteral("Table '%1' of the in-memory database cannot be restructured")
                .arg(table));
    const QString path = QFileInfo(Session::tableFilePath(database, table)).absoluteFilePath();
    checkTableFile(path, table);
    ExclusiveTableUse alone(session, path, table);
    rebuildAndReplace(path, [&](const QString &rebuilt) {
        buildRestructured(session, path, rebuilt, options);
        return true;
    });
}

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
