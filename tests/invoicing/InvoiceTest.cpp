/*
 * Drives the invoice editor window, TfmInvoice, through a test fixture and checks what it shows,
 * asks and stores across a document's life. The checks cover the controls at opening, address
 * filling by country, the questions asked on closing, automatic numbers, storing and reopening on
 * both backends, sales statistics, the print values, all-or-nothing saving, private working rows
 * and e-invoicing. InvoiceEditorTest adds two helpers on top of the fixture's window, records,
 * addRows and openStored. Answers are queued with runner.answer before the action that asks, and
 * preview.print decides whether the preview reports a real print. The Flags snapshot lets one
 * EXPECT_EQ compare all six state flags and print them readably on failure.
 */
#include "InvoiceFixture.h"
#include "PostgresServer.h"
#include "ServerOffice.h"

#include "Accessibility.h"
#include "Backends.h"
#include "DateText.h"
#include "DbGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Registers the PostgreSQL server as a global googletest environment at static initialisation, so
// it is set up before any test runs; googletest owns the object, and the pointer is kept only to
// make the call happen.
[[maybe_unused]] const auto *const serverEnvironment
    = ::testing::AddGlobalTestEnvironment(new PostgresServer);

// Texts of the two questions the editor asks; tests compare them, in order, with
// runner.messageTexts(), where closing asks Print before Save.
const QString Print = QStringLiteral("Print the invoice?");
const QString Save = QStringLiteral("Save the invoice?");
// IHead columns in the order records joins them with '|', so an empty invoice number shows as two
// bars in a row, as in "Invoice||Acme|13.00|False".
const QStringList HeadFields
    = { QStringLiteral("Document"), QStringLiteral("Invoice no"), QStringLiteral("Customer"),
        QStringLiteral("Total"), QStringLiteral("Printed") };

// Snapshot of the editor's six state flags; the defaulted == lets one EXPECT_EQ compare whole
// states.
struct Flags
{
    // The order here is the order of every brace-initialised Flags in the cases and of the values
    // flagsOf copies.
    bool printed, saved, opened, standard, wasPrinted, locked;
    bool operator==(const Flags &) const = default;
};

// Copies the flags out of w.state in field order, so later changes to the window do not alter an
// earlier snapshot.
Flags flagsOf(const invoicing::TfmInvoice &w)
{
    return { w.state.PrintedFlag,  w.state.SavedFlag,      w.state.OpenedFlag,
             w.state.StandardFlag, w.state.WasPrintedFlag, w.state.LockedFlag };
}

// Found by googletest through argument-dependent lookup, as it shares the anonymous namespace with
// Flags, so a failed comparison prints each flag by name instead of raw bytes.
void PrintTo(const Flags &f, std::ostream *os)
{
    *os << "printed " << f.printed << " saved " << f.saved << " opened " << f.opened << " standard "
        << f.standard << " wasPrinted " << f.wasPrinted << " locked " << f.locked;
}

} // namespace

// Test fixture for the editor; both helpers act on the fixture's window, which open() shows.
class InvoiceEditorTest : public InvoiceTest
{
protected:
    // A new document for a customer with rows, ready to print or save.
    void writeInvoice(const QString &customer,
                      const QList<RowValues> &rows,
                      const QString &kind = QStringLiteral("Invoice"))
    {
        // New first, so the head controls are unlocked and the rows start empty before anything is
        // typed.
        window->btnNewInvoiceClick();
        window->cbDocument->setCurrentText(kind);
        // Customer number 100 is what the statistics and e-invoicing tests register with
        // addCustomer, so their printed invoices are linked to that customer.
        window->edCustNo->setText(QStringLiteral("100"));
        window->edCust->setText(customer);
        addRows(rows);
        // Leaves the grid's first column as a user would, so the editor handles the rows just
        // entered before the caller prints or saves.
        window->gdInvoiceRowsColExit(0);
    }
    qint64 lastHeadId()
    {
        // Reads the ID column of every stored head and takes the last one listed; 0 when no head
        // is stored yet.
        const QStringList ids = records(QStringLiteral("IHead"), { QStringLiteral("ID") });
        return ids.isEmpty() ? 0 : ids.last().toLongLong();
    }
};

