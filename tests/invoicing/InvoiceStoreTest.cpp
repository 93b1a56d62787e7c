// The invoice store without a window: storing, opening, counting, numbering, and what happens
// when a process dies mid-write or copies of the program write at once; on a data folder and on
// the same data moved to a database server.
#include "InvoiceStore.h"
#include "Backends.h"
#include "EngineError.h"
#include "FreshInstallation.h"
#include "InvoiceNumbering.h"
#include "PostgresServer.h"
#include "Query.h"
#include "ServerOffice.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "Table.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using invoicing::Document;
using invoicing::DocumentRow;
using invoicing::InvoiceStore;

namespace {

[[maybe_unused]] const auto *const serverEnvironment
    = ::testing::AddGlobalTestEnvironment(new PostgresServer);

db::Currency money(double amount)
{
    return db::Currency::fromDouble(amount);
}

DocumentRow row(const QString &code,
                const QString &description,
                std::optional<double> qty,
                std::optional<db::Currency> price)
{
    DocumentRow r;
    r.code = code;
    r.description = description;
    r.qty = qty;
    r.price = price;
    if (qty && price)
        r.sum = db::Currency::fromDouble(*qty * price->toDouble());
    return r;
}

class InvoiceStoreTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        data::installFresh(folder.path(), passwords);
        addRecord(QStringLiteral("Customers"), { { "Cust. no", "C1" }, { "Company", "Acme" } });
        addRecord(QStringLiteral("Customers"), { { "Cust. no", "C2" }, { "Company", "Bolt" } });
        addRecord(QStringLiteral("Products"), { { "Code", "P1" }, { "Description", "Bolts" } });
        addRecord(QStringLiteral("Products"), { { "Code", "P2" }, { "Description", "Nuts" } });
        if (GetParam() == Backend::Server) {
            office = std::make_unique<ServerOffice>(folder.path(), passwords);
            ASSERT_TRUE(office->ready);
        }
    }

    void addRecord(const QString &table, const QList<std::pair<const char *, const char *>> &values)
    {
        db::Session session(QStringLiteral("sFixture"));
        session.addPassword(passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(folder.path());
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto &[field, value] : values)
            t.fieldByName(QString::fromLatin1(field)).setAsString(QString::fromLatin1(value));
        t.post();
    }

    // One field of the record whose key field holds `key`, as text (money with two decimals).
    QString field(const QString &table, const char *keyField, const QString &key, const char *name)
    {
        db::Session session(QStringLiteral("sRead"));
        session.addPassword(passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(folder.path());
        t.setTableName(table);
        t.open();
        if (!t.locate(QString::fromLatin1(keyField), key))
            return QStringLiteral("<none>");
        const db::Field f = t.fieldByName(QString::fromLatin1(name));
        return f.type() == db::FieldType::Currency ? f.asCurrency().toText(2) : f.asString();
    }

    // One number from the stored invoices.
    qint64 count(const QString &sql)
    {
        db::Session session(QStringLiteral("sCount"));
        session.addPassword(passwords.iHead);
        session.addPassword(passwords.iRow);
        db::Query q(session);
        q.setDatabaseName(folder.path());
        q.setSql({ sql });
        q.open();
        return q.field(0).asInteger();
    }

    Document invoice(const QString &customerNo, QList<DocumentRow> rows)
    {
        Document d;
        d.head.invoiceNo = QStringLiteral("2026-7");
        d.head.invoiceDate = QDate(2026, 12, 1);
        d.head.due = QDate(2026, 12, 31);
        d.head.customerNo = customerNo;
        d.head.customer = QStringLiteral("Acme");
        d.head.printed = true;
        for (const DocumentRow &r : rows)
            d.head.total += r.sum.value_or(db::Currency());
        d.rows = rows;
        return d;
    }

    TempFolder folder;
    data::TablePasswords passwords;
    std::unique_ptr<ServerOffice> office; // for Backend::Server: the tables there
};

// What only a folder has: its commit journal.
using InvoiceStoreOnFolderTest = InvoiceStoreTest;

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceStoreTest, bothBackends(), backendName);
INSTANTIATE_TEST_SUITE_P(Backends,
                         InvoiceStoreOnFolderTest,
                         ::testing::Values(Backend::Folder),
                         backendName);

