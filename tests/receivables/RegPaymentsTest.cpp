/*
 * Drives the register-payments window over heads written straight into a fresh data folder. It
 * checks which invoices the window lists, how selecting one fills the payment panel, how the
 * amount and date boxes recompute the rest and the delay, and what Register stores. The window
 * reads its list through the dbInvH dataset: select moves that dataset's cursor and the panel
 * follows it, while listed reads the rows back in dataset order. Results are checked both in the
 * widgets and in the stored head fields, and any message the window raises lands in the scripted
 * runner. The payment round trip runs once per backend.
 */
#include "ReceivablesFixture.h"

#include "Backends.h"
#include "DbEdit.h"
#include "DbGrid.h"
#include "PostgresServer.h"
#include "RegPayments.h"
#include "ServerOffice.h"

#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>

using receivables::TfmRegpayments;

namespace {

// Registers the database server environment with gtest, which takes ownership of it; the variable
// exists only so the call runs at start-up.
[[maybe_unused]] const auto *const serverEnvironment
    = ::testing::AddGlobalTestEnvironment(new PostgresServer);

class RegPaymentsTest : public ReceivablesTest
{
protected:
    TfmRegpayments &open()
    {
        // A new window on each call, built from the fixture's context; the US English locale gives
        // M/d/yyyy dates and decimal points, which the typed texts below rely on.
        window = std::make_unique<TfmRegpayments>(context);
        window->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        window->show();
        return *window;
    }
    // Destroys the window in the destructor body, before the base fixture's context, runner and
    // preview go.
    ~RegPaymentsTest() override { window.reset(); }

    // The invoice numbers the list shows, in its order.
    QStringList listed()
    {
        QStringList numbers;
        // Reads each row's Invoice no by index, in the dataset's current sort order.
        db::Table &t = window->dbInvH;
        for (int i = 0; i < t.recordCount(); ++i)
            numbers << t.rowValues(i).value(t.fieldIndex(QStringLiteral("Invoice no"))).toString();
        return numbers;
    }
    void select(const QString &invoiceNo)
    {
        // Fails the test at once when the number is not listed; a found row becomes the current
        // one, which the panel then shows.
        ASSERT_TRUE(window->dbInvH.locate(QStringLiteral("Invoice no"), invoiceNo));
    }
    QStringList panel() const
    {
        // Invoice no, amount, date, rest and delay, in that order.
        return { window->dbedInvoiceNo->text(), window->edAmount->text(), window->edDate->text(),
                 window->edRest->text(), window->edDelayed->text() };
    }
    // The US short date form that the window's locale shows and parses.
    static QString shortDate(const QDate &d) { return d.toString(QStringLiteral("M/d/yyyy")); }

    std::unique_ptr<TfmRegpayments> window;
};

} // namespace

