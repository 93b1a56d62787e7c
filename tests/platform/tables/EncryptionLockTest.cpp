#include "LockWait.h"
#include "Query.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TempFolder.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace db;

namespace {

TableStructure notes()
{
    TableStructure s;
    s.fields = { FieldDef { QStringLiteral("ID"), FieldType::AutoInc, 0, false, 0 },
                 FieldDef { QStringLiteral("Text"), FieldType::Text, 60, false, 0 } };
    return s;
}

void openNotes(Table &t, const QString &folder)
{
    t.setDatabaseName(folder);
    t.setTableName(QStringLiteral("Notes"));
    t.open();
}

void addNote(Table &t, const QString &text)
{
    t.append();
    t.fieldByName(QStringLiteral("Text")).setAsString(text);
    t.post();
}

// The notes table made in the folder and open in `t`, holding these texts.
void makeNotes(Table &t, const QString &folder, const QStringList &texts)
{
    TableMaintenance::createTable(t.session(), folder, QStringLiteral("Notes"), notes());
    openNotes(t, folder);
    for (const QString &text : texts)
        addNote(t, text);
}

// A session that tries for a lock `retries` times more, `waitMs` apart, before it gives up.
void setTries(Session &session, int retries, int waitMs)
{
    session.setLockRetryCount(retries);
    session.setLockWaitTime(waitMs);
}

int codeOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EngineError &e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(Encryption, OnlyTheTablesOwnPasswordOpensIt)
{
    TempFolder folder;
    Session owner;
    TableMaintenance::createTable(owner, folder.path(), QStringLiteral("Notes"), notes(),
                                  QStringLiteral("PLÅ47"));
    owner.addPassword(QStringLiteral("PLÅ47"));
    {
        Table t(owner);
        openNotes(t, folder.path());
        addNote(t, QStringLiteral("Confidential customer Zyxwvut"));
    }

    struct Case
    {
        QStringList passwords;
        bool opens;
    };
    const Case cases[] = {
        { {}, false },
        { { QStringLiteral("GLAMP") }, false }, // another table's password
        { { QStringLiteral("PLA47") }, false }, // close is not enough
        { { QStringLiteral("GLAMP"), QStringLiteral("PLÅ47") }, true }, // the session tries each
    };
    for (const Case &c : cases) {
        Session session;
        for (const QString &p : c.passwords)
            session.addPassword(p);
        Table t(session);
        const int code = codeOf([&] { openNotes(t, folder.path()); });
        EXPECT_EQ(code == 0, c.opens) << c.passwords.join(QLatin1Char(',')).toStdString();
        if (c.opens)
            EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(),
                      QStringLiteral("Confidential customer Zyxwvut"));
        else
            EXPECT_EQ(code, ErrorCode::InvalidPassword);
    }

    QFile file(Session::tableFilePath(folder.path(), QStringLiteral("Notes")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("Zyxwvut"));
    EXPECT_FALSE(bytes.contains("CREATE TABLE"));
    EXPECT_FALSE(bytes.contains("PLÅ47"));
}

// A closed table's file stays attached to its session for the next open, but only while it is
// the same file and the session still has the password that opened it.
TEST(Encryption, AFileKeptAttachedServesOnlyTheSameFileAndPassword)
{
    const QString password = QStringLiteral("PLÅ47");
    // a Notes table of one note, in a folder, through a session that keeps the password
    const auto noteTable = [&](Session &session, const QString &folder, const QString &text) {
        TableMaintenance::createTable(session, folder, QStringLiteral("Notes"), notes(), password);
        session.addPassword(password);
        Table t(session);
        openNotes(t, folder);
        addNote(t, text);
    };
    TempFolder folder;
    Session session;
    noteTable(session, folder.path(), QStringLiteral("first file"));
    // another program puts a new file in its place (a restored or rebuilt table)
    {
        TempFolder other;
        Session elsewhere;
        noteTable(elsewhere, other.path(), QStringLiteral("second file"));
        const QString target = Session::tableFilePath(folder.path(), QStringLiteral("Notes"));
        const QString moved = target + QStringLiteral(".new");
        ASSERT_TRUE(
            QFile::copy(Session::tableFilePath(other.path(), QStringLiteral("Notes")), moved));
        ASSERT_EQ(
            ::rename(QFile::encodeName(moved).constData(), QFile::encodeName(target).constData()),
            0);
    }
    {
        Table t(session);
        openNotes(t, folder.path());
        EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("second file"));
    }
    session.removePassword(password);
    Table t(session);
    EXPECT_EQ(codeOf([&] { openNotes(t, folder.path()); }), ErrorCode::InvalidPassword);
}

