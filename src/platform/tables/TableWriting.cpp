// Writing records: record locks, insert, update and delete of single rows, emptying the table.

#include "Table.h"

#include "LockWait.h"
#include "RecordLock.h"
#include "ServerTables.h"
#include "SqlDialect.h"
#include "Sqlite.h"
#include "TableCursor.h"

namespace db {

using namespace tablecursor;

namespace {

// A write on the server inside a transaction, in a savepoint of its own. A statement that fails
// there ends the whole transaction, where a folder's transaction goes on without it (a key given
// twice, a field left empty: the user mends it and posts again); the savepoint makes the failure
// undo only the write itself there too. The savepoint goes to the server with the write and its
// release with the next statement, so a write still takes one round trip.
class ServerWriteScope
{
public:
    ServerWriteScope(Connection &connection, bool inTransaction)
        : m_server(inTransaction ? connection.server() : nullptr)
    {
        if (m_server)
            m_server->sendWithNext(QStringLiteral("SAVEPOINT orvalen_write"));
    }
    ~ServerWriteScope()
    {
        if (!m_server)
            return;
        try {
            m_server->exec(QStringLiteral("ROLLBACK TO SAVEPOINT orvalen_write"));
        } catch (const EngineError &) {
            // the connection is gone, and the transaction with it: its commit fails
        }
    }
    ServerWriteScope(const ServerWriteScope &) = delete;
    ServerWriteScope &operator=(const ServerWriteScope &) = delete;

    void written()
    {
        if (m_server)
            m_server->sendWithNext(QStringLiteral("RELEASE SAVEPOINT orvalen_write"));
        m_server = nullptr;
    }

private:
    pg::Connection *m_server;
};

} // namespace

void Table::emptyTable()
{
    checkBrowseMode();
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    m_ref.connection->exec(QStringLiteral("DELETE FROM %1").arg(sourceName()));
    refresh();
}

void Table::lockRow(Bookmark bookmark)
{
    if (!m_locks)
        return;
    if (tryWhileLocked(*m_session, [&] { return m_locks->tryLock(bookmark, true); })) {
        m_records.remove(bookmark); // read afresh now that nobody else changes it
        return;
    }
    throw EngineError(
        ErrorCode::RecordLocked,
        QStringLiteral("Record locked by another user (table '%1')").arg(m_tableName));
}

void Table::holdRecordLock()
{
    checkActive();
    if (!m_locks || isEmpty())
        return;
    const Bookmark held = bookmark();
    lockRow(held);
    m_session->holdUntilTransactionEnds([locks = std::weak_ptr<TableLocks>(m_locks), held] {
        if (const std::shared_ptr<TableLocks> tableLocks = locks.lock())
            tableLocks->unlock(held);
    });
}

void Table::unlockRow(Bookmark bookmark)
{
    if (!m_locks)
        return;
    if (m_session->inTransaction()) {
        // Kept until the transaction ends: nobody may read the record while its change can still
        // be rolled back, nor write it back from a read taken before the commit.
        m_session->holdUntilTransactionEnds([locks = std::weak_ptr<TableLocks>(m_locks), bookmark] {
            if (const std::shared_ptr<TableLocks> held = locks.lock())
                held->unlock(bookmark);
        });
        return;
    }
    m_locks->unlock(bookmark);
}

Bookmark
Table::writeRow(Bookmark bookmark, const QList<QVariant> &values, const QList<bool> &changed)
{
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    forgetRecords();
    m_windowStale = true;
    const bool inserting = bookmark == NoBookmark;
    ServerWriteScope scope(*m_ref.connection, m_session->inTransaction());
    KeyedRow returned;
    const Bookmark written = inserting ? insertRecord(values, returned)
                                       : updateRecord(bookmark, values, changed, returned);
    scope.written();
    // Where the record stands now; the anchor that follows it to its place takes it from here.
    m_written = returned.id == written ? returned : lookUp(written);
    if (m_countCache >= 0) {
        if (inserting && m_written.inView)
            ++m_countCache;
        else if (!inserting && !m_written.inView)
            m_countCache = -1; // edited out of the view: counted again when asked
    }
    return written;
}

Bookmark Table::insertRecord(const QList<QVariant> &values, KeyedRow &returned)
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    for (int i = 0; i < m_structure.fields.size(); ++i) {
        if (values[i].isNull())
            continue;
        columns << column(m_structure.fields[i].name);
        bound << storedValue(m_structure.fields[i], values[i]);
        marks << QStringLiteral(":v%1").arg(bound.size());
    }
    QString text = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sourceName())
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(sourceName(), columns.join(QLatin1String(", ")),
                   marks.join(QLatin1String(", ")));
    if (m_onServer) // the server numbers the record as it writes it
        text += returning();
    const auto insert = statement(text);
    StatementReset reset(*insert);
    for (int i = 0; i < bound.size(); ++i)
        insert->bind(i + 1, bound[i]);
    if (m_onServer)
        bindView(*insert);
    const bool stepped = insert->step();
    if (!m_onServer)
        return m_ref.connection->lastInsertRowId();
    if (!stepped)
        return NoBookmark;
    returned = keepReturned(*insert);
    return returned.id;
}

// The record as a write leaves it: its entry, every field, and whether the view shows it.
QString Table::returning() const
{
    return QLatin1String(" RETURNING ") + m_recordColumns + QLatin1String(", CASE WHEN ")
        + m_viewWhere + QLatin1String(" THEN 1 ELSE 0 END");
}

