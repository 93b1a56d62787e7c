/*
 * Tests of the customer register window: automatic customer numbers kept in the settings file, the
 * refusal and emptying of a wrong number, when Back closes, the statistics reset, the address rows
 * laid out by country, sorting, searching the grid by typing, deleting, and the e-invoice data.
 * The fixture opens the window, closes it through Back and reports whether it hid. autoNumbers
 * turns automatic numbering on from a given last number, current reads a field of the dataset, and
 * editFor finds the DbEdit bound to a field.
 */
#include "RegisterFixture.h"

#include "ChildProcesses.h"
#include "Country.h"
#include "CustReg.h"
#include "CustomerNumbers.h"
#include "DbGrid.h"
#include "DisplayFormats.h"
#include "Invoice.h"
#include "WindowPicture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

const QString Customers = QStringLiteral("Customers");
const QStringList NumberAndCompany = { QStringLiteral("Cust. no"), QStringLiteral("Company") };

} // namespace

class CustRegTest : public RegisterTest
{
protected:
    ~CustRegTest() override { window.reset(); }

    registers::TfmCustreg &open()
    {
        window = std::make_unique<registers::TfmCustreg>(context);
        window->show();
        return *window;
    }
    // Back, as the user closes the window; true when it closed.
    bool close()
    {
        window->mnBack->trigger();
        return !window->isVisible();
    }
    void autoNumbers(int last)
    {
        // With automatic numbers on, New hands out LastCustNo + 1 and writes it back: last 41
        // gives 42.
        writeSetting(shell::settings::AutoCustKey, QStringLiteral("1"));
        writeSetting(shell::settings::LastCustNoKey, QString::number(last));
    }
    QString current(const char *field)
    {
        return window->dbCustReg.fieldByName(str(field)).asString();
    }
    // Searches the window's DbEdits by field name; if there is none, it records a failure and
    // returns nullptr.
    ui::DbEdit *editFor(const char *field) const
    {
        for (ui::DbEdit *e : window->findChildren<ui::DbEdit *>())
            if (e->fieldName() == str(field))
                return e;
        ADD_FAILURE() << "no edit for " << field;
        return nullptr;
    }

    std::unique_ptr<registers::TfmCustreg> window;
};

TEST_F(CustRegTest, NewHandsOutTheNextNumberAndAnAbandonedOneGoesBack)
{
    // New writes 42 to the settings at once. Back with nothing typed hands it back, so both the
    // setting and context.LastCustNo return to 41.
    autoNumbers(41);
    registers::TfmCustreg &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvalen - customers"));
    EXPECT_EQ(w.helpContext(), 9);
    w.btnNew->click();
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("42"));
    // taken at once, so no other copy of the program hands it out meanwhile
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("42"));
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList());
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("41"));
    EXPECT_EQ(context.LastCustNo, 41);
    EXPECT_EQ(messages(), QString());

    // a customer typed after New keeps its number
    open();
    window->btnNew->click();
    type(window->DBEdit2, QStringLiteral("Acme"));
    // The second New saves Acme as 42 and hands out 43. Back then abandons 43, so the setting goes
    // back to 42.
    window->btnNew->click();
    EXPECT_EQ(window->DBEdit1->text(), QStringLiteral("43"));
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList { QStringLiteral("42|Acme") });
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("42"));
}

TEST_F(CustRegTest, ClosingNeverGivesBackANumberThatNewDidNotJustHandOut)
{
    // An empty register, a blank stored customer, and a number another copy handed out since
    // this window's New: none of them lowers the counter.
    autoNumbers(41);
    // The comma operator opens and then closes within one check.
    EXPECT_TRUE((open(), close()));
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("41"));
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList());

    // A stored 41 with only a city is dropped on closing, but the counter stays at 41, because New
    // did not hand out that number.
    add(Customers, { { "Cust. no", "41" }, { "City", "Leeds" } });
    EXPECT_TRUE((open(), close()));
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList()); // no company, no reference
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("41"));

    open();
    window->btnNew->click();
    EXPECT_EQ(window->DBEdit1->text(), QStringLiteral("42"));
    // Another process raised the counter to 43 after this New. Closing does not lower it to 41,
    // and it leaves the other key unchanged, so the next New hands out 44.
    writeSetting(shell::settings::LastCustNoKey, QStringLiteral("43")); // another workstation
    writeSetting(shell::settings::TermsKey, QStringLiteral("30")); // another window
    EXPECT_TRUE(close());
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QStringLiteral("43"));
    EXPECT_EQ(setting(shell::settings::TermsKey), QStringLiteral("30"));
    open();
    window->btnNew->click();
    EXPECT_EQ(window->DBEdit1->text(), QStringLiteral("44"));
    window->btnDelete->click();
}

