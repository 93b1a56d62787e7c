/*
 * Runs the same list of two-user locking scenarios against both TableLocks implementations:
 * LockFile objects opened on a table file in a temporary folder, and AdvisoryLocks on a PostgreSQL
 * server provided by a global test environment. For each case makeHolders builds fresh holders A
 * and B, each with locks on two tables. The steps are replayed in order, and each tryLock result
 * is compared with the result the step expects. Server-only tests read pg_locks to see which
 * advisory locks are held, check that out-of-range keys are refused, check waiting through the
 * session's lock retries, and check that locks go when a holding process is killed.
 */
#include "AdvisoryLocks.h"
#include "EngineError.h"
#include "LockWait.h"
#include "Postgres.h"
#include "PostgresServer.h"
#include "RecordLock.h"
#include "Session.h"
#include "TempFolder.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// gtest takes ownership of the environment and sets it up before any test runs; the pointer is
// kept only so the registration happens at static initialization.
[[maybe_unused]] const auto *const server = ::testing::AddGlobalTestEnvironment(new PostgresServer);

using db::TableLocks;
using db::pg::AdvisoryLocks;

// On the server these names are created unquoted (CREATE TABLE IF NOT EXISTS, lower-cased), which
// is why the pg_locks query later refers to 'lock_notes'::regclass.
const QString TableNames[2] = { QStringLiteral("Lock_Notes"), QStringLiteral("Lock_Other") };

// A connection to the private server, on which both tables of the tests exist.
std::unique_ptr<db::pg::Connection> serverConnection()
{
    PostgresServer *running = PostgresServer::instance();
    // Without a running server this returns null; callers check it, so the tests fail instead of
    // dereferencing null.
    if (!running)
        return nullptr;
    auto connection = std::make_unique<db::pg::Connection>(running->connectionKeywords());
    for (const QString &table : TableNames)
        connection->exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id bigint)").arg(table.toLower()));
    return connection;
}

// The advisory locks a connection holds.
qint64 advisoryLocksHeld(db::pg::Connection &connection)
{
    db::pg::Statement count(connection,
                            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = "
                                           "'advisory' AND pid = pg_backend_pid()"));
    // The count query always returns a row, so -1 shows up only when the statement gave none, and
    // it cannot be mistaken for a count of 0.
    return count.step() ? count.integer(0) : -1;
}

enum class Kind { Folder, Server };

// Two holders of the locks of two tables, as two users have them: two lock files opened on the
// same table files, or two connections to the server.
struct Holders
{
    // Declared before locks, so it is destroyed after them, because members are destroyed in
    // reverse order of declaration.
    std::vector<std::unique_ptr<db::pg::Connection>> connections; // outlive the locks on them
    std::array<std::array<std::unique_ptr<TableLocks>, 2>, 2> locks; // [holder][table]
};

// Holder 0 is A and holder 1 is B. In server mode a failed connection returns early and leaves the
// later lock slots null.
Holders makeHolders(Kind kind, const TempFolder &folder)
{
    Holders holders;
    for (size_t holder = 0; holder < 2; ++holder) {
        if (kind == Kind::Server) {
            holders.connections.push_back(serverConnection());
            if (!holders.connections.back())
                return holders;
        }
        for (size_t table = 0; table < 2; ++table) {
            // In folder mode both holders open their own LockFile on the same .DAT path, as two
            // users would; no connection is needed.
            if (kind == Kind::Folder)
                holders.locks[holder][table] = std::make_unique<db::LockFile>(
                    folder.file(TableNames[table] + QLatin1String(".DAT")));
            else
                holders.locks[holder][table] = std::make_unique<AdvisoryLocks>(
                    *holders.connections.back(), TableNames[table]);
        }
    }
    return holders;
}

// One step of a case: a holder takes a lock (and is granted it or not) or lets it go.
struct Step
{
    // Offset 0 stands for the table itself in the cases. Record offsets run from FirstRecord up to
    // Last, and FirstRecord with length ToTheEnd covers every record. table selects TableNames[0]
    // or [1].
    enum Action { Shared, Exclusive, Unlock } action;
    int holder;
    qint64 offset;
    qint64 length = 1;
    bool granted = true;
    int table = 0;
};