Table::KeyedRow Table::keepReturned(const Statement &write)
{
    if (write.integer(1 + int(m_structure.fields.size())) == 1)
        return keepRecord(write);
    KeyedRow row;
    row.id = write.integer(0);
    return row;
}

Bookmark Table::updateRecord(Bookmark bookmark,
                             const QList<QVariant> &values,
                             const QList<bool> &changed,
                             KeyedRow &returned)
{
    QStringList columns;
    QVariantList bound;
    for (int i = 0; i < m_structure.fields.size(); ++i) {
        if (!changed[i])
            continue;
        columns << QStringLiteral("%1 = :v%2")
                       .arg(column(m_structure.fields[i].name))
                       .arg(bound.size() + 1);
        bound << storedValue(m_structure.fields[i], values[i]);
    }
    if (columns.isEmpty())
        return bookmark;
    const auto update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :v%4%5")
                                      .arg(sourceName(), columns.join(QLatin1String(", ")), m_entry)
                                      .arg(bound.size() + 1)
                                      .arg(m_onServer ? returning() : QString()));
    StatementReset reset(*update);
    for (int i = 0; i < bound.size(); ++i)
        update->bind(i + 1, bound[i]);
    update->bind(int(bound.size()) + 1, QVariant(bookmark));
    if (m_onServer)
        bindView(*update);
    const bool stepped = update->step();
    if (update->changes() == 0)
        throw EngineError(ErrorCode::SqlError,
                          QStringLiteral("Record has been deleted by another user"));
    if (m_onServer && stepped)
        returned = keepReturned(*update);
    // an auto-increment field is the row id: a changed one moves the record
    if (!m_autoIncField.isEmpty()) {
        const int ai = m_structure.fieldIndex(m_autoIncField);
        if (changed[ai] && !values[ai].isNull())
            return values[ai].toLongLong();
    }
    return bookmark;
}

void Table::removeRow(Bookmark bookmark)
{
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    forgetRecords();
    m_windowStale = true;
    const auto remove
        = statement(QStringLiteral("DELETE FROM %1 WHERE %2 = :v1").arg(sourceName(), m_entry));
    StatementReset reset(*remove);
    remove->bind(1, QVariant(bookmark));
    ServerWriteScope scope(*m_ref.connection, m_session->inTransaction());
    remove->step();
    scope.written();
    if (remove->changes() > 0 && m_countCache >= 0)
        --m_countCache; // it was the current record of the view
}

int Table::updateEveryRecord(const QString &assignments,
                             const QList<QPair<QString, QVariant>> &parameters)
{
    checkBrowseMode();
    if (m_readOnly)
        throw EngineError(ErrorCode::SqlError, QStringLiteral("Cannot modify a read-only table"));
    // Byte 0 is the table's own; the records' bytes follow it.
    constexpr qint64 FirstRecord = 1;
    constexpr qint64 ToTheEnd = 0;
    if (m_locks) {
        const bool locked = tryWhileLocked(
            *m_session, [&] { return m_locks->tryLock(FirstRecord, true, ToTheEnd); });
        if (!locked)
            throw EngineError(
                ErrorCode::RecordLocked,
                QStringLiteral("Record locked by another user (table '%1')").arg(m_tableName));
    }
    const auto unlock = [locks = std::weak_ptr<TableLocks>(m_locks)] {
        if (const std::shared_ptr<TableLocks> held = locks.lock())
            held->unlock(FirstRecord, ToTheEnd);
    };
    const bool ownTransaction = !m_session->inTransaction();
    int changed = 0;
    try {
        if (ownTransaction)
            m_session->startTransaction();
        else
            m_session->holdUntilTransactionEnds(unlock);
        forgetRecords();
        m_windowStale = true;
        const auto update
            = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(sourceName(), serverAssignments(assignments), m_viewWhere));
        StatementReset reset(*update);
        bindView(*update);
        for (const auto &[name, value] : parameters)
            update->bind(name, value);
        update->step();
        changed = update->changes();
        if (ownTransaction)
            m_session->commit();
    } catch (...) {
        if (ownTransaction) {
            m_session->rollback();
            unlock();
        }
        refresh();
        throw;
    }
    if (ownTransaction)
        unlock();
    refresh();
    return changed;
}

// The SET list of an UPDATE as the program writes it (updateEveryRecord), on the server in the
// server's names and functions; its parameters stay named, to be numbered with the view's.
QString Table::serverAssignments(const QString &assignments) const
{
    if (!m_onServer)
        return assignments;
    QStringList fields;
    for (const FieldDef &field : m_structure.fields)
        fields << field.name;
    const QString prefix = QLatin1String("UPDATE ") + quoteIdentifier(m_ref.table);
    const QString sql = sql::rewriteStatementForPostgres(
                            prefix + QLatin1String(" SET ") + assignments,
                            [&fields](const QString &) { return fields; }, sql::Parameters::Named)
                            .sql;
    const qsizetype set = sql.indexOf(QLatin1String(" SET "), pg::serverName(prefix).size());
    return sql.mid(set + 5);
}

void Table::initNewRecord(QList<QVariant> &values)
{
    if (!m_master || m_masterFields.isEmpty())
        return;
    const QVariantList master = masterValues();
    const QStringList rangeFields = m_orderFields.size() >= m_masterFields.size()
        ? m_orderFields.mid(0, m_masterFields.size())
        : m_masterFields;
    for (int i = 0; i < rangeFields.size() && i < master.size(); ++i) {
        const int fi = m_structure.fieldIndex(rangeFields[i]);
        if (fi >= 0)
            values[fi] = Field::normalize(m_structure.fields[fi], master[i]);
    }
}

} // namespace db