TEST_F(CustRegTest, TwoWorkstationsNumberingAtOnceNeverTakeTheSameNumber)
{
    autoNumbers(0);
    constexpr int Each = 150;
    const QString outs[2]
        = { program.file(QStringLiteral("first.txt")), program.file(QStringLiteral("second.txt")) };
    // Each child takes numbers as fast as it can and writes them to a file of its own.
    runInChildProcesses(2, [&](int i) {
        int counter = 0;
        registers::CustomerNumbers numbers(iniPath(), counter);
        QFile file(outs[i]);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (int n = 0; n < Each; ++n)
            file.write(QByteArray::number(numbers.take()) + '\n');
        return true;
    });
    QSet<int> taken;
    for (const QString &out : outs) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_EQ(lines.size(), Each + 1); // the last line break ends an empty line
        // Each file is checked against the numbers of the files read before it, before its own are
        // added. A number repeated within one file shows up in the size check of 2 × 150 = 300.
        for (const QByteArray &line : lines.mid(0, Each))
            EXPECT_FALSE(taken.contains(line.toInt()))
                << "handed out twice: " << line.toStdString();
        for (const QByteArray &line : lines.mid(0, Each))
            taken.insert(line.toInt());
    }
    EXPECT_EQ(taken.size(), 2 * Each);
    // Starting from 0, 300 numbers taken leave the setting at 300.
    EXPECT_EQ(setting(shell::settings::LastCustNoKey), QString::number(2 * Each));
}

TEST_F(CustRegTest, AWrongNumberIsRefusedWithItsMessageAndEmptied)
{
    add(Customers, { { "Cust. no", "7" }, { "Company", "Existing" } });
    registers::TfmCustreg &w = open();
    // automatic numbers off: New leaves the number empty
    w.btnNew->click();
    EXPECT_EQ(w.DBEdit1->text(), QString());
    type(w.DBEdit2, QStringLiteral("Newcomer"));
    // The second New first saves the open record. With no number it refuses with an Error, and the
    // record stays in Insert.
    w.btnNew->click(); // saves the customer typed first
    EXPECT_EQ(messages(), QStringLiteral("You must supply a customer number!"));
    EXPECT_EQ(runner.messages.last().kind, ui::MessageKind::Error);
    EXPECT_EQ(w.dbCustReg.state(), db::DatasetState::Insert);

    type(w.DBEdit1, QStringLiteral("7"));
    // A number already used by customer 7 is refused, set to null and shown empty, while the
    // company box keeps Newcomer.
    w.btnNew->click();
    EXPECT_EQ(runner.messageTexts().last(), QStringLiteral("This customer number already in use!"));
    EXPECT_EQ(w.DBEdit1->text(), QString());
    EXPECT_TRUE(w.dbCustReg.fieldByName(QStringLiteral("Cust. no")).isNull());
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("Newcomer"));

    // The number is stored as typed, leading zeros included.
    type(w.DBEdit1, QStringLiteral("0012"));
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany),
              (QStringList { QStringLiteral("7|Existing"), QStringLiteral("0012|Newcomer") }));
}