TEST_P(InvoiceStoreTest, StoresAndOpensADocumentAsItWas)
{
    InvoiceStore store(folder.path(), passwords);
    Document printed = invoice(QStringLiteral("C1"),
                               { row(QStringLiteral("P1"), QStringLiteral("Bolts"), 2, money(5)),
                                 row({}, QStringLiteral("A text row"), {}, {}) });
    printed.head.addressLine1 = QStringLiteral("1 Main St");
    const qint64 id = store.store(printed, 0, false);
    const std::optional<Document> back = store.open(id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->head.invoiceNo, QStringLiteral("2026-7"));
    EXPECT_EQ(back->head.addressLine1, QStringLiteral("1 Main St"));
    EXPECT_EQ(back->head.total, money(10));
    EXPECT_EQ(back->rows, printed.rows); // empty numbers stay empty

    // unprinted: stored without its number; a receipt is paid on its date
    Document receipt = printed;
    receipt.head.printed = false;
    receipt.head.document = invoicing::KindReceipt;
    const qint64 receiptId = store.store(receipt, 0, false);
    EXPECT_EQ(store.open(receiptId)->head.invoiceNo, QString());
    EXPECT_EQ(field(QStringLiteral("IHead"), "ID", QString::number(receiptId), "Paid"),
              field(QStringLiteral("IHead"), "ID", QString::number(receiptId), "Invoice date"));

    // stored again in place: the head keeps its ID, the rows are replaced, the other is untouched
    receipt.rows = { row(QStringLiteral("P2"), QStringLiteral("Nuts"), 1, money(3)) };
    EXPECT_EQ(store.store(receipt, receiptId, false), receiptId);
    EXPECT_EQ(store.open(receiptId)->rows, receipt.rows);
    EXPECT_EQ(store.open(id)->rows, printed.rows);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IHead")), 2);

    // a head removed meanwhile by someone else: the document becomes a new record
    EXPECT_GT(store.store(receipt, 999, false), receiptId);
    EXPECT_FALSE(store.open(999));
}

TEST_P(InvoiceStoreOnFolderTest, TheCommitJournalLivesInTheDataFolderWhileTheStoreDoes)
{
    const QStringList journals { QStringLiteral("*.commit"), QStringLiteral("*.commit-*") };
    {
        InvoiceStore store(folder.path(), passwords);
        store.store(invoice(QStringLiteral("C1"),
                            { row(QStringLiteral("P1"), QStringLiteral("Bolts"), 1, money(5)) }),
                    0, false);
        // the main file the shared journal of a commit is named after, and no journal left over
        EXPECT_EQ(QDir(folder.path()).entryList(journals).size(), 1);
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(journals).isEmpty());

    // the empty file of a copy that was ended without closing goes at the next start; a running
    // copy's file and anything not empty stay
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString prefix = QStringLiteral("Orvalen-%1-").arg(QSysInfo::machineHostName());
    const auto make = [&](qint64 pid, int session, const QByteArray &content) {
        QFile file(folder.file(QStringLiteral("%1%2-%3.commit").arg(prefix).arg(pid).arg(session)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const QString left = make(endedPid, 1, {});
    const QString running = make(QCoreApplication::applicationPid(), 1000, {});
    const QString notEmpty = make(endedPid, 2, "x");
    InvoiceStore opened(folder.path(), passwords); // its own file is made meanwhile
    db::Session::removeLeftCommitFiles(folder.path());
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_TRUE(QFile::exists(notEmpty));
    EXPECT_EQ(QDir(folder.path()).entryList(journals).size(), 3);
}

TEST_P(InvoiceStoreTest, SalesAreCountedWithTheDocumentOrNotAtAll)
{
    InvoiceStore store(folder.path(), passwords);
    const Document sale
        = invoice(QStringLiteral("C1"),
                  { row(QStringLiteral("P1"), QStringLiteral("Bolts"), 2, money(50)),
                    row(QStringLiteral("P1"), QStringLiteral("Bolts"), 1, money(50)),
                    row(QStringLiteral("NOPE"), QStringLiteral("Freight"), 1, money(7)),
                    row(QStringLiteral("P2"), QStringLiteral("Nuts"), 1, money(3)) });
    store.store(sale, 0, true);
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              QStringLiteral("160.00"));
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Last invoice"),
              QStringLiteral("2026-12-01"));
    EXPECT_EQ(field(QStringLiteral("Products"), "Code", QStringLiteral("P1"), "Periods sales"),
              QStringLiteral("150.00"));
    EXPECT_EQ(field(QStringLiteral("Products"), "Code", QStringLiteral("P2"), "Periods sales"),
              QStringLiteral("3.00"));

    // a credit invoice lowers the customer's sales; its row sums count as they stand
    Document credit = invoice(QStringLiteral("C1"),
                              { row(QStringLiteral("P2"), QStringLiteral("Nuts"), 1, money(3)) });
    credit.head.document = invoicing::KindCredit;
    credit.head.total = -credit.head.total;
    store.store(credit, 0, true);
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              QStringLiteral("157.00"));
    EXPECT_EQ(field(QStringLiteral("Products"), "Code", QStringLiteral("P2"), "Periods sales"),
              QStringLiteral("6.00"));

    // Another user edits product P2 and does not let go: storing fails whole, nothing counted.
    db::Session other(QStringLiteral("sArtreg"));
    other.addPassword(passwords.products);
    db::Table products(other);
    products.setDatabaseName(folder.path());
    products.setTableName(QStringLiteral("Products"));
    products.setIndexName(QStringLiteral("Code"));
    products.open();
    ASSERT_TRUE(products.findKey({ QStringLiteral("P2") }));
    products.edit();
    store.session().setLockRetryCount(1);
    try {
        store.store(sale, 0, true);
        ADD_FAILURE() << "stored past a locked record";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IHead")), 2);
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              QStringLiteral("157.00"));

    // let go, and storing again counts once
    products.cancel();
    store.store(sale, 0, true);
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              QStringLiteral("317.00"));
    EXPECT_EQ(field(QStringLiteral("Products"), "Code", QStringLiteral("P1"), "Periods sales"),
              QStringLiteral("300.00"));
}