constexpr int A = 0;
constexpr int B = 1;
// The highest offset that still gets a key; one above it is refused in RefuseWhatHasNoKey.
constexpr qint64 Last = AdvisoryLocks::LastRecordWithKey;

// These helpers lock one unit on table 0; onTheOtherTable redirects a step to table 1.
Step shared(int holder, qint64 offset, bool granted)
{
    return { Step::Shared, holder, offset, 1, granted };
}
Step exclusive(int holder, qint64 offset, bool granted)
{
    return { Step::Exclusive, holder, offset, 1, granted };
}
Step unlock(int holder, qint64 offset)
{
    return { Step::Unlock, holder, offset };
}
Step everyRecord(int holder, bool granted) // every record exclusively
{
    return { Step::Exclusive, holder, TableLocks::FirstRecord, TableLocks::ToTheEnd, granted };
}
Step unlockEveryRecord(int holder)
{
    return { Step::Unlock, holder, TableLocks::FirstRecord, TableLocks::ToTheEnd };
}
Step onTheOtherTable(Step step)
{
    step.table = 1;
    return step;
}

struct LockCase
{
    const char *name;
    std::vector<Step> steps;
};

const std::vector<LockCase> &lockCases()
{
    // Built once and reused by both instantiations. In "a lock taken twice goes with one unlock",
    // A takes record 5 twice and unlocks it once, and B then gets record 5. In "a lock taken again
    // changes its kind", A's exclusive lock on the table refuses B's shared lock until A takes the
    // table shared again.
    static const std::vector<LockCase> cases = {
        { "shared table locks share", { shared(A, 0, true), shared(B, 0, true) } },
        { "the table held exclusively excludes every other use of it",
          { shared(A, 0, true), exclusive(B, 0, false), unlock(A, 0), exclusive(B, 0, true),
            shared(A, 0, false), exclusive(A, 0, false) } },
        { "a record excludes the same record, not another one",
          { exclusive(A, 5, true), exclusive(B, 5, false), shared(B, 5, false),
            exclusive(B, 6, true), exclusive(B, Last, true), exclusive(A, Last, false) } },
        { "every record excludes each record",
          { everyRecord(A, true), exclusive(B, 1, false), exclusive(B, 5, false),
            exclusive(B, Last, false), everyRecord(B, false), unlockEveryRecord(A),
            exclusive(B, 5, true) } },
        { "a record excludes every record",
          { exclusive(A, 7, true), everyRecord(B, false), unlock(A, 7), everyRecord(B, true),
            exclusive(A, 7, false) } },
        { "a lock taken twice goes with one unlock",
          { exclusive(A, 5, true), exclusive(A, 5, true), unlock(A, 5), exclusive(B, 5, true),
            unlock(B, 5), everyRecord(A, true) } },
        { "another holder's unlock lets nothing go",
          { exclusive(A, 5, true), unlock(B, 5), exclusive(B, 5, false), unlockEveryRecord(B),
            everyRecord(B, false) } },
        { "a lock taken again changes its kind",
          { shared(A, 0, true), exclusive(A, 0, true), shared(B, 0, false), shared(A, 0, true),
            shared(B, 0, true) } },
        { "the table and its records are locked apart",
          { exclusive(A, 0, true), exclusive(B, 5, true), unlock(B, 5), everyRecord(B, true) } },
        { "two tables do not interfere",
          { exclusive(A, 0, true), onTheOtherTable(exclusive(B, 0, true)), everyRecord(A, true),
            onTheOtherTable(exclusive(B, 5, true)), exclusive(B, 5, false),
            onTheOtherTable(everyRecord(A, false)) } },
    };
    return cases;
}

class TableLocksOfBothKinds : public ::testing::TestWithParam<Kind>
{
};