TEST_F(CustRegTest, ClosingWithTypedWorkButNoNumberAsksForTheNumber)
{
    // Company or reference, or only an address: the typing is kept and the window stays open
    // until the number is there.
    for (const char *field : { "Company", "Reference", "City" }) {
        SCOPED_TRACE(field);
        // Clearing the messages makes messages() show only this round's question.
        runner.messages.clear();
        registers::TfmCustreg &w = open();
        w.btnNew->click();
        type(editFor(field), QStringLiteral("typed"));
        EXPECT_FALSE(close());
        EXPECT_EQ(messages(), QStringLiteral("You must supply a customer number!"));
        EXPECT_EQ(w.dbCustReg.state(), db::DatasetState::Insert);
        EXPECT_EQ(editFor(field)->text(), QStringLiteral("typed"));
        // The number typed is the field's name, so each saved row can be told apart in the final
        // check.
        type(w.DBEdit1, QString::fromLatin1(field));
        EXPECT_TRUE(close());
    }
    // the customers with company or reference stay; the one with only a city goes, as ever
    EXPECT_EQ(records(Customers, NumberAndCompany),
              (QStringList { QStringLiteral("Company|typed"), QStringLiteral("Reference|") }));

    // a stored customer whose number was emptied is not lost either
    open();
    // Emptying a stored customer's number makes Back refuse. cancel() brings the number back, and
    // the two customers remain.
    type(window->DBEdit1, QString());
    EXPECT_FALSE(close());
    EXPECT_EQ(runner.messageTexts().last(), QStringLiteral("You must supply a customer number!"));
    window->dbCustReg.cancel();
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany).size(), 2);
}

TEST_F(CustRegTest, TheFirstCustomerTypedIntoAnEmptyRegisterWithoutNewIsNumberZero)
{
    registers::TfmCustreg &w = open();
    // Typed into an empty register without New, the customer is saved with number 0 rather than
    // the 5 typed, and Registered gets today's date in the database text format.
    type(w.DBEdit1, QStringLiteral("5"));
    type(w.DBEdit2, QStringLiteral("Acme"));
    EXPECT_TRUE(close());
    const QString today = QDate::currentDate().toString(db::textFormat().dateFormat);
    EXPECT_EQ(records(Customers,
                      { QStringLiteral("Cust. no"), QStringLiteral("Company"),
                        QStringLiteral("Registered") }),
              QStringList { QStringLiteral("0|Acme|") + today });
}