TEST_P(InvoiceStoreTest, AChangedRecordStaysLockedUntilItsTransactionEnds)
{
    // the customer register of another user
    db::Session other(QStringLiteral("sCustReg"));
    other.addPassword(passwords.customers);
    other.setLockRetryCount(0);
    db::Table customers(other);
    customers.setDatabaseName(folder.path());
    customers.setTableName(QStringLiteral("Customers"));
    customers.setIndexName(QStringLiteral("Customer no."));
    customers.open();
    ASSERT_TRUE(customers.findKey({ QStringLiteral("C1") }));
    const auto registerCanEdit = [&customers] {
        try {
            customers.edit();
            customers.cancel();
            return true;
        } catch (const db::EngineError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Record locked by another user (table 'Customers')"));
            return false;
        }
    };

    db::Session writer(QStringLiteral("sWriter"));
    writer.addPassword(passwords.customers);
    db::Table held(writer);
    held.setDatabaseName(folder.path());
    held.setTableName(QStringLiteral("Customers"));
    held.setIndexName(QStringLiteral("Customer no."));
    held.open();
    ASSERT_TRUE(held.findKey({ QStringLiteral("C1") }));
    held.holdRecordLock(); // taken before the transaction
    EXPECT_FALSE(registerCanEdit());
    writer.startTransaction();
    held.edit();
    held.fieldByName(QStringLiteral("Company")).setAsString(QStringLiteral("Acme Ltd"));
    held.post();
    EXPECT_FALSE(registerCanEdit()); // posted, but not yet committed
    writer.commit();
    EXPECT_TRUE(registerCanEdit());
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Company"),
              QStringLiteral("Acme Ltd"));

    // a lock held for a transaction that never starts is let go by the rollback
    held.holdRecordLock();
    EXPECT_FALSE(registerCanEdit());
    writer.rollback();
    EXPECT_TRUE(registerCanEdit());
}

TEST_P(InvoiceStoreTest, AutomaticNumbersAreNeverHandedOutTwice)
{
    const QString ini = folder.file(shell::settings::InvoiceFileName);
    const QDate today(2026, 12, 15);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(invoicing::automaticInvoiceNumber(today, 3, us),
              QStringLiteral("12152026") + QStringLiteral("3"));
    EXPECT_EQ(
        invoicing::automaticInvoiceNumber(today, 12, QLocale(QLocale::Swedish, QLocale::Sweden)),
        QStringLiteral("2026121512"));
    const auto fileCount = [&ini] {
        return shell::SettingsFile(ini).readString(shell::settings::InvoiceSection,
                                                   shell::settings::LastNoKey, {});
    };
    const QString fileBefore = fileCount();

    // two windows (or two copies of the program) counting the same day
    invoicing::InvoiceCounter first(ini, folder.path()), second(ini, folder.path());
    int a = first.next(today, 0);
    int b = second.next(today, 0);
    int c = first.next(today, a);
    EXPECT_EQ((QList<int> { a, b, c }), (QList<int> { 1, 2, 3 }));
    // a window closing with its lower count gives nothing back
    second.record(today, b);
    EXPECT_EQ(second.stored(), qMakePair(today, 3));
    // the folder's file counts, or else the server alone
    EXPECT_EQ(fileCount(), GetParam() == Backend::Folder ? QStringLiteral("3") : fileBefore);
    // a window that counted further than the store (the file's count on a server that has not
    // counted yet) counts on from there
    EXPECT_EQ(first.next(today, 7), 8);
    // a new day counts from 1 again
    EXPECT_EQ(first.next(today.addDays(1), 0), 1);
}

