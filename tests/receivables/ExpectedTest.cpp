/*
 * Checks the quick-sum window of open receivables. It covers the single figure shown for printed,
 * unsettled invoices and the chart that splits that money by days past due. Each test stores
 * invoice heads through the fixture, then opens a fresh window and reads its label, so every
 * reading reflects the store at that moment. The window's locale is fixed to US English, so sums
 * compare as dollar texts with a thousands separator.
 */
#include "ReceivablesFixture.h"

#include "AgeChart.h"
#include "Expected.h"
#include "ReceivablesStore.h"

#include <QLabel>

using receivables::TfmExpected;

namespace {

class ExpectedTest : public ReceivablesTest
{
protected:
    // The window as it shows the sum when it opens.
    QString shownSum()
    {
        // A new window is built for each call, since the sum is computed in FormActivate, which is
        // called here by hand after show.
        TfmExpected w(context);
        w.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        w.show();
        w.FormActivate();
        grab(w, QStringLiteral("Expected"));
        return w.lbSumma2->text();
    }
};

} // namespace

TEST_F(ExpectedTest, Window)
{
    TfmExpected w(context);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quick sum"));
    EXPECT_EQ(w.size(), QSize(740, 250));
    EXPECT_EQ(w.helpContext(), 59);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Printed, unsettled invoices"));
    EXPECT_EQ(w.Label2->pos(), QPoint(48, 32));
    EXPECT_EQ(w.lbSumma2->pos(), QPoint(88, 32));
}

TEST_F(ExpectedTest, NothingPrintedShowsZero)
{
    Head unprinted;
    // A head with no invoice number and not printed, so nothing at all qualifies.
    unprinted.invoiceNo.clear();
    unprinted.printed = false;
    addHead(unprinted);
    EXPECT_EQ(shownSum(), QStringLiteral("$0.00"));
}

TEST_F(ExpectedTest, CountsTheTotalsOfUnpaidAndTheRestsOfPartPaidInvoices)
{
    const auto head = [](const char *total, std::optional<QString> rest = std::nullopt) {
        Head h;
        h.total = QString::fromLatin1(total);
        h.rest = rest;
        return h;
    };
    // Counted: 100 + 250 + the 250 rest of the 400 invoice = 600. Archived and unprinted heads,
    // credit invoices and receipts are left out whatever their totals.
    addHead(head("100"));
    addHead(head("250"));
    addHead(head("400", QStringLiteral("250")));
    // none of these counts
    Head settled = head("300", QStringLiteral("0"));
    settled.archived = QDate(2026, 4, 1);
    addHead(settled);
    Head byHand = head("700");
    byHand.archived = QDate(2026, 4, 2);
    addHead(byHand);
    Head unprinted = head("800");
    unprinted.printed = false;
    addHead(unprinted);
    Head credit = head("-90");
    credit.document = QStringLiteral("Credit invoice");
    addHead(credit);
    Head receipt = head("60");
    receipt.document = QStringLiteral("Receipt");
    addHead(receipt);
    // paid in full, then taken out of the archive again: its rest of 0 adds nothing
    addHead(head("500", QStringLiteral("0")));
    EXPECT_EQ(shownSum(), QStringLiteral("$600.00"));

    // an overpayment lowers the sum
    addHead(head("50", QStringLiteral("-20")));
    EXPECT_EQ(shownSum(), QStringLiteral("$580.00"));
}

TEST_F(ExpectedTest, FollowsThePaymentsRegistered)
{
    // Paying 400 of a default head leaves 600, and paying the other 600 leaves 0, so the sum
    // follows the rest rather than the total.
    const qint64 id = addHead({});
    receivables::ReceivablesStore store(context.DataFolder, context.passwords);
    store.registerPayment(id, db::Currency::fromDouble(400), QDate(2026, 4, 1), QDate(2026, 4, 1));
    EXPECT_EQ(shownSum(), QStringLiteral("$600.00"));
    store.registerPayment(id, db::Currency::fromDouble(600), QDate(2026, 4, 2), QDate(2026, 4, 2));
    EXPECT_EQ(shownSum(), QStringLiteral("$0.00"));
}

// The chart beside the sum: the same money by days past due, each bar with its sum on it.
TEST_F(ExpectedTest, ChartsTheSumByDaysPastDue)
{
    // Due dates are set relative to today, so the buckets hold on whatever day the test runs.
    const QDate today = QDate::currentDate();
    const auto owed = [&](const char *total, int daysPastDue, std::optional<QString> rest = {}) {
        Head h;
        h.total = QString::fromLatin1(total);
        h.rest = rest;
        h.due = today.addDays(-daysPastDue);
        addHead(h);
    };
    owed("100", -10); // due in ten days
    owed("50", 0); // due today: not yet past due
    owed("200", 1);
    owed("300", 30, QStringLiteral("120")); // its rest counts
    owed("400", 31);
    owed("500", 60);
    owed("600", 61);
    owed("700", 90);
    owed("800", 91);
    owed("900", 4000);
    Head credit; // counts nowhere, as in the sum
    credit.total = QStringLiteral("-90");
    credit.document = QStringLiteral("Credit invoice");
    credit.due = today.addDays(-200);
    addHead(credit);

    TfmExpected w(context);
    w.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    w.show();
    w.FormActivate();
    grab(w, QStringLiteral("Expected-chart"));
    // Five buckets. Not yet past due: 100 + 50 = 150. One to 30 days: 200 + the rest of 120 = 320.
    // 31 to 60: 400 + 500 = 900. 61 to 90: 600 + 700 = 1300. Over 90: 800 + 900 = 1700. Together
    // they make the 4,370.00 shown as the sum.
    EXPECT_EQ(w.AgeSums,
              (QList<db::Currency> { db::Currency::fromDouble(150), db::Currency::fromDouble(320),
                                     db::Currency::fromDouble(900), db::Currency::fromDouble(1300),
                                     db::Currency::fromDouble(1700) }));
    EXPECT_EQ(w.chAge->barTexts(),
              (QStringList { QStringLiteral("$150.00"), QStringLiteral("$320.00"),
                             QStringLiteral("$900.00"), QStringLiteral("$1,300.00"),
                             QStringLiteral("$1,700.00") }));
    EXPECT_EQ(w.lbSumma2->text(), QStringLiteral("$4,370.00"));
}