TEST_F(CustRegTest, ResetStatisticsMovesThePeriodIntoTheTotal)
{
    struct Case
    {
        const char *number, *periods, *total, *totalAfter;
    };
    // Worked example for case 4: -12.5 + 0.0049 = -12.4951, which is stored with its four decimals
    // and shown with two as -12.50.
    const QList<Case> cases = {
        { "1", "100.00", "50.00", "150.00" },
        { "2", "0", "20.00", "20.00" },
        { "3", "", "", "0.00" }, // empty amounts count as 0
        { "4", "-12.5", "0.0049", "-12.50" }, // a credited period, four decimals kept
    };
    for (const Case &c : cases)
        add(Customers,
            { { "Cust. no", c.number },
              { "Company", c.number },
              { "Periods sales", c.periods },
              { "Total sales", c.total } });
    registers::TfmCustreg &w = open();

    // Declined, the reset changes nothing, so customer 1 keeps its 50.00.
    runner.answer(false);
    w.Resetstatistics1->trigger();
    EXPECT_EQ(messages(),
              QStringLiteral("This will add \"Periods sales\" to \"Total sales\" and then reset "
                             "\"Periods sales\" to zero.\n\rIt applies to all customers!\n\r"
                             "Do you want to continue?"));
    EXPECT_EQ(records(Customers, { QStringLiteral("Total sales") }).first(),
              QStringLiteral("50.00"));

    runner.answer(true);
    w.Resetstatistics1->trigger();
    const QStringList after
        = records(Customers, { QStringLiteral("Total sales"), QStringLiteral("Periods sales") });
    ASSERT_EQ(after.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(after[i], QString::fromLatin1(cases[i].totalAfter) + QStringLiteral("|0.00"))
            << cases[i].number;
    // the boxes show the amounts as the grid does, in the money format
    w.dbCustReg.first();
    EXPECT_EQ(editFor("Total sales")->text(),
              db::displayFormats().currency(db::Currency::fromScaled(1500000)));
    EXPECT_EQ(editFor("Periods sales")->text(), db::displayFormats().currency(db::Currency()));
    saveWindowPicture(w, QStringLiteral("TfmCustreg"));
    EXPECT_TRUE(close());
}

// The reset runs beside the windows, which stay drawn and answer meanwhile: here another user's
// lock holds the reset back until the user, in a window drawn meanwhile, lets it go.
TEST_F(CustRegTest, TheWindowsStayDrawnWhileTheStatisticsAreReset)
{
    add(Customers, { { "Cust. no", "1" }, { "Company", "Held" }, { "Periods sales", "10.00" } });
    add(Customers, { { "Cust. no", "2" }, { "Company", "Free" }, { "Periods sales", "5.00" } });
    registers::TfmCustreg &w = open();
    // A second session with the customers password opens the table and puts the first record,
    // Held, into edit, which keeps it locked against the reset.
    db::Session otherUser(QStringLiteral("sOther"));
    otherUser.addPassword(context.passwords.customers);
    db::Table theirs(otherUser);
    theirs.setDatabaseName(context.DataFolder);
    theirs.setTableName(Customers);
    theirs.open();
    theirs.edit();

    // the other user lets go once the windows have been drawn a few times during the reset
    int drawnMeanwhile = 0;
    QTimer otherWindow;
    // A zero-interval timer fires only when events are processed. It can reach its fifth tick, and
    // cancel the other edit to free the lock, only while the reset keeps the event loop running.
    QObject::connect(&otherWindow, &QTimer::timeout, [&] {
        if (++drawnMeanwhile == 5)
            theirs.cancel();
    });
    otherWindow.start(0);
    runner.answer(true);
    w.Resetstatistics1->trigger();
    otherWindow.stop();

    EXPECT_GE(drawnMeanwhile, 5);
    EXPECT_EQ(messages().count(QStringLiteral("Record locked")), 0) << messages().toStdString();
    EXPECT_EQ(
        records(Customers, { QStringLiteral("Total sales"), QStringLiteral("Periods sales") }),
        (QStringList { QStringLiteral("10.00|0.00"), QStringLiteral("5.00|0.00") }));
    // the window shows the new sums, from the first record in its order
    EXPECT_EQ(current("Company"), QStringLiteral("Free"));
    EXPECT_EQ(editFor("Total sales")->text(),
              db::displayFormats().currency(db::Currency::fromScaled(50000)));
}

TEST_F(CustRegTest, TheAddressRowsFollowTheCountry)
{
    struct Case
    {
        QString country;
        bool line2, state;
        QString stateLabel;
        int stateWidth;
        QString zipLabel; // empty: no zip
        int emailTop;
    };
    // A second address line moves the e-mail row from 158 to 183, one row of 25. With a zip, the
    // zip takes position 96 and City moves to 228; without one, City starts the row at 96.
    const QList<Case> cases = {
        { sys::CountryUS, false, true, QStringLiteral("State:"), 60, QStringLiteral("Zip:"), 158 },
        { sys::CountryAustralia, true, true, QStringLiteral("State:"), 60,
          QStringLiteral("Postcode:"), 183 },
        { sys::CountryUK, true, true, QStringLiteral("County:"), 350, QStringLiteral("Postcode:"),
          183 },
        { sys::CountrySouthAfrica, true, false, QString(), 0, QStringLiteral("Postcode:"), 158 },
        { sys::CountryNewZealand, true, false, QString(), 0, QString(), 158 },
        { sys::CountryOther, true, false, QString(), 0, QStringLiteral("Postcode:"), 158 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country.toStdString());
        context.CountryCode = c.country;
        registers::TfmCustreg &w = open();
        EXPECT_EQ(w.dbedAddressLine2->isVisible(), c.line2);
        EXPECT_EQ(w.lbAddressLine2->isVisible(), c.line2);
        EXPECT_EQ(w.dbedState->isVisible(), c.state);
        if (c.state) {
            EXPECT_EQ(w.lbState->text(), c.stateLabel);
            EXPECT_EQ(w.dbedState->width(), c.stateWidth);
            EXPECT_EQ(w.dbedState->x(), 96);
        }
        EXPECT_EQ(w.dbedZip->isVisible(), !c.zipLabel.isEmpty());
        if (!c.zipLabel.isEmpty()) {
            EXPECT_EQ(w.lbZip->text(), c.zipLabel);
            EXPECT_EQ(w.dbedZip->pos(), QPoint(96, w.DBEdit8->y()));
            EXPECT_EQ(w.DBEdit8->x(), 228);
            EXPECT_EQ(w.lbCity->x(), 204);
        } else {
            EXPECT_EQ(w.DBEdit8->x(), 96); // City starts the row
            EXPECT_EQ(w.lbCity->x(), 16);
        }
        EXPECT_EQ(w.DBEdit12->y(), c.emailTop);
        EXPECT_EQ(w.DBEdit12->y() - w.DBEdit8->y(), 25);
        // The window is released before the next country, so each case opens a fresh layout.
        window.reset();
    }
}

TEST_F(CustRegTest, ATitleClickSortsByItsIndexAndDeleteRemovesOnlyTheCurrentCustomer)
{
    add(Customers,
        { { "Cust. no", "3" },
          { "Company", "Beta" },
          { "Reference", "Zoe" },
          { "City", "Alton" } });
    add(Customers,
        { { "Cust. no", "1" }, { "Company", "Gamma" }, { "Reference", "Al" }, { "City", "Bury" } });
    add(Customers,
        { { "Cust. no", "2" },
          { "Company", "Alpha" },
          { "Reference", "Max" },
          { "City", "Crewe" } });
    registers::TfmCustreg &w = open();
    EXPECT_EQ(current("Company"), QStringLiteral("Alpha")); // opens by company

    struct Case
    {
        int column;
        const char *index;
        const char *firstCompany;
    };
    // Column 2 sorts by Reference, where Al (Gamma) comes first. Columns 0 and 3 both use the
    // Customer no. index, where 1 (Gamma) comes first.
    for (const Case &c :
         { Case { 1, "Company", "Alpha" }, Case { 2, "Reference", "Gamma" },
           Case { 0, "Customer no.", "Gamma" }, Case { 3, "Customer no.", "Gamma" } }) {
        emit w.gdCustreg->titleClicked(c.column);
        EXPECT_EQ(w.dbCustReg.indexName(), str(c.index)) << c.column;
        w.dbCustReg.first();
        EXPECT_EQ(current("Company"), str(c.firstCompany)) << c.column;
        EXPECT_EQ(w.DBEdit2->text(), str(c.firstCompany));
    }

    // Still in number order: 1 Gamma, then 2 Alpha, which is deleted; the table keeps 3 Beta and 1
    // Gamma.
    w.dbCustReg.next(); // customer 2
    w.btnDelete->click();
    EXPECT_EQ(w.dbCustReg.recordCount(), 2);
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany),
              (QStringList { QStringLiteral("3|Beta"), QStringLiteral("1|Gamma") }));
}

