/*
 * Checks the receivables store against heads that the fixture writes straight into the invoice
 * tables. Each call goes through the store by ID, and each result is read back field by field with
 * headField and rowCount. Payments are checked case by case for the stored rest, paid date, delay
 * and archive stamp. After that come toggling the archive, deleting an invoice with its rows, and
 * the errors raised when another session holds a head's lock or the head is gone. The store is
 * built once per test, on first use, and kept for that test's later calls.
 */
#include "ReceivablesFixture.h"

#include "EngineError.h"
#include "ReceivablesStore.h"

using receivables::ReceivablesStore;

namespace {

// The 'today' passed to every store call; an archived head is stamped with this date, not with the
// paid date.
const QDate Today(2026, 4, 10);

// Parses a decimal text into a Currency; a text that does not parse fails the test but still
// returns whatever fromText left in c.
db::Currency money(const char *text)
{
    db::Currency c;
    EXPECT_TRUE(db::Currency::fromText(QString::fromLatin1(text), c));
    return c;
}

class ReceivablesStoreTest : public ReceivablesTest
{
protected:
    // Built on first call, after the fixture's constructor has installed the data folder, then
    // reused so every call in a test shares one store.
    ReceivablesStore &store()
    {
        if (!m_store)
            m_store = std::make_unique<ReceivablesStore>(context.DataFolder, context.passwords);
        return *m_store;
    }
    std::unique_ptr<ReceivablesStore> m_store;
};

struct PaymentCase
{
    const char *name;
    // Written as Rest before paying; nullopt leaves the field null.
    std::optional<QString> restBefore;
    const char *amount;
    QDate paid;
    const char *rest; // stored afterwards
    int delay; // due 2026-03-31
    bool archived;
};

} // namespace

TEST_F(ReceivablesStoreTest, PaymentsSetRestPaidDelayAndArchiveWhenSettled)
{
    // With due 2026-03-31 the delay is paid minus due in days: 2026-04-05 gives 5, Today gives 10,
    // 2026-03-21 gives -10. A full payment of 1000 leaves 0.00, so the total is 1000. A stored
    // rest of 600 is paid from, a stored rest of 0 is not, and 1000 - 333.333 = 666.667 is stored
    // as 666.67. Only a rest of exactly 0.00 archives; an overpaid -200.00 does not.
    const PaymentCase cases[] = {
        { "first payment in full archives", std::nullopt, "1000", QDate(2026, 4, 5), "0.00", 5,
          true },
        { "part payment leaves the rest", std::nullopt, "400", QDate(2026, 4, 5), "600.00", 5,
          false },
        { "the rest paid archives", QStringLiteral("600"), "600", QDate(2026, 4, 7), "0.00", 7,
          true },
        { "a rest of 0 counts as nothing paid", QStringLiteral("0"), "250", Today, "750.00", 10,
          false },
        { "overpayment leaves a negative rest", std::nullopt, "1200", QDate(2026, 3, 31), "-200.00",
          0, false },
        { "early payment has a negative delay", std::nullopt, "1000", QDate(2026, 3, 21), "0.00",
          -10, true },
        { "the rest is kept to the cent", std::nullopt, "333.333", Today, "666.67", 10, false },
    };
    for (const PaymentCase &c : cases) {
        SCOPED_TRACE(c.name);
        Head h;
        h.rest = c.restBefore;
        // Each case gets its own head, so no case sees an earlier case's payment.
        const qint64 id = addHead(h);
        const receivables::PaymentResult result
            = store().registerPayment(id, money(c.amount), c.paid, Today);
        EXPECT_EQ(result.rest.toText(2), QString::fromLatin1(c.rest));
        EXPECT_EQ(result.delay, c.delay);
        EXPECT_EQ(result.archived, c.archived);
        // The stored fields must agree with the returned result; Archived stays empty unless the
        // payment archives.
        EXPECT_EQ(headField(id, QStringLiteral("Rest")), QString::fromLatin1(c.rest));
        EXPECT_EQ(headField(id, QStringLiteral("Paid")), c.paid.toString(Qt::ISODate));
        EXPECT_EQ(headField(id, QStringLiteral("Delay")), QString::number(c.delay));
        EXPECT_EQ(headField(id, QStringLiteral("Archived")),
                  c.archived ? Today.toString(Qt::ISODate) : QString());
    }
}

