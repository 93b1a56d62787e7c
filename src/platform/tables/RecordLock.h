#pragma once

#include <memory>

#include "TableLocks.h"

#include <QString>

namespace db {

// Byte-range locks on a table's lock file "<Table>.LCK". The locks belong to the open file
// description, so two sessions of one process exclude each other as two processes do.
// Byte 0 stands for the table itself: every open table holds it shared, and whoever needs the
// table to itself (restructure, repair, delete) takes it exclusively. Byte n stands for record n.
class LockFile : public TableLocks
{
public:
    explicit LockFile(const QString &tablePath); // the table file; the lock file lies beside it
    ~LockFile() override;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    bool isOpen() const override { return m_fd >= 0; }
    // One attempt; false when another holder conflicts. A length of 0 reaches to the end of
    // every offset there can be (all records from `offset` on).
    bool tryLock(qint64 offset, bool exclusive, qint64 length = 1) override;
    void unlock(qint64 offset, qint64 length = 1) override;

    static QString lockFilePath(const QString &tablePath);

private:
    int m_fd = -1;
};

} // namespace db

namespace db {

class Session;

// Holds a table for one user alone (byte 0 of its lock file, exclusively) while it lives;
// throws a locking error when another open table does not let go within the session's retries.
class ExclusiveTableUse
{
public:
    ExclusiveTableUse(Session &session, const QString &tablePath, const QString &tableName);
    // The same through other locks of the table (the server's).
    ExclusiveTableUse(Session &session,
                      std::unique_ptr<TableLocks> locks,
                      const QString &tableName);

private:
    std::unique_ptr<TableLocks> m_lock;
};

} // namespace db