TEST_F(InvoiceEditorTest, WindowControlsAndCreation)
{
    // Company data and settings are set before open(), since the window reads them when it is
    // created.
    context.Company.Name = QStringLiteral("Orvalen Ltd");
    context.Company.Phone = QStringLiteral("555 123");
    writeSetting(shell::settings::TermsKey, QStringLiteral("30"));
    // The setting holds a literal backslash and n; the window turns it into a real line break in
    // the text box.
    writeSetting(shell::settings::FreeTextKey, QStringLiteral("Thank you\\nfor your order"));
    invoicing::TfmInvoice &w = open();
    EXPECT_EQ(w.formName(), QStringLiteral("TfmInvoice"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen"));
    EXPECT_EQ(w.size(), QSize(800, 570));
    EXPECT_EQ(w.helpContext(), 3);
    // Printed and saved start true, which is why closing right after opening asks no question.
    EXPECT_EQ(flagsOf(w), (Flags { true, true, false, false, false, false }));
    EXPECT_FALSE(w.edCustNo->isEnabled()); // locked until New
    EXPECT_FALSE(w.gdInvoiceRows->isEnabled());
    EXPECT_EQ(w.edInvDate->date(), QDate::currentDate());
    EXPECT_TRUE(w.edInvDate->calendarPopup());
    EXPECT_EQ(w.lbDays->text(), QStringLiteral("30"));
    EXPECT_EQ(w.mTotal->toPlainText(), QStringLiteral("Thank you\nfor your order"));
    EXPECT_EQ(w.lbCompanyName->text(), QStringLiteral("Orvalen Ltd"));
    EXPECT_TRUE(w.lbPhone->isVisibleTo(&w));
    EXPECT_FALSE(w.lbFax->isVisibleTo(&w));
    EXPECT_EQ(w.edCustNo->pos(), QPoint(520, 65));
    EXPECT_EQ(w.cbDocument->currentText(), QStringLiteral("Invoice"));
    // the buttons stand in one column, a gap before Add row and before Customers
    EXPECT_EQ(w.btnOpen->y() - w.btnNewInvoice->y(), w.btnNewInvoice->height());
    // Two button heights: one for the Abort button itself and one for the gap before Add row.
    EXPECT_EQ(w.btnAddRow->y() - w.btnAbort->y(), 2 * w.btnNewInvoice->height());
    EXPECT_EQ(w.btnCustomers->y() - w.btnDeleterow->y(), 2 * w.btnNewInvoice->height());
    // Only the first and last widths are checked, against grid columns 2 and 7.
    const QList<int> widths = { 285, 59, 75, 100 };
    EXPECT_EQ(w.gdInvoiceRows->columnWidth(2), widths[0]);
    EXPECT_EQ(w.gdInvoiceRows->columnWidth(7), widths[3]);
    EXPECT_TRUE(w.gdInvoiceRows->isColumnHidden(6));
    // New unlocks the head and rows, so the accessible names are checked with every control
    // enabled.
    w.btnNewInvoiceClick();
    expectAccessibleNames(&w);
}

TEST_F(InvoiceEditorTest, NewStartsAFreshDocument)
{
    writeSetting(shell::settings::TermsKey, QStringLiteral("14"));
    invoicing::TfmInvoice &w = open();
    // A due date 3 days after the invoice date, then leaving the field, recomputes the terms as 3
    // in context only; the stored setting stays 14.
    w.edDueDate->setDate(w.edInvDate->date().addDays(3));
    w.edDueDateExit();
    EXPECT_EQ(context.Terms, 3); // in memory only
    EXPECT_EQ(setting(shell::settings::TermsKey), QStringLiteral("14"));

    // New reads the terms from the setting again, so the due date becomes the invoice date plus 14
    // days.
    w.btnNewInvoiceClick();
    EXPECT_EQ(context.Terms, 14);
    EXPECT_EQ(w.edDueDate->date(), w.edInvDate->date().addDays(14));
    // An untouched new document is neither printed nor saved, so closing it asks both questions.
    EXPECT_EQ(flagsOf(w), (Flags { false, false, false, false, false, false }));
    EXPECT_TRUE(w.edCustNo->isEnabled());
    EXPECT_TRUE(w.edInvNo->text().isEmpty()); // no automatic numbers

    // Enter moves on through the head, and from Our reference into the rows
    activate();
    w.edCust->setFocus();
    // Return acts as Tab in the head: from the customer name it moves to the first address line.
    QTest::keyClick(w.edCust, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w.edCustAddressLine1));
    w.edOurReference->setFocus();
    QTest::keyClick(w.edOurReference, Qt::Key_Return);
    // Focus may rest on the grid or on an editor widget inside it, so either one passes.
    EXPECT_TRUE(w.gdInvoiceRows->hasFocus()
                || w.gdInvoiceRows->isAncestorOf(QApplication::focusWidget()));
    // Return in the last head field must not close the dialog.
    EXPECT_TRUE(w.isVisible());

    // the due date before the invoice date gives negative terms
    w.edDueDate->setDate(w.edInvDate->date().addDays(-2));
    w.edDueDateExit();
    EXPECT_EQ(w.lbDays->text(), QStringLiteral("-2"));
}

TEST_F(InvoiceEditorTest, ReceiptHidesTheDueDateAndIsStoredPaid)
{
    invoicing::TfmInvoice &w = open();
    writeInvoice(QStringLiteral("Cash customer"),
                 { { QStringLiteral("A"), 1, QStringLiteral("20") } }, QStringLiteral("Receipt"));
    // A receipt is paid at once, so the due date and the terms label are hidden.
    EXPECT_FALSE(w.edDueDate->isVisibleTo(&w));
    EXPECT_FALSE(w.lbTerms->isVisibleTo(&w));
    EXPECT_EQ(w.lbInvDate->text(), QStringLiteral("Date:"));
    w.edInvDate->setDate(QDate(2026, 3, 4));
    // Leaving the date field of a receipt copies the date into the hidden due date as well.
    w.edInvDateExit();
    EXPECT_EQ(w.edDueDate->date(), QDate(2026, 3, 4));
    // The preview reports a real print, so the head is stored as printed.
    preview.print = true;
    w.btnPrintClick();
    // The Paid column of the stored receipt carries the receipt's date.
    EXPECT_EQ(
        records(QStringLiteral("IHead"), { QStringLiteral("Document"), QStringLiteral("Paid") }),
        QStringList { QStringLiteral("Receipt|2026-03-04") });

    // Switching the kind back to Invoice shows the due date again and restores the invoice date
    // label.
    w.btnNewInvoiceClick();
    w.cbDocument->setCurrentText(QStringLiteral("Invoice"));
    EXPECT_TRUE(w.edDueDate->isVisibleTo(&w));
    EXPECT_EQ(w.lbInvDate->text(), QStringLiteral("Invoice date:"));
}

TEST_F(InvoiceEditorTest, CustomerNumberFillsTheAddressByCountry)
{
    // Fields in order: number, name, contact, two street lines, city, state and postcode; the
    // contact lands in Your reference.
    addCustomer({ QStringLiteral("0012"), QStringLiteral("Acme"), QStringLiteral("Ann Berg"),
                  QStringLiteral("1 Main St"), QStringLiteral("Unit 4"),
                  QStringLiteral("Springfield"), QStringLiteral("ST"), QStringLiteral("12345") });
    struct Case
    {
        QString country;
        QStringList lines;
        bool line3Shown;
    };
    const Case cases[] = {
        { QStringLiteral("US"),
          { QStringLiteral("1 Main St"), QStringLiteral("Springfield, ST 12345"),
            QStringLiteral("kept") },
          false },
        { QStringLiteral("UK"),
          { QStringLiteral("1 Main St"), QStringLiteral("Unit 4"),
            QStringLiteral("Springfield, ST 12345") },
          true },
        { QStringLiteral("AU"),
          { QStringLiteral("1 Main St"), QStringLiteral("Unit 4"),
            QStringLiteral("Springfield, ST 12345") },
          true },
        { QStringLiteral("NZ"),
          { QStringLiteral("1 Main St"), QStringLiteral("Unit 4"), QStringLiteral("Springfield") },
          true },
        { QStringLiteral("ZA"),
          { QStringLiteral("1 Main St"), QStringLiteral("Unit 4"),
            QStringLiteral("Springfield 12345") },
          true },
        { QStringLiteral("Other"),
          { QStringLiteral("1 Main St"), QStringLiteral("Unit 4"),
            QStringLiteral("12345 Springfield") },
          true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country.toStdString());
        // Each case opens the window anew, since the country code is read from context when the
        // window opens.
        context.CountryCode = c.country;
        invoicing::TfmInvoice &w = open();
        w.btnNewInvoiceClick();
        w.edCustAddressLine3->setText(QStringLiteral("kept"));
        w.edCustNo->setText(QStringLiteral("12")); // not a number: 0012 is another customer
        w.edCustNoExit();
        // An unknown customer number leaves the customer name empty rather than filling a partial
        // match.
        EXPECT_TRUE(w.edCust->text().isEmpty());
        w.edCustNo->setText(QStringLiteral("0012"));
        w.edCustNoExit();
        EXPECT_EQ(w.edCust->text(), QStringLiteral("Acme"));
        EXPECT_EQ(w.edYourReference->text(), QStringLiteral("Ann Berg"));
        EXPECT_EQ((QStringList { w.edCustAddressLine1->text(), w.edCustAddressLine2->text(),
                                 w.edCustAddressLine3->text() }),
                  c.lines);
        EXPECT_EQ(w.edCustAddressLine3->isVisibleTo(&w), c.line3Shown);
    }
}

TEST_F(InvoiceEditorTest, QuestionsAndFlagsThroughTheDocumentsLife)
{
    struct Case
    {
        const char *name;
        // The action run on a freshly opened window before its flags are checked.
        std::function<void(invoicing::TfmInvoice &)> act;
        Flags flags;
        QList<bool> answers; // to the questions on closing
        QStringList questions; // asked on closing
        // Growth of the IHead count over the case, measured against the count read just after
        // opening.
        int stored; // heads stored afterwards
    };
    const RowValues row { QStringLiteral("A"), 1, QStringLiteral("10") };
    const Case cases[] = {
        { "right after opening",
          [](auto &) {},
          { true, true, false, false, false, false },
          {},
          {},
          0 },
        { "a new untouched document",
          [](auto &w) { w.btnNewInvoiceClick(); },
          { false, false, false, false, false, false },
          { false, false },
          { Print, Save },
          0 },
        { "the preview closed without printing",
          [&](auto &w) {
              // The preview is closed without printing, so the document stays neither printed nor
              // saved; the head counted for this case is stored by the yes to Save on closing.
              writeInvoice(QStringLiteral("Acme"), { row });
              preview.print = false;
              w.btnPrintClick();
          },
          { false, false, false, false, false, false },
          { false, true },
          { Print, Save },
          1 },
        { "really printed",
          [&](auto &w) {
              // A real print stores the head and sets printed and saved, so closing asks nothing.
              writeInvoice(QStringLiteral("Acme"), { row });
              preview.print = true;
              w.btnPrintClick();
          },
          { true, true, false, false, false, false },
          {},
          {},
          1 },
        { "aborted",
          [&](auto &w) {
              // Abort throws the document away and sets the flags back to the opening state, so
              // nothing is asked or stored.
              writeInvoice(QStringLiteral("Acme"), { row });
              w.btnAbortClick();
          },
          { true, true, false, false, false, false },
          {},
          {},
          0 },
        { "open saved, the finder closed without a choice",
          [&](auto &w) {
              writeInvoice(QStringLiteral("Acme"), { row });
              // Open saved first asks whether to save the typed document; the no leaves it
              // unstored, and a finder closed without a choice leaves an empty editor.
              runner.answer(false); // save the invoice? no
              w.btnOpenClick();
              EXPECT_TRUE(w.edCust->text().isEmpty());
              EXPECT_EQ(w.dbTRow.recordCount(), 0);
          },
          { false, false, false, false, false, false },
          { false, false },
          { Print, Save },
          0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        invoicing::TfmInvoice &w = open();
        const int before = records(QStringLiteral("IHead"), { QStringLiteral("ID") }).size();
        c.act(w);
        EXPECT_EQ(flagsOf(w), c.flags);
        // Messages from the action are cleared so only the questions asked on closing are
        // compared.
        runner.messages.clear();
        // Answers are queued before close(), since the questions are answered in the order they
        // are asked.
        for (bool a : c.answers)
            runner.answer(a);
        close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(runner.messageTexts(), c.questions);
        // Every queued answer was used up, so no case asks fewer questions than it expects.
        EXPECT_TRUE(runner.finished());
        EXPECT_EQ(records(QStringLiteral("IHead"), { QStringLiteral("ID") }).size() - before,
                  c.stored);
        // Every ordinary close writes today's date as the last numbering date, even with automatic
        // numbers off.
        EXPECT_EQ(setting(shell::settings::LastDateKey),
                  sys::formatShortDate(QDate::currentDate()));
        EXPECT_EQ(w.dbTRow.recordCount(), 0); // emptied on closing
    }
}

TEST_F(InvoiceEditorTest, FinanceModeAbortClosesAndCloseAsksAndWritesNothing)
{
    invoicing::TfmInvoice &w = open();
    // Starts a finance document with 21 days of terms and the given number, rather than a number
    // from the counter.
    w.NewFinanceInvoice(21, QStringLiteral("20260101-F"));
    EXPECT_EQ(w.state.Mode, invoicing::EditorMode::Finance);
    EXPECT_EQ(w.edInvNo->text(), QStringLiteral("20260101-F"));
    EXPECT_EQ(w.edDueDate->date(), w.edInvDate->date().addDays(21));
    EXPECT_EQ(flagsOf(w), (Flags { false, false, false, false, false, false }));
    addRows({ { QStringLiteral("Interest"), 1, QStringLiteral("12.5") } });
    w.btnAbortClick();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(setting(shell::settings::LastDateKey), QStringLiteral("<none>"));

    // shown again for the next finance invoice, closed without a word, and closed in full
    w.show();
    w.NewFinanceInvoice(21, QStringLiteral("20260102-F"));
    addRows({ { QStringLiteral("Interest"), 1, QStringLiteral("8") } });
    // Closing in finance mode asks nothing, empties the rows and the number, and writes no
    // counter.
    close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(w.dbTRow.recordCount(), 0);
    EXPECT_TRUE(w.edInvNo->text().isEmpty());
    EXPECT_EQ(setting(shell::settings::LastNoKey), QStringLiteral("<none>"));
}

TEST_F(InvoiceEditorTest, AutomaticNumbersCountPerDay)
{
    const QDate today = QDate::currentDate();
    struct Case
    {
        const char *name;
        QLocale locale;
        QString digits; // today in the locale's short date, without separators
        QDate lastDate;
        QString lastNo;
        QStringList numbers; // handed out by three New
    };
    // Month and day without leading zeros, as in a US short date with the slashes removed; 3 March
    // 2026 gives "332026", and the ISO form gives "20260303".
    const QString us = today.toString(QStringLiteral("Mdyyyy"));
    const QString iso = today.toString(QStringLiteral("yyyyMMdd"));
    // A last date before today restarts the count at 1 whatever the last number; the same day
    // carries on from 7 to 8, 9 and 10; a Swedish short date keeps its digits but not its dashes.
    const Case cases[] = {
        { "a new day counts from 1",
          QLocale(QLocale::English, QLocale::UnitedStates),
          us,
          today.addDays(-1),
          QStringLiteral("7"),
          { us + QStringLiteral("1"), us + QStringLiteral("2"), us + QStringLiteral("3") } },
        { "the same day counts on",
          QLocale(QLocale::English, QLocale::UnitedStates),
          us,
          today,
          QStringLiteral("7"),
          { us + QStringLiteral("8"), us + QStringLiteral("9"), us + QStringLiteral("10") } },
        { "dashes go too",
          QLocale(QLocale::Swedish, QLocale::Sweden),
          iso,
          today.addDays(-3),
          QStringLiteral("2"),
          { iso + QStringLiteral("1"), iso + QStringLiteral("2"), iso + QStringLiteral("3") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are written before open(), since the window reads the counter state when it
        // opens.
        writeSetting(shell::settings::AutonumKey, QStringLiteral("1"));
        writeSetting(shell::settings::LastDateKey, sys::formatShortDate(c.lastDate));
        writeSetting(shell::settings::LastNoKey, c.lastNo);
        invoicing::TfmInvoice &w = open();
        // The locale is set on the window, and New formats the date part of the number with it.
        w.setLocale(c.locale);
        QStringList numbers;
        for (int i = 0; i < 3; ++i) {
            w.btnNewInvoiceClick();
            numbers << w.edInvNo->text();
            // Abort does not give a number back: the next New still counts on.
            w.btnAbortClick();
        }
        EXPECT_EQ(numbers, c.numbers);
        close();
        // The stored counter is only the count, the number with the date digits cut off; in the
        // same-day case "10".
        EXPECT_EQ(setting(shell::settings::LastNoKey), c.numbers.last().mid(c.digits.size()));
        EXPECT_EQ(setting(shell::settings::LastDateKey), sys::formatShortDate(today));
    }
}

// The editor's main paths, on a data folder and on the same data moved to a database server.
using InvoiceEditorOnBothTest = OnBothBackends<InvoiceEditorTest>;

// Runs every TEST_P of this suite once per backend from bothBackends(), with backendName naming
// each run.
INSTANTIATE_TEST_SUITE_P(Backends, InvoiceEditorOnBothTest, bothBackends(), backendName);

TEST_P(InvoiceEditorOnBothTest, StoringAndReopening)
{
    writeSetting(shell::settings::TermsKey, QStringLiteral("10"));
    writeSetting(shell::settings::AutonumKey, QStringLiteral("1"));
    invoicing::TfmInvoice &w = open();
    writeInvoice(QStringLiteral("Acme"),
                 { { QStringLiteral("Bolts"), 2, QStringLiteral("5") },
                   { QStringLiteral("Nuts"), 1, QStringLiteral("3") },
                   { QString(), 0, QString() } });
    w.edInvDate->setDate(QDate(2026, 1, 5));
    // The number New handed out; reopening the stored head later must hand out a different one.
    const QString firstNumber = w.edInvNo->text();

    // saved without printing: no number, not printed; the empty last row dropped
    runner.answer(true);
    w.btnNewInvoiceClick();
    EXPECT_EQ(runner.messageTexts(), QStringList { Save });
    const qint64 id = lastHeadId();
    EXPECT_EQ(records(QStringLiteral("IHead"), HeadFields),
              QStringList { QStringLiteral("Invoice||Acme|13.00|False") });
    EXPECT_EQ(
        records(QStringLiteral("IRow"),
                { QStringLiteral("ID"), QStringLiteral("Description"), QStringLiteral("Sum") }),
        (QStringList { QStringLiteral("%1|Bolts|10.00").arg(id),
                       QStringLiteral("%1|Nuts|3.00").arg(id) }));

    // reopened: dated today, due after the terms, a new number, rows recomputed
    runner.answer(false); // the new, empty document is not saved
    // Opening the stored head first asks whether to save the empty new document, answered no
    // above.
    openStored(id);
    // Only opened is set: the head is neither printed nor locked, so its fields stay editable.
    EXPECT_EQ(flagsOf(w), (Flags { false, false, true, false, false, false }));
    EXPECT_EQ(w.edInvDate->date(), QDate::currentDate());
    EXPECT_EQ(w.edDueDate->date(), QDate::currentDate().addDays(10));
    EXPECT_FALSE(w.edInvNo->text().isEmpty());
    EXPECT_NE(w.edInvNo->text(), firstNumber);
    EXPECT_EQ(w.edCust->text(), QStringLiteral("Acme"));
    EXPECT_EQ(w.dbTRow.recordCount(), 2);
    // 13.00 held as a scaled currency value; 130000 matches 13.00 at four decimal places.
    EXPECT_EQ(w.InvoiceTotal, db::Currency::fromScaled(130000));
    EXPECT_TRUE(w.edCust->isEnabled());

    // printed: the same head updated in place, its rows replaced
    w.dbTRow.last();
    w.dbTRow.deleteRecord();
    preview.print = true;
    w.btnPrintClick();
    // The number is taken from the values handed to the print layout, as the automatic number is
    // only known at printing.
    const QString number = filled.last().invoiceNo;
    EXPECT_EQ(records(QStringLiteral("IHead"), HeadFields),
              QStringList { QStringLiteral("Invoice|%1|Acme|10.00|True").arg(number) });
    EXPECT_EQ(
        records(QStringLiteral("IRow"), { QStringLiteral("ID"), QStringLiteral("Description") }),
        QStringList { QStringLiteral("%1|Bolts").arg(id) });
    EXPECT_FALSE(w.edCust->isEnabled()); // emptied and locked after a print
    EXPECT_EQ(w.dbTRow.recordCount(), 0);

    // a printed invoice opens locked with its own dates and number; printing makes a copy only
    openStored(id);
    // A printed head opens as opened, was printed and locked, so its fields cannot be changed.
    EXPECT_EQ(flagsOf(w), (Flags { false, false, true, false, true, true }));
    EXPECT_EQ(w.edInvNo->text(), number);
    EXPECT_FALSE(w.edCust->isEnabled());
    EXPECT_EQ(w.edInvDate->date(), QDate::currentDate());
    // Printing a locked, printed invoice again adds no head.
    w.btnPrintClick();
    EXPECT_EQ(records(QStringLiteral("IHead"), { QStringLiteral("ID") }).size(), 1);
    runner.messages.clear();
    // A printed invoice, even reopened, is closed with no question.
    close();
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(InvoiceEditorTest, AStandardInvoiceUsedForARealCustomerBecomesANewOne)
{
    invoicing::TfmInvoice &w = open();
    // The customer name marks this head as a standard invoice when it is opened again.
    writeInvoice(QStringLiteral("Standard monthly service"),
                 { { QStringLiteral("Service"), 1, QStringLiteral("99") } });
    runner.answer(true);
    w.btnNewInvoiceClick();
    const qint64 model = lastHeadId();

    runner.answer(false); // the new, empty document is not saved
    openStored(model);
    // Opened again, the head is a standard invoice and unlocked, so a real customer can be typed
    // in.
    EXPECT_TRUE(w.state.StandardFlag);
    EXPECT_FALSE(w.state.LockedFlag);
    w.edCust->setText(QStringLiteral("Acme"));
    preview.print = true;
    w.btnPrintClick();
    // Printing for a real customer stores a new printed head; the model stays unprinted for the
    // next use.
    EXPECT_EQ(
        records(QStringLiteral("IHead"), { QStringLiteral("Customer"), QStringLiteral("Printed") }),
        (QStringList { QStringLiteral("Standard monthly service|False"),
                       QStringLiteral("Acme|True") }));
    // Two rows in all: the model's own and the copy under the new head.
    EXPECT_EQ(records(QStringLiteral("IRow"), { QStringLiteral("Description") }).size(), 2);

    // after a standard invoice was opened, closing asks nothing and writes no counter
    openStored(model);
    runner.messages.clear();
    close();
    EXPECT_TRUE(runner.messages.isEmpty());
    EXPECT_EQ(setting(shell::settings::LastDateKey), QStringLiteral("<none>"));
}

TEST_P(InvoiceEditorOnBothTest, StatisticsCountAtTheFirstPrintOnly)
{
    // Customer 100 is the number writeInvoice types, so the printed invoice counts toward this
    // customer.
    addCustomer({ QStringLiteral("100"), QStringLiteral("Acme") });
    addProduct(QStringLiteral("B-7"));
    invoicing::TfmInvoice &w = open();
    const QStringList customer
        = { QStringLiteral("Periods sales"), QStringLiteral("Last invoice") };
    const QStringList product = { QStringLiteral("Code"), QStringLiteral("Periods sales"),
                                  QStringLiteral("Last invoice") };

    // Bolts 4 × 5 = 20, free text 1, VAT 25 percent of 21 = 5.25; only Bolts carries product code
    // B-7.
    writeInvoice(QStringLiteral("Acme"),
                 { { QStringLiteral("Bolts"), 4, QStringLiteral("5"), QStringLiteral("B-7") },
                   { QStringLiteral("Free text"), 1, QStringLiteral("1") },
                   { QStringLiteral("VAT"), 25, {}, QStringLiteral("Tax"), QStringLiteral("%") } });
    w.edInvDate->setDate(QDate(2026, 2, 1));
    preview.print = true;
    w.btnPrintClick();
    // The customer's sales grow by the whole total, 20 + 1 + 5.25 = 26.25, dated with the invoice
    // date.
    EXPECT_EQ(records(QStringLiteral("Customers"), customer),
              QStringList { QStringLiteral("26.25|2026-02-01") });
    // The product's sales grow by its row sum alone, 20.00.
    EXPECT_EQ(records(QStringLiteral("Products"), product),
              QStringList { QStringLiteral("B-7|20.00|2026-02-01") });

    // a credit invoice lowers the customer's sales; the product's row sum is added as it stands
    writeInvoice(QStringLiteral("Acme"),
                 { { QStringLiteral("Bolts"), 1, QStringLiteral("5"), QStringLiteral("B-7") } },
                 QStringLiteral("Credit invoice"));
    w.edInvDate->setDate(QDate(2026, 2, 3));
    // preview.print is still true from the first print, so this one really prints too.
    w.btnPrintClick();
    // The credit invoice's total is stored as -5.00, lowering the customer's sales from 26.25 to
    // 21.25.
    EXPECT_EQ(records(QStringLiteral("Customers"), customer),
              QStringList { QStringLiteral("21.25|2026-02-03") });
    // The product's row sum of 5 is added unsigned, raising its sales from 20.00 to 25.00.
    EXPECT_EQ(records(QStringLiteral("Products"), product),
              QStringList { QStringLiteral("B-7|25.00|2026-02-03") });
    EXPECT_EQ(records(QStringLiteral("IHead"), { QStringLiteral("Total") }),
              (QStringList { QStringLiteral("26.25"), QStringLiteral("-5.00") }));

    // a copy of a printed invoice counts nothing
    openStored(lastHeadId());
    w.btnPrintClick();
    EXPECT_EQ(records(QStringLiteral("Customers"), customer),
              QStringList { QStringLiteral("21.25|2026-02-03") });
    EXPECT_EQ(records(QStringLiteral("Products"), product),
              QStringList { QStringLiteral("B-7|25.00|2026-02-03") });
}

TEST_F(InvoiceEditorTest, PrintFillsTheLayoutFromTheEditor)
{
    // The setting holds literal backslash sequences; the print values get them split into two
    // lines.
    writeSetting(shell::settings::FreeTextKey, QStringLiteral("Line one\\r\\nLine two"));
    invoicing::TfmInvoice &w = open();
    writeInvoice(QStringLiteral("Acme"), { { QStringLiteral("Bolts"), 2, QStringLiteral("5") } });
    w.edInvNo->setText(QStringLiteral("A-17"));
    w.edCustAddressLine3->setText(QStringLiteral("London"));
    w.edInvDate->setDate(QDate(2026, 5, 1));
    w.edDueDate->setDate(QDate(2026, 5, 31));
    // The preview is shown but not printed, so the values can be checked while the document stays
    // intact.
    preview.print = false;
    w.btnPrintClick();
    // Exactly one set of print values was filled for the layout; the rest of the checks need it.
    ASSERT_EQ(filled.size(), 1);
    const invoicing::InvoicePrintValues &v = filled[0];
    EXPECT_EQ(v.documentKind, QStringLiteral("Invoice"));
    EXPECT_EQ(v.invoiceNo, QStringLiteral("A-17"));
    EXPECT_EQ(v.customer, QStringLiteral("Acme"));
    EXPECT_EQ(v.addressLine3, QStringLiteral("London"));
    // Terms are the days from invoice date to due date: 31 May minus 1 May is 30.
    EXPECT_EQ(v.terms, 30);
    // The layout gets the total exactly as the total field shows it.
    EXPECT_EQ(v.totalText, w.edTotal->text());
    EXPECT_EQ(v.freeText, (QStringList { QStringLiteral("Line one"), QStringLiteral("Line two") }));
    EXPECT_EQ(preview.shown, 1);
    EXPECT_EQ(w.dbTRow.recordCount(), 1); // nothing printed, nothing emptied
}

// Changes to an opened, unprinted invoice are never lost without a question.
TEST_F(InvoiceEditorTest, AnOpenedInvoiceChangedAndClosedAsksToSave)
{
    // Stores the head the cases reopen; the yes answers the Save question that New asks.
    invoicing::TfmInvoice &w = open();
    writeInvoice(QStringLiteral("Acme"), { { QStringLiteral("Bolts"), 2, QStringLiteral("5") } });
    runner.answer(true);
    w.btnNewInvoiceClick();
    const qint64 id = lastHeadId();

    struct Case
    {
        const char *name;
        std::function<void()> change;
        QStringList questions;
        QString stored;
    };
    // The cases run in order on the same stored head, so the row case starts from "Acme Ltd"
    // stored by the case before and its 3 × 5 gives 15.00.
    const Case cases[] = {
        { "unchanged: nothing to save", [] {}, { Print }, QStringLiteral("Acme|10.00") },
        { "the customer typed over",
          [&] {
              window->edCust->setFocus();
              window->edCust->selectAll();
              // Typed by key clicks, so the change reaches the editor through its edit signals as
              // a user's would.
              QTest::keyClicks(window->edCust, QStringLiteral("Acme Ltd"));
          },
          { Print, Save },
          QStringLiteral("Acme Ltd|10.00") },
        { "a row changed",
          [&] {
              window->dbTRow.first();
              window->dbTRow.edit();
              // Quantity 3 at price 5 makes the row sum 15; leaving the quantity column lets the
              // editor register the change.
              window->dbTRow.fieldByName(QStringLiteral("Qty")).setAsFloat(3);
              window->gdInvoiceRowsColExit(3);
          },
          { Print, Save },
          QStringLiteral("Acme Ltd|15.00") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        invoicing::TfmInvoice &again = open();
        openStored(id);
        c.change();
        runner.messages.clear();
        // Print is always asked for an unprinted invoice; a yes for Save is queued only when Save
        // is expected.
        runner.answer(false); // not printed
        if (c.questions.size() > 1)
            runner.answer(true); // saved
        close();
        EXPECT_FALSE(again.isVisible());
        EXPECT_EQ(runner.messageTexts(), c.questions);
        EXPECT_EQ(records(QStringLiteral("IHead"),
                          { QStringLiteral("Customer"), QStringLiteral("Total") }),
                  QStringList { c.stored });
    }
}

// Storing is all or nothing: a failure while the rows are written leaves the old invoice whole.
TEST_F(InvoiceEditorTest, AFailingRowWriteLeavesTheStoredInvoiceWhole)
{
    invoicing::TfmInvoice &w = open();
    // The stored invoice these checks guard: Acme, 2 × 5 + 1 × 3 = 13.00.
    writeInvoice(QStringLiteral("Acme"),
                 { { QStringLiteral("Bolts"), 2, QStringLiteral("5") },
                   { QStringLiteral("Nuts"), 1, QStringLiteral("3") } });
    runner.answer(true);
    w.btnNewInvoiceClick();
    const qint64 id = lastHeadId();
    const QStringList before = records(QStringLiteral("IRow"), { QStringLiteral("Description") });

    runner.answer(false); // the new, empty document is not saved
    openStored(id);
    w.edCust->setText(QStringLiteral("Changed Ltd"));
    // One more row of 1 brings the editor's total to 14.00, held only in the editor until saved.
    addRows({ { QStringLiteral("Washers"), 1, QStringLiteral("1") } });
    w.gdInvoiceRowsColExit(0);

    // someone else is writing to the stored rows and does not let go
    db::Session other(QStringLiteral("sOther"));
    other.addPassword(context.passwords.iRow);
    // One retry, so waiting on the held lock ends quickly rather than stalling the test.
    other.setLockRetryCount(1);
    db::Table rows(other);
    rows.setDatabaseName(context.DataFolder);
    rows.setTableName(QStringLiteral("IRow"));
    rows.open();
    other.startTransaction();
    rows.append();
    rows.fieldByName(QStringLiteral("ID")).setAsInteger(999);
    rows.post();
    // The editor's session also retries once, so SaveInvoice gives up fast and throws.
    w.store->session().setLockRetryCount(1);

    EXPECT_THROW(w.SaveInvoice(), std::exception);
    // A failed save leaves SavedFlag false, so the changes are still asked about on closing.
    EXPECT_FALSE(w.state.SavedFlag);
    // Rollback drops row 999 and releases the lock before the stored data is read.
    other.rollback();
    rows.close();

    // Head and rows are unchanged: the head update was undone together with the failed row write.
    EXPECT_EQ(
        records(QStringLiteral("IHead"), { QStringLiteral("Customer"), QStringLiteral("Total") }),
        QStringList { QStringLiteral("Acme|13.00") });
    EXPECT_EQ(records(QStringLiteral("IRow"), { QStringLiteral("Description") }), before);

    // nothing was lost in the editor: storing again works
    w.SaveInvoice();
    EXPECT_EQ(
        records(QStringLiteral("IHead"), { QStringLiteral("Customer"), QStringLiteral("Total") }),
        QStringList { QStringLiteral("Changed Ltd|14.00") });
    EXPECT_EQ(records(QStringLiteral("IRow"), { QStringLiteral("Description") }),
              (QStringList { QStringLiteral("Bolts"), QStringLiteral("Nuts"),
                             QStringLiteral("Washers") }));
}

// A number handed out after a standard invoice was opened is never handed out again.
TEST_F(InvoiceEditorTest, NumbersAfterAStandardInvoiceAreNotRepeated)
{
    writeSetting(shell::settings::AutonumKey, QStringLiteral("1"));
    invoicing::TfmInvoice &first = open();
    // The model is saved unnumbered; with no print, closing then asks only Print.
    writeInvoice(QStringLiteral("STANDARD model"),
                 { { QStringLiteral("Service"), 1, QStringLiteral("99") } });
    first.SaveInvoice();
    const qint64 model = lastHeadId();
    runner.answer(false); // print? no
    close();

    invoicing::TfmInvoice &second = open();
    openStored(model); // unnumbered: it gets the next number
    second.edCust->setText(QStringLiteral("Acme"));
    preview.print = true;
    // Printing the standard model for a real customer hands out a number and stores a new printed
    // head.
    second.btnPrintClick();
    close();

    invoicing::TfmInvoice &third = open();
    third.btnNewInvoiceClick();
    // The third argument filters the heads to printed ones; value(0) gives an empty string when
    // none is found.
    const QString printed = records(QStringLiteral("IHead"), { QStringLiteral("Invoice no") },
                                    QStringLiteral("Printed = True"))
                                .value(0);
    EXPECT_FALSE(printed.isEmpty());
    EXPECT_NE(third.edInvNo->text(), printed);
    // Numbers go out in order: the first New, the printed copy, then this New, so its count ends
    // in 3.
    EXPECT_TRUE(third.edInvNo->text().endsWith(QLatin1Char('3')))
        << third.edInvNo->text().toStdString();
}

// Open saved does not throw away a document nobody saved.
TEST_F(InvoiceEditorTest, OpenSavedAsksToSaveFirst)
{
    invoicing::TfmInvoice &w = open();
    writeInvoice(QStringLiteral("Acme"), { { QStringLiteral("Bolts"), 2, QStringLiteral("5") } });
    // Open saved asks Save for the typed document; the yes stores it before the finder opens.
    runner.answer(true);
    w.btnOpenClick();
    EXPECT_EQ(runner.messageTexts(), QStringList { Save });
    EXPECT_EQ(
        records(QStringLiteral("IHead"), { QStringLiteral("Customer"), QStringLiteral("Total") }),
        QStringList { QStringLiteral("Acme|10.00") });

    // a saved document, or one opened and left as it was, is not asked for
    runner.messages.clear();
    // A document that was just saved, or one opened and left as it was, is replaced with no
    // question.
    w.btnOpenClick();
    openStored(lastHeadId());
    w.btnOpenClick();
    EXPECT_TRUE(runner.messages.isEmpty());
}

// The working rows belong to this running copy: another copy's rows in the data folder's TRow
// are never touched.
TEST_F(InvoiceEditorTest, WorkingRowsArePrivateToTheRunningCopy)
{
    // A table in the default session writes straight into the data folder's TRow, as another
    // running copy would.
    db::Table shared;
    shared.setDatabaseName(context.DataFolder);
    shared.setTableName(QStringLiteral("TRow"));
    shared.open();
    shared.append();
    shared.fieldByName(QStringLiteral("Description"))
        .setAsString(QStringLiteral("Another copy's row"));
    shared.post();

    invoicing::TfmInvoice &w = open();
    w.btnNewInvoiceClick();
    addRows({ { QStringLiteral("Mine"), 1, QStringLiteral("1") } });
    // The editor sees only its own working row, not the one written from outside.
    EXPECT_EQ(w.dbTRow.recordCount(), 1);
    // Abort empties the editor's working rows but leaves the outside row in TRow as it was.
    w.btnAbortClick();
    shared.refresh();
    EXPECT_EQ(shared.recordCount(), 1);
    shared.first();
    EXPECT_EQ(shared.fieldByName(QStringLiteral("Description")).asString(),
              QStringLiteral("Another copy's row"));
}

// With e-invoicing on, Print first names the data the electronic invoice lacks and where to enter
// it; No prints nothing, Yes prints the paper invoice alone. With the data there, the printed
// report carries the electronic invoice to the PDF printer.
TEST_F(InvoiceEditorTest, WithEInvoicingOnPrintNamesMissingDataOrCarriesTheEInvoice)
{
    writeSetting(shell::settings::EInvoiceKey, QStringLiteral("1"));
    // Customer 100 with street and city but, as yet, no e-invoice country code.
    addCustomer({ QStringLiteral("100"), QStringLiteral("Acme"), QString(),
                  QStringLiteral("1 Main St"), QString(), QStringLiteral("Leeds") });
    invoicing::TfmInvoice &w = open();
    const auto write = [&] {
        writeInvoice(
            QStringLiteral("Acme"),
            { { QStringLiteral("Work"), 2, QStringLiteral("50"), QStringLiteral("W"),
                QStringLiteral("h") },
              { QStringLiteral("VAT"), 20, {}, QStringLiteral("Tax"), QStringLiteral("%") } });
        // A fixed invoice number, since automatic numbers are off here.
        w.edInvNo->setText(QStringLiteral("1001"));
    };
    write();
    // No to printing without the electronic invoice: nothing is printed and no preview is shown.
    runner.answer(false);
    w.btnPrintClick();
    EXPECT_EQ(preview.shown, 0);
    // The question lists each lacking item with where to enter it, then asks whether to print the
    // paper invoice alone.
    EXPECT_EQ(runner.messageTexts(),
              QStringList { QStringLiteral(
                  "The electronic invoice cannot be made. It lacks:\n"
                  "- the company's name (Company data)\n"
                  "- the company's country code, two letters (Company data, E-invoice)\n"
                  "- the currency of the invoices, three letters (Company data, E-invoice)\n"
                  "- the company's VAT identifier (Company data, E-invoice)\n"
                  "- the customer's country code, two letters (Customers, E-invoice)\n\n"
                  "Print the invoice without the electronic invoice?") });
    // Yes prints the paper invoice alone: the preview is shown without the electronic invoice
    // attached.
    runner.answer(true);
    w.btnPrintClick();
    EXPECT_EQ(preview.shown, 1);
    EXPECT_FALSE(preview.carriedPdfAddition);

    {
        // The company file and the customer's e-invoice row are written in a block, so the session
        // and table close before the next print reads them.
        shell::SettingsFile company(
            QDir(context.DataFolder).filePath(shell::settings::CompanyFileName));
        company.writeString(shell::settings::CompanySection, shell::settings::CompanyNameKey,
                            QStringLiteral("Orvalen Ltd"));
        company.writeString(shell::settings::EInvoiceSection, shell::settings::EInvoiceCountryKey,
                            QStringLiteral("GB"));
        company.writeString(shell::settings::EInvoiceSection, shell::settings::EInvoiceVatIdKey,
                            QStringLiteral("GB123456789"));
        company.save();
        db::Session session(QStringLiteral("sTestEInvoice"));
        session.addPassword(context.passwords.customers);
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(QStringLiteral("CustomerEInvoice"));
        t.open();
        t.append();
        // Links the e-invoice country code to customer 100, the number the invoice was written
        // for.
        t.fieldByName(QStringLiteral("Cust. no")).setAsString(QStringLiteral("100"));
        t.fieldByName(QStringLiteral("Country code")).setAsString(QStringLiteral("GB"));
        t.post();
    }
    runner.messages.clear();
    // With every item present, Print asks nothing and the report carries the electronic invoice to
    // the PDF printer.
    w.btnPrintClick();
    EXPECT_EQ(preview.shown, 2);
    EXPECT_TRUE(preview.carriedPdfAddition);
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
}
