#pragma once

#include "TableLocks.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>

namespace db::pg {

class Connection;
class Statement;

// A server table's locks as the server's session-level advisory locks of one connection: the
// server keeps them, so every workstation on it sees them, and they die with the connection, so
// a workstation that dies lets its locks go as soon as the server sees its connection drop.
//
// Keys: the pair (the table's oid, n), n = 0 for the table itself, n = the bookmark for a record,
// n = -1 for every record. The oid belongs to that table alone on the server, so no two tables
// share keys (a hash of the name could), and pg_locks shows them readably: classid is the
// table's oid, objid the record. A record lock holds the key of every record shared as well, so
// that every record locked exclusively (Table::updateEveryRecord) conflicts with any single
// record and the other way round; advisory locks know no ranges. Records above 2147483647 have
// no key and are refused with an EngineError.
//
// Session-level advisory locks ignore transactions (a rollback keeps them, as it keeps a lock
// file's), and locks of one connection never conflict with each other: the holder is the
// connection, so two holders need two connections. The object must not outlive its connection.
class AdvisoryLocks : public TableLocks
{
public:
    // The table by its name (as defined or as the server spells it); EngineError(TableNotFound)
    // when the server has no such table.
    AdvisoryLocks(Connection &connection, const QString &table);
    // The same with the table's key already known (tableKeyOf).
    AdvisoryLocks(Connection &connection, const QString &table, qint32 tableKey);
    // The first of the pair of every key of a table; EngineError(TableNotFound) when absent.
    static qint32 tableKeyOf(Connection &connection, const QString &table);
    ~AdvisoryLocks() override; // lets go of everything still held
    AdvisoryLocks(const AdvisoryLocks &) = delete;
    AdvisoryLocks &operator=(const AdvisoryLocks &) = delete;

    bool isOpen() const override; // the connection is up
    bool tryLock(qint64 offset, bool exclusive, qint64 length = 1) override;
    void unlock(qint64 offset, qint64 length = 1) override;

    // The first of the pair of every key of the table (its oid, as the server's int4 holds it).
    qint32 tableKey() const { return m_tableKey; }

    static constexpr qint32 TableItselfKey = 0;
    static constexpr qint32 EveryRecordKey = -1;
    static constexpr qint64 LastRecordWithKey = 2147483647;

private:
    enum Call { TryShared, TryExclusive, UnlockShared, UnlockExclusive };
    bool call(Call what, qint32 key);
    void release(qint32 key, bool exclusive);

    Connection &m_connection;
    QString m_table;
    qint32 m_tableKey = 0;
    QHash<qint32, bool> m_held; // the second key of each lock held, and whether exclusively
};

} // namespace db::pg
