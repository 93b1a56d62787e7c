/*
 * Tests of the customer invoices list and its printout. The list is opened from the customer
 * register's Show button, or built directly together with its TfmqrCustInv printout and given a
 * customer number and company name. Invoices are added to IHead as printed invoices. The list
 * shows the chosen customer's invoices by due date, and its Print hands one report to the preview.
 * The printed page is checked from the "Customer no." heading onward, or against golden files.
 */
#include "RegisterFixture.h"

#include "CustInvoices.h"
#include "CustReg.h"
#include "DbGrid.h"
#include "DisplayFormats.h"
#include "GoldenPages.h"
#include "UserFormats.h"
#include "qrCustInv.h"

#include <QAction>
#include <QPushButton>

#include <tuple>

namespace {

const QString IHead = QStringLiteral("IHead");

// The texts of a page from the first text at or below a height on, in drawing order.
QStringList textsFrom(const reports::Page &page, const QString &first)
{
    QStringList out;
    bool on = false;
    for (const reports::TextItem &t : page.texts()) {
        on = on || t.text == first;
        if (on)
            out << t.text;
    }
    return out;
}

} // namespace

class CustInvoicesTest : public RegisterTest
{
protected:
    // Each invoice is a printed Invoice dated 2027-01-01; only the number, customer, due date and
    // total vary.
    void addInvoice(const char *number, const char *customer, const char *due, const char *total)
    {
        add(IHead,
            { { "Document", "Invoice" },
              { "Invoice no", number },
              { "Invoice date", "2027-01-01" },
              { "Due", due },
              { "Customer no", customer },
              { "Total", total },
              { "Printed", "True" } });
    }
    QStringList listed(registers::TfmCustInvoices &list)
    {
        QStringList out;
        // Takes the first grid column, the invoice number, of each row.
        for (int row = 0; row < list.gdInvoices->gridModel().rowCount(); ++row)
            out << list.gdInvoices->gridModel().index(row, 0).data().toString();
        return out;
    }
};

TEST_F(CustInvoicesTest, TheRegistersInvoicesListTheCustomerAsShownByDueDateAndPrintThem)
{
    add(QStringLiteral("Customers"), { { "Cust. no", "7" }, { "Company", "Acme" } });
    addInvoice("A-1", "7", "2027-03-01", "100");
    addInvoice("A-2", "7", "2027-01-15", "250.5");
    addInvoice("B-1", "8", "2027-01-01", "99");
    addInvoice("A-3", "7", "2027-02-20", "-40");
    registers::TfmCustreg reg(context);
    reg.show();
    // The company name is changed in the register but not saved; the list still receives it as
    // CompanyName.
    type(reg.DBEdit2, QStringLiteral("Acme Renamed")); // not saved yet

    bool ran = false;
    // The callback runs when the register shows the list as a dialog. ran proves it ran, and it
    // returns the dialog's result after Back closes it.
    runner.expectDialog(QStringLiteral("TfmCustInvoices"), [&](QDialog &d) {
        ran = true;
        auto &list = static_cast<registers::TfmCustInvoices &>(d);
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Orvalen - customers invoices"));
        EXPECT_EQ(list.helpContext(), 39);
        EXPECT_EQ(list.CustomerNo, QStringLiteral("7"));
        EXPECT_EQ(list.CompanyName, QStringLiteral("Acme Renamed"));
        // Only customer 7's invoices are listed, by due date: A-2 (15 Jan), A-3 (20 Feb), A-1 (1
        // Mar). B-1 of customer 8 is left out, while A-3 with its negative total is kept.
        EXPECT_EQ(
            listed(list),
            (QStringList { QStringLiteral("A-2"), QStringLiteral("A-3"), QStringLiteral("A-1") }));
        QStringList titles;
        for (int c = 0; c < list.gdInvoices->gridModel().columnCount(); ++c)
            titles << list.gdInvoices->gridModel().headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles,
                  (QStringList { QStringLiteral("Invoice no"), QStringLiteral("Invoice date"),
                                 QStringLiteral("Total"), QStringLiteral("Due"),
                                 QStringLiteral("Paid"), QStringLiteral("Delay") }));
        EXPECT_EQ(list.gdInvoices->height(), list.height() * 2 / 3);

        // Print is made from the last row; afterwards the list stands on record 1 again.
        list.qInvoices.last();
        list.btnPrint->click();
        EXPECT_EQ(list.qInvoices.recNo(), 1); // the list afresh after the preview
        list.mnBack->trigger();
        return d.result();
    });
    reg.btnShow->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(messages(), QString());

    // One report with one page was shown in the preview.
    ASSERT_EQ(preview.shown.size(), 1);
    ASSERT_EQ(preview.shown[0].count(), 1);
    const auto date = [](int month, int day) {
        return reports::displayFormats().date(QDate(2027, month, day));
    };
    const QString issued = date(1, 1);
    const reports::Page &page = preview.shown[0].pages[0];
    EXPECT_NEAR(page.size.width(), 210, 0.01);
    EXPECT_NEAR(page.size.height(), 279.4, 0.01);
    // No invoice has a payment, so each row prints four texts: number, date, total and due date.
    EXPECT_EQ(textsFrom(page, QStringLiteral("Customer no.")),
              (QStringList { QStringLiteral("Customer no."), QStringLiteral("7"),
                             QStringLiteral("Company"), QStringLiteral("Acme Renamed"),
                             QStringLiteral("Invoice no"), QStringLiteral("Invoice date"),
                             QStringLiteral("Total"), QStringLiteral("Due"), QStringLiteral("Paid"),
                             QStringLiteral("Delay"),
                             // rows by due date; no payment: Paid and Delay print nothing
                             QStringLiteral("A-2"), issued, QStringLiteral("250.50"), date(1, 15),
                             QStringLiteral("A-3"), issued, QStringLiteral("-40.00"), date(2, 20),
                             QStringLiteral("A-1"), issued, QStringLiteral("100.00"), date(3, 1),
                             QStringLiteral("1") }));
    // Cancels the register's unsaved rename, so the test leaves no change in the customer table.
    reg.dbCustReg.cancel();
}

