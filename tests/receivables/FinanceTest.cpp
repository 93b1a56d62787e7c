/*
 * Tests the finance charging window, which lists invoices paid in full but late and bills their
 * interest on a finance invoice. The fixture fixes rate, invoice charge, threshold and terms in
 * the settings, stores heads, and opens a fresh pair of finance and invoicing windows. Print hands
 * a finance invoice to the invoice editor, whose actions are played by a scripted handler.
 * Interest is recorded on the late head only when that finance invoice itself is printed, which
 * also removes the head from the list; Skip records 0.00 instead. Tests read back the list, the
 * editor's rows and the stored heads.
 */
#include "Finance.h"

#include "DbEdit.h"
#include "FinanceCharging.h"
#include "Invoice.h"
#include "MoneyText.h"
#include "RemindersFixture.h"
#include "WriteInvoice.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

using receivables::TfmFinance;

namespace {

// Text of the confirmation that Skip asks; tests count how often it was shown.
const QString Remove = QStringLiteral("Remove this invoice from the list?");

db::Currency money(const char *text)
{
    db::Currency c;
    // A text that does not parse fails the test, naming the text, and a default value is returned.
    EXPECT_TRUE(db::Currency::fromText(QString::fromLatin1(text), c)) << text;
    return c;
}

class FinanceTest : public ReceivablesTest
{
protected:
    FinanceTest()
    {
        // Rate 8 %, charge 25.00, no threshold and 10 days' terms. Tests that need other values
        // overwrite these before opening the window.
        writeSetting(QStringLiteral("Interestrate"), QStringLiteral("8"));
        writeSetting(QStringLiteral("InvoiceCharge"), QStringLiteral("25"));
        writeSetting(QStringLiteral("Threshold"), QStringLiteral("0"));
        writeSetting(QStringLiteral("Terms"), QStringLiteral("10"));
    }

    // Invoice 57 of 1000.00, paid in full 30 days late.
    qint64 addLatePayment(const QString &number = QStringLiteral("57"),
                          const QString &customer = QStringLiteral("Brown & Sons"))
    {
        // Invoice date 90 days ago, due 60 days ago, rest 0 and delay 30. Only the number and
        // customer vary, so two heads may share a number.
        return addHead({ .number = number,
                         .invoiceDate = daysAgo(90),
                         .due = daysAgo(60),
                         .customer = customer,
                         .customerNo = QStringLiteral("1042"),
                         .address1 = QStringLiteral("12 Mill Lane"),
                         .total = 1000,
                         .paid = daysAgo(30),
                         .rest = 0.0,
                         .delay = 30 });
    }

    TfmFinance &open()
    {
        // Replaces any earlier windows, so settings written since then are read anew. Both the
        // finance and invoicing windows come from this one object.
        windows = std::make_unique<receivables::FinanceWindows>(context, nullptr);
        windows->finance->show();
        return *windows->finance;
    }
    TfmFinance &finance() { return *windows->finance; }
    invoicing::TfmInvoice &editor() { return *windows->invoicing->editor; }

    QStringList listed()
    {
        QStringList numbers;
        db::Query &q = finance().qInv;
        // Reads the Invoice no column of every row of the finance window's query, in the query's
        // order.
        for (int row = 0; row < q.recordCount(); ++row)
            numbers
                << q.rowValues(row).value(q.fieldIndex(QStringLiteral("Invoice no"))).toString();
        return numbers;
    }
    // The editor's working rows: item|description|qty|price.
    QStringList editorRows()
    {
        db::Table &t = editor().dbTRow;
        QStringList out;
        for (int row = 0; row < t.recordCount(); ++row) {
            const QList<QVariant> v = t.rowValues(row);
            const auto at
                = [&](const char *f) { return v.value(t.fieldIndex(QString::fromLatin1(f))); };
            // A null price gives an empty field, as on the heading row; other prices are written
            // with four decimals.
            out << QStringList { at("Item").toString(), at("Description").toString(),
                                 at("Qty").toString(),
                                 at("Price").isNull()
                                     ? QString()
                                     : db::Currency::fromDouble(at("Price").toDouble()).toText(4) }
                       .join(QLatin1Char('|'));
        }
        return out;
    }
    // Print: the editor shows with the finance invoice; what the user does there.
    void printWith(const std::function<void(invoicing::TfmInvoice &)> &inEditor)
    {
        // The editor is modal. The handler runs the caller's steps and closes it with Rejected, so
        // any effect must come from what was done inside, such as printing.
        runner.expectDialog(QStringLiteral("TfmInvoice"), [inEditor](QDialog &dialog) {
            inEditor(static_cast<invoicing::TfmInvoice &>(dialog));
            return int(QDialog::Rejected);
        });
        finance().btnPrint->click();
        EXPECT_TRUE(runner.finished());
    }
    QStringList charged()
    {
        // Each row reads 'number|interest charged'; an empty interest means the head was neither
        // charged nor skipped.
        return records(data::Tables::IHead,
                       { QStringLiteral("Invoice no"), QStringLiteral("Interest charged") });
    }

