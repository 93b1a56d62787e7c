#pragma once

#include <QtGlobal>

namespace db {

// The locks that keep a table's users apart, whether the table lies in a data folder (a lock
// file beside it) or on a database server (the server's advisory locks). A holder is one object:
// two objects for one table exclude each other as two users do.
//
// Locks are addressed as bytes of a file: offset 0 stands for the table itself (every open table
// holds it shared; whoever needs the table alone, to restructure, repair or delete it, holds it
// exclusively), offset n for record n (its bookmark), and a length of 0 from FirstRecord for every
// record there is or will be. Taking a lock the holder has again changes only its kind; one unlock
// lets it go.
class TableLocks
{
public:
    static constexpr qint64 TableItself = 0;
    static constexpr qint64 FirstRecord = 1;
    static constexpr qint64 ToTheEnd = 0; // as a length: every offset from the start on

    virtual ~TableLocks() = default;

    // Whether locks are kept at all; where none can be (a read-only folder without a lock file),
    // every lock is granted, as nobody else can lock either.
    virtual bool isOpen() const = 0;
    // One attempt, never waiting (the waits are tryWhileLocked's); false when another holder
    // conflicts.
    virtual bool tryLock(qint64 offset, bool exclusive, qint64 length = 1) = 0;
    // Lets go of a lock taken with the same offset and length; nothing happens for one not held.
    virtual void unlock(qint64 offset, qint64 length = 1) = 0;
};

} // namespace db