// A process storing invoices is killed at random moments: every stored head keeps exactly its
// rows, and no row is left without its head.
TEST_P(InvoiceStoreTest, AKilledStoreLeavesNoHalfInvoice)
{
    const int kills = 200;
    int halfInvoices = 0;
    QRandomGenerator random(20261215);
    for (int i = 0; i < kills; ++i) {
        QProcess child;
        child.start(QStringLiteral(ORVALEN_STORE_CHILD),
                    { QStringLiteral("store"), folder.path() });
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(0, 20000)); // somewhere in a store, or between two
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished();

        halfInvoices += count(QStringLiteral("SELECT COUNT(*) FROM IHead h WHERE (SELECT COUNT(*) "
                                             "FROM IRow r WHERE r.ID = h.ID) <> 20"));
        halfInvoices += count(QStringLiteral("SELECT COUNT(*) FROM IRow r WHERE NOT EXISTS (SELECT "
                                             "* FROM IHead h WHERE h.ID = r.ID)"));
    }
    EXPECT_EQ(halfInvoices, 0);
    const qint64 heads = count(QStringLiteral("SELECT COUNT(*) FROM IHead"));
    EXPECT_GE(heads, kills); // each child stored at least its first
    // every stored head counted its sales once: 20 rows of 1.50
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              db::Currency::fromScaled(30 * db::Currency::Scale * heads).toText(2));
    std::printf("[ figures  ] %d kills, %lld invoices stored, %d half invoices\n", kills, heads,
                halfInvoices);
}

// Two copies of the program edit the same customer and store invoices for it at once.
TEST_P(InvoiceStoreTest, TwoCopiesLoseNoUpdate)
{
    const int each = 1000;
    QList<QProcess *> copies;
    for (int i = 0; i < 2; ++i) {
        auto *copy = new QProcess;
        copy->start(QStringLiteral(ORVALEN_STORE_CHILD),
                    { QStringLiteral("share"), folder.path(), QString::number(each) });
        copies << copy;
    }
    for (QProcess *copy : copies) {
        EXPECT_TRUE(copy->waitForFinished(600000));
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        std::printf("[ figures  ] copy: %s", copy->readAllStandardOutput().constData());
        delete copy;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IHead")), 2 * each);
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Total sales"),
              db::Currency::fromScaled(1 * db::Currency::Scale * 2 * each).toText(2));
    EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", QStringLiteral("C1"), "Periods sales"),
              db::Currency::fromScaled(10 * db::Currency::Scale * 2 * each).toText(2));
}

// Ten copies of the program store invoices for the same two customers at once, each under the
// next automatic number of the day.
TEST_P(InvoiceStoreTest, TenCopiesHandOutEveryNumberOnceAndCountEverySaleOnce)
{
    const int copies = 10;
    const int each = 100;
    QList<QProcess *> running;
    for (int i = 0; i < copies; ++i) {
        auto *copy = new QProcess;
        copy->start(QStringLiteral(ORVALEN_STORE_CHILD),
                    { QStringLiteral("number"), folder.path(), QString::number(each) });
        running << copy;
    }
    for (QProcess *copy : running) {
        EXPECT_TRUE(copy->waitForFinished(600000));
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        delete copy;
    }
    const int stored = copies * each;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IHead")), stored);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"Invoice no\") FROM IHead")), stored);
    for (const QString &customer : { QStringLiteral("C1"), QStringLiteral("C2") })
        EXPECT_EQ(field(QStringLiteral("Customers"), "Cust. no", customer, "Periods sales"),
                  db::Currency::fromScaled(10 * db::Currency::Scale * stored / 2).toText(2))
            << customer.toStdString();
    // the day's counter (the folder's file, or the server's) handed out every number
    EXPECT_EQ(
        invoicing::InvoiceCounter(folder.file(shell::settings::InvoiceFileName), folder.path())
            .stored(),
        qMakePair(QDate(2026, 12, 16), stored));
    std::printf("[ figures  ] %d copies, %d invoices stored, %lld numbers\n", copies, stored,
                count(QStringLiteral("SELECT COUNT(DISTINCT \"Invoice no\") FROM IHead")));
}