// A kept file whose folder is gone (the data of another folder, the folder a restore moved away)
// must not stop the session writing its other tables: a write takes every attached file.
TEST(Encryption, AFileKeptAttachedWhoseFolderIsGoneDoesNotStopWrites)
{
    Session session;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder; // removed at the end of the round, its file still kept attached
        TableMaintenance::createTable(session, folder.path(), QStringLiteral("Notes"), notes());
        Table t(session);
        openNotes(t, folder.path());
        addNote(t, QStringLiteral("written"));
        Query q(session);
        q.setSql({ QStringLiteral("INSERT INTO Notes (Text) VALUES (:Text)") });
        q.setDatabaseName(folder.path());
        q.paramByName(QStringLiteral("Text")).setAsString(QStringLiteral("inserted"));
        EXPECT_EQ(codeOf([&] { q.execSql(); }), 0);
        t.refresh();
        EXPECT_EQ(t.recordCount(), 2);
    }
}

TEST(Transactions, ARollbackLeavesNoTrace)
{
    TempFolder folder;
    Session session;
    TableMaintenance::createTable(session, folder.path(), QStringLiteral("Notes"), notes());
    Table t(session);
    openNotes(t, folder.path());
    addNote(t, QStringLiteral("kept"));
    session.startTransaction();
    addNote(t, QStringLiteral("dropped"));
    t.first();
    t.deleteRecord();
    session.rollback();
    t.refresh();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("kept"));
}

TEST(MemoryDatabase, TablesLiveInTheProcessAcrossSessions)
{
    Session a;
    TableMaintenance::createTable(a, QStringLiteral("Memory"), QStringLiteral("Printfil"), notes());
    EXPECT_TRUE(TableMaintenance::exists(QStringLiteral("Memory"), QStringLiteral("printfil")));
    {
        Table t(a);
        t.setDatabaseName(QStringLiteral("Memory"));
        t.setTableName(QStringLiteral("Printfil"));
        t.open();
        addNote(t, QStringLiteral("first"));
    }
    Session b;
    Table t(b);
    t.setDatabaseName(QStringLiteral("Memory"));
    t.setTableName(QStringLiteral("PRINTFIL"));
    t.open();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("first"));
    t.close();
    TableMaintenance::deleteTable(b, QStringLiteral("Memory"), QStringLiteral("Printfil"));
    EXPECT_FALSE(TableMaintenance::exists(QStringLiteral("Memory"), QStringLiteral("Printfil")));
}