TEST_P(TableLocksOfBothKinds, LockAsTwoUsersDo)
{
    for (const LockCase &lockCase : lockCases()) {
        // Every step's failure message carries the case name, and the step number too when a
        // tryLock result differs.
        SCOPED_TRACE(lockCase.name);
        TempFolder folder;
        Holders holders = makeHolders(GetParam(), folder);
        // locks[B][1] is the last slot makeHolders fills, so it is non-null only when every holder
        // and lock was built.
        ASSERT_TRUE(holders.locks[B][1]);
        for (size_t i = 0; i < lockCase.steps.size(); ++i) {
            const Step &step = lockCase.steps[i];
            TableLocks &locks = *holders.locks[size_t(step.holder)][size_t(step.table)];
            EXPECT_TRUE(locks.isOpen());
            // Unlock results are not checked; the effect of an unlock shows only in later tryLock
            // steps.
            if (step.action == Step::Unlock)
                locks.unlock(step.offset, step.length);
            else
                EXPECT_EQ(locks.tryLock(step.offset, step.action == Step::Exclusive, step.length),
                          step.granted)
                    << "step " << i + 1;
        }
    }
}

// The name generator makes the two runs show up as .../Folder and .../Server.
INSTANTIATE_TEST_SUITE_P(Each,
                         TableLocksOfBothKinds,
                         ::testing::Values(Kind::Folder, Kind::Server),
                         [](const ::testing::TestParamInfo<Kind> &info) {
                             return info.param == Kind::Folder ? "Folder" : "Server";
                         });

// The server holds exactly what the locks say they hold: nothing is left behind by an unlock, a
// change of kind or the end of the object.
TEST(AdvisoryLocks, LetGoOfExactlyWhatTheyTook)
{
    const auto connection = serverConnection();
    ASSERT_TRUE(connection);
    {
        AdvisoryLocks locks(*connection, TableNames[0]);
        ASSERT_TRUE(locks.tryLock(0, false));
        ASSERT_TRUE(locks.tryLock(0, true));
        ASSERT_TRUE(locks.tryLock(5, true));
        ASSERT_TRUE(locks.tryLock(5, true));
        ASSERT_TRUE(locks.tryLock(6, false));
        // Takes the table, record 5 twice, record 6 shared and then every record exclusively
        // before the count below.
        ASSERT_TRUE(locks.tryLock(TableLocks::FirstRecord, true, TableLocks::ToTheEnd));
        // table, record 5 and the shared key of every record, record 6 and its, every record
        EXPECT_EQ(advisoryLocksHeld(*connection), 5);

        // An advisory lock taken with two 32-bit keys appears in pg_locks with objsubid 2. This
        // query therefore confirms that record 5's lock uses the table's oid and the record number
        // as its two keys.
        db::pg::Statement shown(
            *connection,
            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                           "classid = 'lock_notes'::regclass AND objid = 5 AND objsubid = 2 AND "
                           "mode = 'ExclusiveLock' AND pid = pg_backend_pid()"));
        ASSERT_TRUE(shown.step());
        EXPECT_EQ(shown.integer(0), 1) << "the server's lock list names the table and record";

        locks.unlock(5);
        // One unlock already let go of record 5, even though it was taken twice, so this second
        // call finds nothing to release.
        locks.unlock(5);
        locks.unlock(TableLocks::FirstRecord, TableLocks::ToTheEnd);
        locks.unlock(0);
        EXPECT_EQ(advisoryLocksHeld(*connection), 2); // record 6, with the shared key
        EXPECT_TRUE(locks.tryLock(7, true));
        EXPECT_EQ(advisoryLocksHeld(*connection), 3);
    }
    // The locks object was destroyed at the end of the block while the connection stays open, so a
    // count of 0 shows that the destructor released what it still held.
    EXPECT_EQ(advisoryLocksHeld(*connection), 0) << "the object lets go of what it still held";
}

