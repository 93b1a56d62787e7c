#include "ReceivablesFixture.h"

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
    EXPECT_EQ(w.size(), QSize(296, 131));
    EXPECT_EQ(w.helpContext(), 59);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Printed, unsettled invoices"));
    EXPECT_EQ(w.Label2->pos(), QPoint(48, 32));
    EXPECT_EQ(w.lbSumma2->pos(), QPoint(88, 32));
}

TEST_F(ExpectedTest, NothingPrintedShowsZero)
{
    Head unprinted;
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
    const qint64 id = addHead({});
    receivables::ReceivablesStore store(context.DataFolder, context.passwords);
    store.registerPayment(id, db::Currency::fromDouble(400), QDate(2026, 4, 1), QDate(2026, 4, 1));
    EXPECT_EQ(shownSum(), QStringLiteral("$600.00"));
    store.registerPayment(id, db::Currency::fromDouble(600), QDate(2026, 4, 2), QDate(2026, 4, 2));
    EXPECT_EQ(shownSum(), QStringLiteral("$0.00"));
}