TEST_F(CustInvoicesTest, ACustomerWithoutInvoicesPrintsTheHeadingsOnly)
{
    // The only invoice belongs to customer 8, so customer 7's list is empty and the page holds the
    // headings alone.
    addInvoice("B-1", "8", "2027-01-01", "99");
    registers::TfmCustInvoices list(context);
    registers::TfmqrCustInv printout(context, list);
    list.CustomerNo = QStringLiteral("7");
    list.CompanyName = QStringLiteral("Acme");
    list.show();
    EXPECT_EQ(listed(list), QStringList());
    list.btnPrintClick();
    ASSERT_EQ(preview.shown.size(), 1);
    ASSERT_EQ(preview.shown[0].count(), 1);
    EXPECT_EQ(textsFrom(preview.shown[0].pages[0], QStringLiteral("Customer no.")),
              (QStringList { QStringLiteral("Customer no."), QStringLiteral("7"),
                             QStringLiteral("Company"), QStringLiteral("Acme"),
                             QStringLiteral("Invoice no"), QStringLiteral("Invoice date"),
                             QStringLiteral("Total"), QStringLiteral("Due"), QStringLiteral("Paid"),
                             QStringLiteral("Delay"), QStringLiteral("1") }));
}

// The printed list item by item, as reviewed in tests/golden/: a customer with a paid, a late
// and an open invoice over two pages' worth of rows, and a customer without invoices.
TEST_F(CustInvoicesTest, ThePrintedListMatchesItsGoldenFiles)
{
    // Fixed UK English formats and company name keep the printed texts the same on every machine;
    // today's date is replaced by <today> before the comparison.
    reports::setDisplayFormats(
        sys::userDisplayFormats(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    context.Company.Name = QStringLiteral("Orvalen Trading Ltd");
    add(IHead,
        { { "Document", "Invoice" },
          { "Invoice no", "1001" },
          { "Invoice date", "2027-01-05" },
          { "Due", "2027-02-04" },
          { "Customer no", "7" },
          { "Total", "1234.5" },
          { "Printed", "True" },
          { "Paid", "2027-02-10" },
          { "Rest", "0" },
          { "Delay", "6" } });
    add(IHead,
        { { "Document", "Credit invoice" },
          { "Invoice no", "1002" },
          { "Invoice date", "2027-01-06" },
          { "Due", "2027-01-06" },
          { "Customer no", "7" },
          { "Total", "-99.95" },
          { "Printed", "True" } });
    // 22 more invoices, numbered 1010 to 1031 and due on consecutive days from 1 March 2027, make
    // the rows run past one page.
    for (int i = 0; i < 22; ++i) {
        const QByteArray number = QByteArray::number(1010 + i);
        const QByteArray due = QDate(2027, 3, 1).addDays(i).toString(Qt::ISODate).toLatin1();
        add(IHead,
            { { "Document", "Invoice" },
              { "Invoice no", number.constData() },
              { "Invoice date", "2027-02-01" },
              { "Due", due.constData() },
              { "Customer no", "7" },
              { "Total", "10" },
              { "Printed", "True" } });
    }
    const golden::Replacements today
        = { { reports::displayFormats().date(QDate::currentDate()), QStringLiteral("<today>") } };

    registers::TfmCustInvoices list(context);
    registers::TfmqrCustInv printout(context, list);
    // One list and one printout serve both customers. FormActivate is called after show, and the
    // preview is cleared, so that each golden check sees only its own print.
    for (const auto &[number, name, file] :
         { std::tuple { "7", "Acme Ltd", "customer-invoices" },
           std::tuple { "8", "Nobody & Co", "customer-invoices-none" } }) {
        list.CustomerNo = str(number);
        list.CompanyName = str(name);
        list.show();
        list.FormActivate();
        preview.shown.clear();
        list.btnPrintClick();
        ASSERT_EQ(preview.shown.size(), 1);
        golden::expectMatchesGolden(preview.shown[0], str(file), today);
    }
}