TEST_F(CustRegTest, TypingInTheGridFindsByItsCurrentOrder)
{
    add(Customers, { { "Cust. no", "3" }, { "Company", "Beta" }, { "Reference", "Zoe" } });
    add(Customers, { { "Cust. no", "12" }, { "Company", "Gamma" }, { "Reference", "Al" } });
    add(Customers, { { "Cust. no", "2" }, { "Company", "Alpha" }, { "Reference", "Max" } });
    add(Customers, { { "Cust. no", "4" }, { "Company", "Gallium" }, { "Reference", "Bo" } });
    registers::TfmCustreg &w = open();
    ASSERT_TRUE(w.gdCustreg->findByTyping());
    const auto typeInGrid = [&](const char *letters) {
        // Waiting longer than the keyboard interval makes the next letters start a new search.
        QTest::qWait(QApplication::keyboardInputInterval()
                     + 50); // a new search, not more of the last
        QTest::keyClicks(w.gdCustreg, str(letters));
    };
    struct Case
    {
        int titleColumn; // -1: the order the register opens in, by company
        const char *typed;
        const char *found;
    };
    // The cases run in turn, and a title click keeps its order for later cases. "ga" finds Gallium
    // before Gamma in company order. "Zz" matches nothing and lands on the last company. "m" in
    // reference order (Al, Bo, Max, Zoe) finds Max, which is Alpha.
    const Case cases[] = {
        { -1, "ga", "Gallium" }, // letters typed at once narrow down, in any letter case
        { -1, "gam", "Gamma" },  { -1, "Be", "Beta" },
        { -1, "Zz", "Gamma" }, // nothing begins so: the last
        { 2, "m", "Alpha" }, // by reference
        { 0, "4", "Gallium" }, // by number, as the register orders its numbers
    };
    for (const Case &c : cases) {
        if (c.titleColumn >= 0)
            emit w.gdCustreg->titleClicked(c.titleColumn);
        typeInGrid(c.typed);
        EXPECT_EQ(current("Company"), str(c.found)) << c.typed;
    }
    EXPECT_TRUE(runner.messages.isEmpty());
}

TEST_F(CustRegTest, DeleteOnAnEmptyRegisterDoesNothing)
{
    open();
    window->btnDelete->click();
    EXPECT_EQ(messages(), QString());
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList());
}