    std::unique_ptr<receivables::FinanceWindows> windows;
};

} // namespace

TEST_F(FinanceTest, InterestIsTotalTimesDaysTimesRateOverAYearOf360Days)
{
    struct Case
    {
        const char *total;
        int delay;
        double rate;
        const char *interest;
    };
    // Interest = total × days × rate / 36000, kept to four decimals. For example, 1000 × 30 × 8 /
    // 36000 = 6.6667, 2000 × 20 × 8 / 36000 = 8.8889 and 1000 × 30 × 7.5 / 36000 = 6.25.
    const Case cases[] = {
        { "1000", 30, 8, "6.6667" },
        { "2000", 20, 8, "8.8889" },
        { "1000", 30, 7.5, "6.25" },
        { "0.9", 1, 2, "0.0000" }, // 0.00005 rounds to the even neighbour
        { "0.27", 1, 2, "0.0000" }, // 0.000015 rounds down
        { "123456.78", 400, 12.25, "16803.8395" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(receivables::interestFor(money(c.total), c.delay, c.rate), money(c.interest))
            << c.total << " " << c.delay << " " << c.rate;
}

// Rate 8, invoice 57 of 1000.00 paid 30 days late, invoice charge 25.00: the boxes, the finance
// invoice the editor gets, and the interest recorded once it is printed.
TEST_F(FinanceTest, FinanceInvoiceIsChargedOncePrinted)
{
    addLatePayment();
    open();
    ASSERT_EQ(listed(), QStringList { QStringLiteral("57") });
    // The full four-decimal interest is kept, while the boxes show it rounded to cents: 6.67 +
    // 25.00 = 31.67 to invoice.
    EXPECT_EQ(finance().InterestAmount, money("6.6667"));
    EXPECT_EQ(finance().edInterest->text(), sys::currencyText(money("6.67")));
    EXPECT_EQ(finance().edInvCharge->text(), sys::currencyText(money("25")));
    EXPECT_EQ(finance().edToInvoice->text(), sys::currencyText(money("31.67")));
    // Also checked as plain digits, so the amount holds whatever currency text the system adds
    // around it.
    EXPECT_TRUE(finance().edToInvoice->text().contains(QStringLiteral("31.67")));

    preview.print = true;
    printWith([this](invoicing::TfmInvoice &e) {
        // The number is the late invoice's own with '-F' added. Customer data come from the late
        // head, and the due date falls the 10 days' terms after the invoice date.
        EXPECT_EQ(e.edInvNo->text(), QStringLiteral("57-F"));
        EXPECT_EQ(e.edCust->text(), QStringLiteral("Brown & Sons"));
        EXPECT_EQ(e.edCustNo->text(), QStringLiteral("1042"));
        EXPECT_EQ(e.edCustAddressLine1->text(), QStringLiteral("12 Mill Lane"));
        EXPECT_EQ(e.edInvDate->date().daysTo(e.edDueDate->date()), 10);
        // A heading row with no item or price, then the interest at full precision, then the
        // invoice charge.
        EXPECT_EQ(editorRows(),
                  QStringList({ QStringLiteral(" |Finance charge for delayed payment||"),
                                QStringLiteral("1|Invoice 57, 30 days at 8 %|1|6.6667"),
                                QStringLiteral("2|Invoice charge|1|25.0000") }));
        e.btnPrintClick();
    });
    ASSERT_FALSE(preview.pagesShown.isEmpty());
    lookAt(preview.pagesShown.last(), QStringLiteral("finance-invoice"));
    // the interest alone, without the charge; the invoice leaves the list
    EXPECT_EQ(charged().value(0), QStringLiteral("57|6.67"));
    // The finance invoice is stored as a second head carrying the 31.67 total.
    EXPECT_EQ(
        records(data::Tables::IHead, { QStringLiteral("Invoice no"), QStringLiteral("Total") })
            .value(1),
        QStringLiteral("57-F|31.67"));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(FinanceTest, ThresholdAndWhatIsNeverListed)
{
    const QDate paid = daysAgo(30);
    addLatePayment(QStringLiteral("57"));
    // Each of these must stay out of the list at every threshold. That covers a rest left or
    // overpaid, no or negative delay, unpaid heads, receipts and credit invoices, and heads whose
    // interest is already recorded, 0.00 included.
    const Head excluded[] = {
        { .number = QStringLiteral("rest+"),
          .total = 1000,
          .paid = paid,
          .rest = 100.0,
          .delay = 30 },
        { .number = QStringLiteral("rest-"),
          .total = 1000,
          .paid = paid,
          .rest = -5.0,
          .delay = 30 },
        { .number = QStringLiteral("ontime"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .delay = 0 },
        { .number = QStringLiteral("early"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .delay = -3 },
        { .number = QStringLiteral("unpaid"), .total = 1000 },
        { .document = QStringLiteral("Receipt"),
          .number = QStringLiteral("receipt"),
          .total = 1000,
          .paid = paid },
        // a receipt with a delay, and a credit invoice settled 30 days early, bear no interest
        { .document = QStringLiteral("Receipt"),
          .number = QStringLiteral("receipt5"),
          .total = 1000,
          .paid = paid,
          .delay = 5 },
        { .document = QStringLiteral("Credit invoice"),
          .number = QStringLiteral("credit"),
          .total = -1000,
          .paid = paid,
          .rest = 0.0,
          .delay = -30 },
        { .number = QStringLiteral("skipped"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .delay = 30,
          .interestCharged = 0.0 },
        { .number = QStringLiteral("charged"),
          .total = 1000,
          .paid = paid,
          .rest = 0.0,
          .delay = 30,
          .interestCharged = 6.67 },
    };
    for (const Head &h : excluded)
        addHead(h);

    struct Case
    {
        const char *threshold;
        QStringList listed;
    };
    // The threshold is compared with invoice 57's interest of 6.6667: 6.00 lets it through, 7.00
    // does not.
    const Case cases[] = {
        { "6.00", { QStringLiteral("57") } },
        { "7.00", {} },
        { "0", { QStringLiteral("57") } },
        { "-10", { QStringLiteral("57") } }, // early payments stay out
    };
    for (const Case &c : cases) {
        writeSetting(QStringLiteral("Threshold"), QString::fromLatin1(c.threshold));
        open();
        EXPECT_EQ(listed(), c.listed) << c.threshold;
        // Drops the windows, so the next case opens with its own threshold.
        windows.reset();
    }
}

TEST_F(FinanceTest, RowsFollowTheChargeAndTheRate)
{
    struct Case
    {
        const char *charge;
        const char *rate;
        QStringList rows;
    };
    // A charge of 0 drops the invoice charge row, and the rate appears in the row text as written
    // in the settings.
    const Case cases[] = {
        { "0",
          "8",
          { QStringLiteral(" |Finance charge for delayed payment||"),
            QStringLiteral("1|Invoice 57, 30 days at 8 %|1|6.6667") } },
        { "10",
          "8",
          { QStringLiteral(" |Finance charge for delayed payment||"),
            QStringLiteral("1|Invoice 57, 30 days at 8 %|1|6.6667"),
            QStringLiteral("2|Invoice charge|1|10.0000") } },
        { "0",
          "7.5",
          { QStringLiteral(" |Finance charge for delayed payment||"),
            QStringLiteral("1|Invoice 57, 30 days at 7.5 %|1|6.2500") } },
    };
    addLatePayment();
    for (const Case &c : cases) {
        writeSetting(QStringLiteral("InvoiceCharge"), QString::fromLatin1(c.charge));
        writeSetting(QStringLiteral("Interestrate"), QString::fromLatin1(c.rate));
        open();
        printWith([&](invoicing::TfmInvoice &) { EXPECT_EQ(editorRows(), c.rows) << c.charge; });
        windows.reset();
    }
    // closed without printing: nothing recorded, still listed
    EXPECT_EQ(charged(), QStringList { QStringLiteral("57|") });
}

// The charge is recorded for the finance invoice itself: still when the user went on to a new
// document after printing it, never for a copy of another document printed instead.
TEST_F(FinanceTest, ChargedOnlyWhenTheFinanceInvoiceItselfWasPrinted)
{
    addLatePayment(QStringLiteral("57"));
    addHead({ .number = QStringLiteral("40"),
              .invoiceDate = daysAgo(100),
              .due = daysAgo(70),
              .customer = QStringLiteral("Other Ltd"),
              .total = 99 });
    open();
    preview.print = true;

    // another stored document opened and printed as a copy, the finance invoice never printed
    printWith([this](invoicing::TfmInvoice &e) {
        runner.answer(false); // "Save the invoice?": the finance invoice is not kept
        // Replaces the editor's finder with code that selects stored invoice 40 and opens it,
        // standing in for the user's search.
        e.showFinder = [&e] {
            ASSERT_TRUE(e.dbIHead.locate(QStringLiteral("Invoice no"), QStringLiteral("40")));
            e.OpenInvoice();
        };
        e.btnOpenClick();
        e.btnPrintClick();
    });
    // Printing the other document leaves invoice 57 uncharged and still listed.
    EXPECT_EQ(charged().value(0), QStringLiteral("57|"));
    EXPECT_EQ(listed(), QStringList { QStringLiteral("57") });

    // printed, then New
    printWith([](invoicing::TfmInvoice &e) {
        e.btnPrintClick();
        // Choosing New after printing must not lose the charge; it is still recorded.
        e.btnNewInvoiceClick();
    });
    EXPECT_EQ(charged().value(0), QStringLiteral("57|6.67"));
    EXPECT_TRUE(listed().isEmpty());
}

// Invoice numbers need not be unique: Skip and the charge touch the selected head alone.
TEST_F(FinanceTest, SkipAndChargeMarkTheSelectedHeadOnly)
{
    const qint64 first = addLatePayment(QStringLiteral("57"), QStringLiteral("First Customer"));
    const qint64 second = addLatePayment(QStringLiteral("57"), QStringLiteral("Second Customer"));
    open();
    ASSERT_EQ(listed().size(), 2);

    // Declining the confirmation keeps both heads listed.
    runner.answer(false);
    finance().qInv.last();
    finance().btnSkip->click();
    EXPECT_EQ(listed().size(), 2);

    runner.answer(true);
    finance().qInv.last();
    // The selection follows the query's current row, here the second head.
    EXPECT_EQ(finance().SelectedID, second);
    finance().btnSkip->click();
    // Both Skip clicks asked: once declined, once accepted.
    EXPECT_EQ(runner.messageTexts(), QStringList(2, Remove));
    EXPECT_EQ(
        records(data::Tables::IHead, { QStringLiteral("ID"), QStringLiteral("Interest charged") }),
        QStringList({ QStringLiteral("%1|").arg(first), QStringLiteral("%1|0.00").arg(second) }));
    ASSERT_EQ(listed(), QStringList { QStringLiteral("57") });

    preview.print = true;
    printWith([](invoicing::TfmInvoice &e) {
        EXPECT_EQ(e.edCust->text(), QStringLiteral("First Customer"));
        e.btnPrintClick();
    });
    EXPECT_EQ(
        records(data::Tables::IHead, { QStringLiteral("ID"), QStringLiteral("Interest charged") })
            .mid(0, 2),
        QStringList(
            { QStringLiteral("%1|6.67").arg(first), QStringLiteral("%1|0.00").arg(second) }));
    EXPECT_TRUE(listed().isEmpty());

    // with an empty list Skip and Print do nothing
    finance().btnSkip->click();
    finance().btnPrint->click();
    // Still two messages, because with an empty list neither button asked anything.
    EXPECT_EQ(runner.messageTexts().size(), 2);
}

// A number or a row text longer than its field is cut to the field's size.
TEST_F(FinanceTest, LongTextsAreCutToTheirFields)
{
    const QString number = QStringLiteral("2026-0001234567"); // the field's 15 characters
    writeSetting(QStringLiteral("Interestrate"), QStringLiteral("12.34567890123"));
    addLatePayment(number);
    open();
    printWith([&](invoicing::TfmInvoice &e) {
        // The 15 characters already fill the field, so the '-F' suffix is cut off entirely.
        EXPECT_EQ(e.edInvNo->text(), (number + QStringLiteral("-F")).left(15));
        const QString text = editorRows().value(1).section(QLatin1Char('|'), 1, 1);
        // The row text is cut at 50 characters, which drops the end of the rate and the ' %' seen
        // in other rows.
        EXPECT_EQ(text.size(), 50);
        EXPECT_EQ(text, QStringLiteral("Invoice 2026-0001234567, 30 days at 12.34567890123"));
    });
}

TEST_F(FinanceTest, WindowAndItsHelp)
{
    addLatePayment();
    open();
    EXPECT_EQ(finance().windowTitle(), QStringLiteral("Orvalen - finance charging"));
    EXPECT_EQ(finance().helpContext(), 41);
    grab(finance(), QStringLiteral("finance"));
}