TEST_F(RegPaymentsTest, WindowAndItsPanel)
{
    TfmRegpayments &w = open();
    EXPECT_EQ(w.formName(), QStringLiteral("TfmRegpayments"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen - register payments"));
    EXPECT_EQ(w.size(), QSize(800, 570));
    EXPECT_EQ(w.helpContext(), 37);
    EXPECT_EQ(w.mnBack->text(), QStringLiteral("&Back"));
    EXPECT_EQ(w.gdInvH->height(), 400);
    EXPECT_EQ(w.gdInvH->y(), 0);
    QStringList titles;
    for (const ui::DbGridColumn &c : w.gdInvH->columns())
        titles << c.title;
    EXPECT_EQ(
        titles,
        texts({ "Document", "Invoice no", "Invoice date", "Total", "Rest", "Due", "Customer" }));
    // the panel right under the grid, centred on it
    EXPECT_GE(w.pnl2->y(), w.gdInvH->y() + w.gdInvH->height());
    // Centred: the left gap equals the right gap, so twice x plus the width is the grid's width.
    EXPECT_EQ(w.pnl2->x() * 2 + w.pnl2->width(), w.gdInvH->width());
    // shown, never typed into nor reached by Tab, and drawn in normal text
    for (QLineEdit *shown : { w.edRest, w.edDelayed }) {
        EXPECT_TRUE(shown->isReadOnly());
        EXPECT_TRUE(shown->isEnabled());
        EXPECT_EQ(shown->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(w.dbedInvoiceNo->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(w.dbedInvoiceNo->isReadOnly());
    // nothing listed: Register does nothing
    w.btnRegisterClick();
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(RegPaymentsTest, ListsPrintedOpenInvoicesButNoStandardOnes)
{
    const struct
    {
        const char *invoiceNo;
        const char *customer;
        const char *document;
        QDate archived;
        bool listed;
    } heads[] = {
        { "A1", "Acme Ltd", "Invoice", {}, true },
        { "A2", "Standard sale", "Invoice", {}, false },
        { "A3", "STANDARD", "Invoice", {}, false },
        { "A4", "standardised parts Ltd", "Invoice", {}, false }, // begins with the word, too
        { "", "Unprinted Ltd", "Invoice", {}, false },
        { "A6", "Archived Ltd", "Invoice", QDate(2026, 4, 1), false },
        { "A7", "Acme Ltd", "Credit invoice", {}, true },
        { "A8", "Acme Ltd", "Receipt", {}, true },
        { "A9", "The standard shop", "Invoice", {}, true },
    };
    // Invoice dates rise by one day per head, so the list, sorted by invoice date, keeps the order
    // of the table above.
    int day = 1;
    for (const auto &h : heads) {
        Head head;
        head.invoiceNo = QString::fromLatin1(h.invoiceNo);
        head.customer = QString::fromLatin1(h.customer);
        head.document = QString::fromLatin1(h.document);
        head.archived = h.archived;
        head.invoiceDate = QDate(2026, 3, day++);
        addHead(head);
    }
    open();
    // Left out are customers beginning with 'standard' in any case (A2, A3, A4), the head without
    // an invoice number, and the archived one. A9 has the word later in its name and stays, as do
    // the credit invoice and the receipt.
    EXPECT_EQ(listed(), texts({ "A1", "A7", "A8", "A9" }));
    // Saves a picture of the window.
    grab(*window, QStringLiteral("RegPayments"));
}

TEST_F(RegPaymentsTest, SelectingFillsThePanel)
{
    const QDate today = QDate::currentDate();
    Head fresh;
    fresh.invoiceNo = QStringLiteral("F1");
    // Due 12 days ago, so paying today is 12 days late.
    fresh.due = today.addDays(-12);
    addHead(fresh);
    Head part;
    part.invoiceNo = QStringLiteral("P1");
    part.rest = QStringLiteral("600");
    part.due = today.addDays(3);
    part.invoiceDate = QDate(2026, 3, 2);
    addHead(part);

    open();
    // F1 is shown on opening: with no rest stored, its total of 1000.00 is proposed, the date is
    // today and the rest after paying is 0.00.
    EXPECT_EQ(panel(),
              (QStringList { QStringLiteral("F1"), QStringLiteral("1000.00"), shortDate(today),
                             QStringLiteral("0.00"), QStringLiteral("12") }));
    select(QStringLiteral("P1"));
    // P1 proposes its stored rest of 600.00; it is due in 3 days, so paying today gives a delay of
    // -3.
    EXPECT_EQ(panel(),
              (QStringList { QStringLiteral("P1"), QStringLiteral("600.00"), shortDate(today),
                             QStringLiteral("0.00"), QStringLiteral("-3") }));

    window->edAmount->setText(QStringLiteral("250.5"));
    window->edAmountExit();
    // Leaving the amount box recomputes the rest: 600 - 250.5 = 349.50.
    EXPECT_EQ(window->edRest->text(), QStringLiteral("349.50"));
    window->edDate->setText(shortDate(today.addDays(10)));
    window->edDateExit();
    // Leaving the date box recomputes the delay: today+10 minus a due date of today+3 gives 7.
    EXPECT_EQ(window->edDelayed->text(), QStringLiteral("7"));
}

// Paying, on a data folder and on the same data moved to a database server.
using RegPaymentsOnBothTest = OnBothBackends<RegPaymentsTest>;

// Runs every test of this suite once per backend, each instance named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, RegPaymentsOnBothTest, bothBackends(), backendName);

TEST_P(RegPaymentsOnBothTest, PartThenFullPaymentMovesTheInvoiceToTheArchive)
{
    const qint64 id = addHead({});
    Head other;
    other.invoiceNo = QStringLiteral("1002");
    other.invoiceDate = QDate(2026, 3, 5);
    addHead(other);
    open();
    select(QStringLiteral("1001"));

    window->edAmount->setText(QStringLiteral("400.00"));
    window->edAmountExit();
    // In the US form 4/5/2026 is 5 April.
    window->edDate->setText(QStringLiteral("4/5/2026"));
    window->edDateExit();
    window->btnRegisterClick();
    // Paying 400 of 1000 leaves 600.00 and no archive stamp, so 1001 is still listed.
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QStringLiteral("600.00"));
    EXPECT_EQ(headField(id, QStringLiteral("Archived")), QString());
    EXPECT_EQ(listed(), texts({ "1001", "1002" }));

    // selected again, the rest is proposed; paying it archives the invoice
    select(QStringLiteral("1002"));
    // Moving away and back refills the panel from the stored head, which now proposes its rest.
    select(QStringLiteral("1001"));
    EXPECT_EQ(window->edAmount->text(), QStringLiteral("600.00"));
    // No edDateExit follows: Register takes the typed date as it is, and paying on 2026-04-09
    // against a due date of 2026-03-31 gives a delay of 9.
    window->edDate->setText(QStringLiteral("4/9/2026"));
    window->btnRegisterClick();
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QStringLiteral("0.00"));
    EXPECT_EQ(headField(id, QStringLiteral("Paid")), QStringLiteral("2026-04-09"));
    EXPECT_EQ(headField(id, QStringLiteral("Delay")), QStringLiteral("9"));
    // The archive stamp is the machine's current date, not the paid date.
    EXPECT_EQ(headField(id, QStringLiteral("Archived")),
              QDate::currentDate().toString(Qt::ISODate));
    // it left the list; the panel shows the neighbour
    EXPECT_EQ(listed(), texts({ "1002" }));
    // The archived head leaves the dataset and the cursor lands on the remaining one, which the
    // panel shows.
    EXPECT_EQ(window->dbedInvoiceNo->text(), QStringLiteral("1002"));
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(RegPaymentsTest, AnAmountThatIsNoNumberStoresNothing)
{
    // the rest box still shows 0.00 from the selection: it must not be what is stored
    const qint64 id = addHead({});
    open();
    window->edAmount->setText(QStringLiteral("12x"));
    window->edAmountExit();
    // Leaving the box with a non-number raises the message once and leaves the rest box as it was.
    ASSERT_EQ(runner.messageTexts(), texts({ "'12x' is not a valid amount" }));
    EXPECT_EQ(window->edRest->text(), QStringLiteral("0.00"));

    window->btnRegisterClick();
    // Register reads the typed amount again and raises the same message a second time, then stores
    // nothing.
    EXPECT_EQ(runner.messageTexts().size(), 2);
    EXPECT_EQ(runner.messageTexts().last(), QStringLiteral("'12x' is not a valid amount"));
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QString());
    EXPECT_EQ(headField(id, QStringLiteral("Archived")), QString());
    // Browse state: no edit of the head is left pending after the failed register.
    EXPECT_EQ(window->dbInvH.state(), db::DatasetState::Browse);
}

TEST_F(RegPaymentsTest, WhatIsTypedCountsWithoutLeavingTheBoxes)
{
    const qint64 id = addHead({});
    open();
    // typed, never left: the rest box still says 0.00
    window->edAmount->setText(QStringLiteral("100"));
    window->edDate->setText(QStringLiteral("3/21/2026"));
    // Neither exit handler ran, so Register reads both boxes itself: 1000 - 100 = 900.00, and
    // 2026-03-21 is 10 days before the due date.
    window->btnRegisterClick();
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QStringLiteral("900.00"));
    EXPECT_EQ(headField(id, QStringLiteral("Delay")), QStringLiteral("-10"));
    EXPECT_EQ(headField(id, QStringLiteral("Archived")), QString());
}

TEST_F(RegPaymentsTest, AnImpossibleDateIsEmptiedSilentlyAndBlocksRegister)
{
    const qint64 id = addHead({});
    open();
    const QString delay = window->edDelayed->text();
    // February 31 does not exist; leaving the box empties it without a message and keeps the old
    // delay.
    window->edDate->setText(QStringLiteral("2/31/2026"));
    window->edDateExit();
    EXPECT_TRUE(window->edDate->text().isEmpty());
    EXPECT_EQ(window->edDelayed->text(), delay);
    EXPECT_TRUE(runner.messages.isEmpty());

    window->btnRegisterClick();
    // Register then reports the empty date text and writes neither rest nor paid date.
    EXPECT_EQ(runner.messageTexts(), texts({ "'' is not a valid date" }));
    EXPECT_EQ(headField(id, QStringLiteral("Rest")), QString());
    EXPECT_EQ(headField(id, QStringLiteral("Paid")), QString());
}

TEST_F(RegPaymentsTest, TitlesSortByTheirIndex)
{
    open();
    const struct
    {
        int column;
        const char *index;
    } cases[] = { { 0, "Document" },     { 1, "Invoice no" },   { 2, "Invoice date" },
                  { 3, "Invoice date" }, { 4, "Invoice date" }, { 5, "Due" },
                  { 6, "Customer" } };
    // The list opens sorted by invoice date.
    EXPECT_EQ(window->dbInvH.indexName(), QStringLiteral("Invoice date"));
    for (const auto &c : cases) {
        // Columns 3 (Total) and 4 (Rest) have no index of their own and sort by invoice date. Each
        // title is clicked after another one; column 3 itself sets the invoice date order, so for
        // it column 0 is clicked first.
        window->gdInvHTitleClick(c.column == 3 ? 0 : 3); // from another order
        window->gdInvHTitleClick(c.column);
        EXPECT_EQ(window->dbInvH.indexName(), QString::fromLatin1(c.index)) << c.column;
    }
}