TEST(AdvisoryLocks, RefuseWhatHasNoKey)
{
    const auto connection = serverConnection();
    ASSERT_TRUE(connection);
    try {
        // Constructing locks for a table the server does not have throws TableNotFound.
        AdvisoryLocks absent(*connection, QStringLiteral("No_Such_Table"));
        ADD_FAILURE() << "a table the server does not have has no locks";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.code(), db::ErrorCode::TableNotFound);
    }

    AdvisoryLocks locks(*connection, TableNames[0]);
    // Counts as refused only when tryLock throws an SqlError; returning a result of either value
    // counts as not refused.
    const auto refused = [&](qint64 offset, bool exclusive, qint64 length) {
        try {
            locks.tryLock(offset, exclusive, length);
        } catch (const db::EngineError &error) {
            return error.code() == db::ErrorCode::SqlError;
        }
        return false;
    };
    // a bookmark beyond the server's keys is refused, never wrapped onto another record
    EXPECT_TRUE(refused(Last + 1, true, 1));
    // Offsets with bits above the low 32, negative offsets, record lengths other than 1, and a
    // shared lock on every record are all refused as well.
    EXPECT_TRUE(refused(qint64(1) << 32 | 5, true, 1));
    EXPECT_TRUE(refused(-5, true, 1));
    EXPECT_TRUE(refused(5, true, 2));
    EXPECT_TRUE(refused(TableLocks::FirstRecord, false, TableLocks::ToTheEnd));
    // The refused attempts left no advisory lock behind.
    EXPECT_EQ(advisoryLocksHeld(*connection), 0);
    // Unlocking a key that was never taken does nothing and does not throw.
    locks.unlock(Last + 1); // nothing held, nothing to do
}

// A record another user holds on the server is waited for through the session's retries, and the
// wait ends without the lock when they are spent.
TEST(AdvisoryLocks, AHeldRecordIsWaitedForThroughTheSessionsRetries)
{
    const auto mine = serverConnection();
    const auto theirs = serverConnection();
    ASSERT_TRUE(mine && theirs);
    AdvisoryLocks myLocks(*mine, TableNames[0]);
    AdvisoryLocks theirLocks(*theirs, TableNames[0]);
    ASSERT_TRUE(theirLocks.tryLock(5, true));

    db::Session session;
    // Two retries after the first try give three tries in all before tryWhileLocked gives up, as
    // checked below.
    session.setLockRetryCount(2);
    session.setLockWaitTime(1);
    int tries = 0;
    const auto tryRecord = [&] {
        ++tries;
        return myLocks.tryLock(5, true);
    };
    EXPECT_FALSE(db::tryWhileLocked(session, tryRecord));
    EXPECT_EQ(tries, 3);

    theirLocks.unlock(5);
    tries = 0;
    // Once the other holder lets go, the first try succeeds and no retry is made.
    EXPECT_TRUE(db::tryWhileLocked(session, tryRecord));
    EXPECT_EQ(tries, 1);
}

// A workstation that dies while holding a record: the server lets the lock go with its
// connection, and another user gets the record.
TEST(AdvisoryLocks, AKilledHolderLetsGoOfItsLocks)
{
    const auto connection = serverConnection();
    ASSERT_TRUE(connection);
    const auto keywords = PostgresServer::instance()->connectionKeywords();
    // The pipe lets the parent wait until the child really holds the record: the child writes one
    // byte only after its lock is granted.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens its own connection from keywords read before the fork, so the lock belongs
    // to a server session separate from the parent's.
    if (child == 0) {
        ::close(ready[0]);
        try {
            db::pg::Connection own(keywords);
            AdvisoryLocks locks(own, TableNames[0]);
            if (locks.tryLock(5, true) && ::write(ready[1], "L", 1) == 1)
                for (;;)
                    ::pause(); // holds the record until killed
        } catch (...) {
        }
        ::_exit(1);
    }
    // If the test stops early the guard kills and reaps the child; after the explicit kill below,
    // child is set to -1 so the guard does nothing.
    const auto reap = qScopeGuard([&] {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    });
    ::close(ready[1]);
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1) << "the child did not take the record";
    ::close(ready[0]);

    AdvisoryLocks locks(*connection, TableNames[0]);
    // While the child lives, its lock keeps the record from this connection.
    EXPECT_FALSE(locks.tryLock(5, true));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    child = -1;

    // The server sees the connection drop on its own time: poll, within a generous bound.
    QDeadlineTimer bound(60000);
    bool granted = false;
    while (!(granted = locks.tryLock(5, true)) && !bound.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(granted);
}

} // namespace