TEST_F(CustRegTest, ACustomerAddedHereCanBeFetchedIntoAnInvoiceAtOnce)
{
    // Numbering from 0 gives the new customer number 1, the number the invoice then fetches.
    autoNumbers(0);
    registers::TfmCustreg &w = open();
    w.btnNew->click();
    type(w.DBEdit2, QStringLiteral("Fresh Ltd"));
    type(w.DBEdit4, QStringLiteral("1 High St"));
    EXPECT_TRUE(close());

    invoicing::TfmInvoice invoice(context);
    invoice.show();
    invoice.btnNewInvoiceClick();
    invoice.edCustNo->setText(QStringLiteral("1"));
    // Called directly, in place of leaving the customer number box.
    invoice.edCustNoExit();
    EXPECT_EQ(invoice.edCust->text(), QStringLiteral("Fresh Ltd"));
    EXPECT_EQ(invoice.edCustAddressLine1->text(), QStringLiteral("1 High St"));
    invoice.btnAbortClick();
    invoice.mnBack->trigger();
}

TEST_F(CustRegTest, ASaveThatFailsForAnotherReasonShowsWhyAndKeepsTheTyping)
{
    add(Customers, { { "Cust. no", "1" }, { "Company", "Acme" } });
    registers::TfmCustreg &w = open();
    // Wraps the dataset's beforePost so that its own checks still run before it throws.
    const auto beforePost = w.dbCustReg.beforePost;
    w.dbCustReg.beforePost = [beforePost](db::Dataset &d) {
        beforePost(d);
        throw std::runtime_error("The disk is full");
    };
    type(w.DBEdit2, QStringLiteral("Acme Two"));
    // The exception's text is shown, Back is refused, and the record stays in Edit with its typing
    // kept.
    EXPECT_FALSE(close());
    EXPECT_EQ(messages(), QStringLiteral("The disk is full"));
    EXPECT_EQ(w.dbCustReg.state(), db::DatasetState::Edit);
    EXPECT_EQ(w.DBEdit2->text(), QStringLiteral("Acme Two"));

    w.dbCustReg.beforePost = beforePost; // the disk has room again
    EXPECT_TRUE(close());
    EXPECT_EQ(records(Customers, NumberAndCompany), QStringList { QStringLiteral("1|Acme Two") });
}

TEST_F(CustRegTest, TheEInvoiceSectionKeepsEachCustomersDataUnderTheirNumber)
{
    add(Customers, { { "Cust. no", "1" }, { "Company", "Alpha" } });
    add(Customers, { { "Cust. no", "2" }, { "Company", "Beta" } });
    registers::TfmCustreg &w = open();
    saveWindowPicture(w, QStringLiteral("customers-einvoice"));
    ASSERT_EQ(current("Cust. no"), QStringLiteral("1"));
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("edVatId")),
                     QStringLiteral("BE0987654321"));
    // The e-invoice boxes are found by object name; the country typed as "be" is stored as "BE".
    QTest::keyClicks(w.findChild<QLineEdit *>(QStringLiteral("edCountryCode")),
                     QStringLiteral("be"));
    // Customer 2 shows an empty VAT id, and moving back brings customer 1's value again.
    w.dbCustReg.next(); // typed there, so the customer is saved on leaving
    EXPECT_EQ(current("Cust. no"), QStringLiteral("2"));
    EXPECT_TRUE(w.findChild<QLineEdit *>(QStringLiteral("edVatId"))->text().isEmpty());
    w.dbCustReg.prior();
    EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("edVatId"))->text(),
              QStringLiteral("BE0987654321"));
    EXPECT_TRUE(close());
    const QStringList fields
        = { QStringLiteral("Cust. no"), QStringLiteral("VAT id"), QStringLiteral("Country code") };
    EXPECT_EQ(records(QStringLiteral("CustomerEInvoice"), fields),
              QStringList { QStringLiteral("1|BE0987654321|BE") });

    // a deleted customer's record goes with them
    open();
    // Deleting customer 1 also removes its CustomerEInvoice row.
    window->btnDelete->click(); // Alpha, the first
    EXPECT_TRUE(close());
    EXPECT_EQ(records(QStringLiteral("CustomerEInvoice"), fields), QStringList());
    EXPECT_EQ(messages(), QString());
}