TEST(RecordLocks, AnUpdateOfEveryRecordWaitsForNoneAndChangesAllOrNone)
{
    TempFolder folder;
    Session first;
    Table a(first);
    makeNotes(a, folder.path(),
              { QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
    const auto texts = [&] {
        a.refresh(); // what the other session wrote
        QStringList all;
        for (a.first(); !a.eof(); a.next())
            all << a.fieldByName(QStringLiteral("Text")).asString();
        return all.join(QLatin1Char(','));
    };

    Session second;
    setTries(second, 2, 10);
    Table b(second);
    openNotes(b, folder.path());
    b.setFilter(QStringLiteral("Text <> 'three'"));
    b.setFiltered(true);
    const QString tagged = QStringLiteral("Text = Text || :tag");
    const QList<QPair<QString, QVariant>> tag { { QStringLiteral("tag"), QStringLiteral("+") } };

    // a record another user edits: nothing is changed, and that user's post still counts
    a.first();
    a.next();
    a.edit();
    EXPECT_EQ(codeOf([&] { b.updateEveryRecord(tagged, tag); }), ErrorCode::RecordLocked);
    a.fieldByName(QStringLiteral("Text")).setAsString(QStringLiteral("two, edited"));
    a.post();
    EXPECT_EQ(texts(), QStringLiteral("one,two, edited,three"));

    // free: every record of the view (not the filtered-out one), in one go; the cursor shows the
    // new values
    EXPECT_EQ(b.updateEveryRecord(tagged, tag), 2);
    EXPECT_EQ(b.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("one+"));
    EXPECT_EQ(texts(), QStringLiteral("one+,two, edited+,three"));
    // and the records are free again afterwards
    a.first();
    a.edit();
    a.cancel();
}

TEST(RecordLocks, AnEditedRecordIsLockedForOtherSessions)
{
    TempFolder folder;
    Session first;
    Table a(first);
    makeNotes(a, folder.path(), { QStringLiteral("one"), QStringLiteral("two") });

    Session second;
    setTries(second, 2, 10);
    Table b(second);
    openNotes(b, folder.path());

    a.first();
    a.edit();
    b.first();
    EXPECT_EQ(codeOf([&] { b.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(b.state(), DatasetState::Browse);
    EXPECT_EQ(codeOf([&] { b.deleteRecord(); }), ErrorCode::RecordLocked);
    b.next(); // another record is free
    b.edit();
    b.cancel();
    a.fieldByName(QStringLiteral("Text")).setAsString(QStringLiteral("one, changed"));
    a.post(); // the lock goes with the post
    b.first();
    b.edit(); // and the edit reads the record afresh
    EXPECT_EQ(b.fieldByName(QStringLiteral("Text")).asString(), QStringLiteral("one, changed"));
    b.cancel();

    // a table in use cannot be deleted
    Session maintenance;
    setTries(maintenance, 1, 10);
    EXPECT_EQ(codeOf([&] {
                  TableMaintenance::deleteTable(maintenance, folder.path(),
                                                QStringLiteral("Notes"));
              }),
              ErrorCode::TableLocked);
}

// The waits between the tries go to this thread's waiter, which may stop them; another thread
// sleeps through its own.
TEST(RecordLocks, TheWaitsForALockedRecordGoToTheThreadsWaiter)
{
    struct CountingWaiter : LockWaiter
    {
        int stopAt = 0;
        QList<int> attempts;
        int ends = 0;
        bool wait(int attempt, int, int) override
        {
            attempts << attempt;
            return attempt < stopAt;
        }
        void ended() override { ++ends; }
    };
    TempFolder folder;
    Session first;
    Table a(first);
    makeNotes(a, folder.path(), { QStringLiteral("one") });
    Session second;
    setTries(second, 5, 1);
    Table b(second);
    openNotes(b, folder.path());
    a.first();
    a.edit();
    b.first();

    CountingWaiter waiter;
    waiter.stopAt = 2; // stopped while the third wait is spent
    LockWaiter::setCurrent(&waiter);
    const auto noWaiter = qScopeGuard([] { LockWaiter::setCurrent(nullptr); });
    EXPECT_EQ(codeOf([&] { b.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(waiter.attempts, (QList<int> { 0, 1, 2 }));
    EXPECT_EQ(waiter.ends, 1);

    waiter.attempts.clear();
    waiter.stopAt = 100; // waits through all tries
    EXPECT_EQ(codeOf([&] { b.edit(); }), ErrorCode::RecordLocked);
    EXPECT_EQ(waiter.attempts, (QList<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(waiter.ends, 2);

    std::thread([&] {
        Session third;
        setTries(third, 2, 1);
        Table c(third);
        openNotes(c, folder.path());
        c.first();
        EXPECT_EQ(LockWaiter::current(), nullptr);
        EXPECT_EQ(codeOf([&] { c.edit(); }), ErrorCode::RecordLocked);
    }).join();
    EXPECT_EQ(waiter.attempts.size(), 5); // not told of the other thread's waits

    a.cancel(); // free: no wait at all
    b.edit();
    EXPECT_EQ(waiter.ends, 2);
    b.cancel();
}

TEST(RecordLocks, AnEditedRecordIsLockedForOtherProcesses)
{
    TempFolder folder;
    {
        Session setup;
        TableMaintenance::createTable(setup, folder.path(), QStringLiteral("Notes"), notes());
        Table t(setup);
        openNotes(t, folder.path());
        addNote(t, QStringLiteral("shared"));
    }

    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other workstation: edits the record and holds it until told to let go.
        char go = 0;
        int status = 1;
        try {
            Session session;
            Table t(session);
            openNotes(t, folder.path());
            t.edit();
            if (write(toParent[1], "L", 1) == 1 && read(toChild[0], &go, 1) == 1)
                status = 0;
            t.cancel();
        } catch (...) {
        }
        _exit(status);
    }
    char locked = 0;
    ASSERT_EQ(read(toParent[0], &locked, 1), 1);

    Session session;
    setTries(session, 3, 20);
    Table t(session);
    openNotes(t, folder.path());
    EXPECT_EQ(codeOf([&] { t.edit(); }), ErrorCode::RecordLocked);

    ASSERT_EQ(write(toChild[1], "G", 1), 1);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    t.edit(); // free once the other process has let go
    EXPECT_EQ(t.state(), DatasetState::Edit);
    t.cancel();
    for (int fd : { toParent[0], toParent[1], toChild[0], toChild[1] })
        close(fd);
}

// Run again after its table was rebuilt, the same statement holds the new file and reads the
// fields the table has now.
TEST(RecordLocks, AnOpenQueryKeepsItsTablesFromBeingRebuilt)
{
    TempFolder folder;
    Session session;
    TableMaintenance::createTable(session, folder.path(), QStringLiteral("Notes"), notes());
    Session other;
    Query q(other);
    q.setDatabaseName(folder.path());
    q.setSql({ QStringLiteral("SELECT * FROM Notes") });
    q.open();
    setTries(session, 1, 10);
    TableMaintenance::RestructureOptions options;
    options.structure
        = TableMaintenance::readStructure(session, folder.path(), QStringLiteral("Notes"));
    const auto rebuild = [&] {
        TableMaintenance::restructure(session, folder.path(), QStringLiteral("Notes"), options);
    };
    EXPECT_EQ(codeOf(rebuild), ErrorCode::TableLocked);
    q.close();
    options.structure.fields.append(FieldDef { QStringLiteral("Extra"), FieldType::Text, 10 });
    rebuild();

    q.open();
    EXPECT_EQ(q.fieldCount(), 3);
    EXPECT_EQ(q.field(2).name(), QStringLiteral("Extra"));
    EXPECT_EQ(codeOf(rebuild), ErrorCode::TableLocked);
    q.close();
    rebuild();
}