TEST_F(ReceivablesStoreTest, ChangesFindTheInvoiceByIdNotByItsNumber)
{
    // two heads share a number; only the one chosen changes
    const qint64 first = addHead({});
    const qint64 second = addHead({});
    store().registerPayment(second, money("400"), Today, Today);
    EXPECT_EQ(headField(first, QStringLiteral("Rest")), QString());
    EXPECT_EQ(headField(second, QStringLiteral("Rest")), QStringLiteral("600.00"));

    // toggleArchive returns the new state: true after stamping Today, false after clearing the
    // stamp again.
    EXPECT_TRUE(store().toggleArchive(first, Today));
    EXPECT_EQ(headField(first, QStringLiteral("Archived")), Today.toString(Qt::ISODate));
    EXPECT_EQ(headField(second, QStringLiteral("Archived")), QString());
    EXPECT_FALSE(store().toggleArchive(first, Today));
    EXPECT_EQ(headField(first, QStringLiteral("Archived")), QString());
}

TEST_F(ReceivablesStoreTest, DeleteRemovesTheHeadAndOnlyItsRows)
{
    const qint64 doomed = addHead({});
    const qint64 kept = addHead({});
    for (const char *item : { "1", "2", "3" })
        addRow(doomed, QString::fromLatin1(item), QStringLiteral("A"), QStringLiteral("Row"));
    addRow(kept, QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("Other row"));

    store().deleteInvoice(doomed);
    // headField answers '<no head>' when no head has that ID.
    EXPECT_EQ(headField(doomed, QStringLiteral("ID")), QStringLiteral("<no head>"));
    EXPECT_EQ(rowCount(doomed), 0);
    EXPECT_EQ(headField(kept, QStringLiteral("ID")), QString::number(kept));
    EXPECT_EQ(rowCount(kept), 1);
}

TEST_F(ReceivablesStoreTest, AHeadLockedByAnotherUserKeepsHeadAndRows)
{
    const qint64 id = addHead({});
    addRow(id, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("Row"));
    addRow(id, QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("Row"));

    // another user edits the head
    db::Session other(QStringLiteral("sOtherUser"));
    other.addPassword(context.passwords.iHead);
    other.setLockRetryCount(0);
    db::Table theirs(other);
    theirs.setDatabaseName(context.DataFolder);
    theirs.setTableName(QStringLiteral("IHead"));
    theirs.open();
    ASSERT_TRUE(theirs.locate(QStringLiteral("ID"), id));
    // The other session's edit holds the head's record lock until theirs.cancel() below.
    theirs.edit();

    // The code is checked, not just the type, so the failure must be RecordLocked rather than some
    // other engine error.
    try {
        store().deleteInvoice(id);
        FAIL() << "deleted a locked head";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.code(), db::ErrorCode::RecordLocked);
    }
    EXPECT_THROW(store().registerPayment(id, money("10"), Today, Today), db::EngineError);
    theirs.cancel();

    // Nothing was written under the lock: the head, its empty rest and both rows are still there.
    EXPECT_EQ(headField(id, QStringLiteral("ID")), QString::number(id));
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QString());
    EXPECT_EQ(rowCount(id), 2);

    // once free, the store works again
    store().deleteInvoice(id);
    // After cancel releases the lock, the same store object deletes the head and its rows.
    EXPECT_EQ(rowCount(id), 0);
}

TEST_F(ReceivablesStoreTest, AHeadDeletedMeanwhileIsReported)
{
    const qint64 id = addHead({});
    store().deleteInvoice(id);
    // Paying or deleting an ID with no head throws instead of doing nothing.
    EXPECT_THROW(store().registerPayment(id, money("10"), Today, Today), db::EngineError);
    EXPECT_THROW(store().deleteInvoice(id), db::EngineError);
}
