/*
 * Exercises the invoice editor's customer, product and tax pickers and its invoice finder on the
 * tables in the context's data folder, both directly and through the editor's hooks and the main
 * window. The fixture opens the editor on a new invoice and then builds each picker over that
 * editor and the shared context, so every picker writes into the head fields and row table the
 * assertions read. Helpers append seed records through a separate session before the pickers are
 * built, and settle posts a pending row before stored values are read. Modal runs are scripted
 * through the runner, whose queued handlers play each window in the order it opens.
 */
#include "InvoiceFixture.h"

#include "Artsok.h"
#include "Country.h"
#include "CustGet.h"
#include "DbGrid.h"
#include "GetInv.h"
#include "Printers.h"
#include "Program.h"
#include "Start.h"
#include "TableDefs.h"
#include "TableMaintenance.h"
#include "Taxget.h"
#include "WriteInvoice.h"
#include "prev2_32.h"
#include "qrselect.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Field name read from the customer picker's current record by the search and order checks.
const QString Name = QStringLiteral("Company");

} // namespace

// The editor with its pickers and finder, each shown as the editor's hooks show them.
class PickersTest : public InvoiceTest
{
protected:
    // Order matters: the editor must be open and on a new invoice before the pickers are built,
    // since each picker takes the editor and context when constructed. Tests seed their records
    // first and call this afterwards.
    void openAll()
    {
        open();
        window->btnNewInvoiceClick();
        customers = std::make_unique<invoicing::TfmCustGet>(*window, context);
        products = std::make_unique<invoicing::TfmArtsok>(*window, context);
        taxes = std::make_unique<invoicing::TfmTaxget>(*window, context);
        finder = std::make_unique<invoicing::TfmGetInv>(*window, context);
    }
    // Releases the pickers in reverse of creation; members go before the base fixture, so each
    // picker is gone before the editor and context it refers to.
    ~PickersTest() override
    {
        finder.reset();
        taxes.reset();
        products.reset();
        customers.reset();
    }

    // The row being edited posted, as leaving it does.
    static void settle(db::Table &rows)
    {
        // Fetches leave the row in edit or insert; tests call this before counting rows or reading
        // stored values. A table that is only browsing is left alone.
        if (rows.state() == db::DatasetState::Edit || rows.state() == db::DatasetState::Insert)
            rows.post();
    }

    // Reads the field of whatever record the table is positioned on, so it shows where a search or
    // sort left the cursor.
    QString current(db::Table &table, const QString &field)
    {
        return table.fieldByName(field).asString();
    }

    // Appends one record through its own session and table, opened with that table's password, and
    // posts it; the table closes when it leaves scope. Fields and values pair by index, so values
    // needs at least as many entries as fields. An empty value is skipped and leaves the field
    // unset, which is how a product without a price is made.
    void addRecord(const QString &table, const QStringList &fields, const QStringList &values)
    {
        db::Session session(QStringLiteral("sTestAdd"));
        session.addPassword(context.passwords.forTable(table));
        db::Table t(session);
        t.setDatabaseName(context.DataFolder);
        t.setTableName(table);
        t.open();
        t.append();
        for (int i = 0; i < fields.size(); ++i)
            if (!values[i].isEmpty())
                t.fieldByName(fields[i]).setAsString(values[i]);
        t.post();
    }
    // Seeds one product, price as text: "2.50" is later shown by the editor as "2.5000".
    void addProduct(const QString &code,
                    const QString &description,
                    const QString &unit,
                    const QString &price)
    {
        addRecord(QStringLiteral("Products"),
                  { QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Unit"),
                    QStringLiteral("Price") },
                  { code, description, unit, price });
    }
    void addTax(const QString &percent, const QString &description)
    {
        addRecord(QStringLiteral("Taxes"),
                  { QStringLiteral("Percent"), QStringLiteral("Description") },
                  { percent, description });
    }

    // Built by openAll and null until then; tests that never call it reach the pickers only
    // through the editor's hooks.
    std::unique_ptr<invoicing::TfmCustGet> customers;
    std::unique_ptr<invoicing::TfmArtsok> products;
    std::unique_ptr<invoicing::TfmTaxget> taxes;
    std::unique_ptr<invoicing::TfmGetInv> finder;
};

TEST_F(PickersTest, CustomerSearchFollowsTheOrderChosenByTitle)
{
    // Companies sort as the second, fourth, first and third seeded, and references in yet another
    // order, so company and reference searches land on different records.
    addCustomer({ QStringLiteral("1"), QStringLiteral("Smith & Co"), QStringLiteral("Zed") });
    addCustomer({ QStringLiteral("2"), QStringLiteral("Adams"), QStringLiteral("Mary") });
    addCustomer({ QStringLiteral("3"), QStringLiteral("Snow Ltd"), QStringLiteral("Al") });
    addCustomer({ QStringLiteral("4"), QStringLiteral("Brown"), QStringLiteral("Smithers") });
    openAll();
    invoicing::TfmCustGet &p = *customers;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Orvalen - get customer"));
    p.show();
    EXPECT_EQ(p.lbSortorder2->text(),
              QStringLiteral("Customer no.")); // although ordered by company
    EXPECT_EQ(current(p.dbCustGet, Name), QStringLiteral("Adams"));

    struct Case
    {
        const char *typed;
        const char *company;
    };
    // the nearest record at or after the text, nothing filtered out; empty goes to the first
    for (const Case &c :
         { Case { "Sm", "Smith & Co" }, Case { "sn", "Snow Ltd" }, Case { "Sz", "Snow Ltd" },
           Case { "B", "Brown" }, Case { "", "Adams" } }) {
        // Each text set re-searches. Lower case "sn" still finds the company starting "Sn", so
        // matching ignores case; "Sz" sorts after every company and lands on the last one. The
        // record count stays 4 because the search moves the cursor rather than filtering.
        p.edSok->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(current(p.dbCustGet, Name), QString::fromLatin1(c.company)) << c.typed;
        EXPECT_EQ(p.dbCustGet.recordCount(), 4);
    }

    // by reference, then searched by reference
    emit p.gdCustGet->titleClicked(2);
    // Title column 2 switches both the index and the label to the reference order.
    EXPECT_EQ(p.lbSortorder2->text(), QStringLiteral("Reference"));
    p.edSok->setText(QStringLiteral("Sm"));
    // The reference starting "Sm" belongs to a company other than the one the company search for
    // "Sm" found.
    EXPECT_EQ(current(p.dbCustGet, Name), QStringLiteral("Brown"));
    // Column 0 sets both index and label to the customer number; clicking column 2 again leaves
    // the reference label for the reopen check.
    emit p.gdCustGet->titleClicked(0);
    EXPECT_EQ(p.lbSortorder2->text(), QStringLiteral("Customer no."));
    EXPECT_EQ(p.dbCustGet.indexName(), QStringLiteral("Customer no."));
    emit p.gdCustGet->titleClicked(2);

    // closed without a choice: nothing fetched; reopened in company order, the label as it was
    p.mnClose->trigger();
    // Closing deactivates the picker's table; the editor head stays empty.
    EXPECT_FALSE(p.dbCustGet.isActive());
    EXPECT_TRUE(window->edCust->text().isEmpty());
    p.show();
    // On reopen the index is back to company while the label keeps the last clicked title: showing
    // resets the order but not the label.
    EXPECT_EQ(p.dbCustGet.indexName(), QStringLiteral("Company"));
    EXPECT_EQ(current(p.dbCustGet, Name), QStringLiteral("Adams"));
    EXPECT_EQ(p.lbSortorder2->text(), QStringLiteral("Reference"));
    p.reject();
}

TEST_F(PickersTest, FetchedCustomerFillsTheHeadByTheCountrysRule)
{
    // One customer with every address part filled, so each country rule shows which parts it moves
    // where.
    addCustomer({ QStringLiteral("7"), QStringLiteral("Acme"), QStringLiteral("Jo"),
                  QStringLiteral("1 Main St"), QStringLiteral("Unit 2"),
                  QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701") });
    struct Case
    {
        QString country, line2, line3;
    };
    const QString cityStateZip = QStringLiteral("Springfield, IL 62701");
    const QList<Case> cases = {
        { sys::CountryUS, cityStateZip, QStringLiteral("<untouched>") },
        { sys::CountryUK, QStringLiteral("Unit 2"), cityStateZip },
        { sys::CountryAustralia, QStringLiteral("Unit 2"), cityStateZip },
        { sys::CountryNewZealand, QStringLiteral("Unit 2"), QStringLiteral("Springfield") },
        { sys::CountrySouthAfrica, QStringLiteral("Unit 2"), QStringLiteral("Springfield 62701") },
        { sys::CountryOther, QStringLiteral("Unit 2"), QStringLiteral("62701 Springfield") },
    };
    openAll();
    for (const Case &c : cases) {
        // The country is read from the shared context at fetch time, so changing it between
        // fetches is enough to switch the rule.
        context.CountryCode = c.country;
        window->edCustAddressLine3->setText(QStringLiteral("<untouched>"));
        // Cleared each round so the check below proves this fetch set the flag.
        window->state.ChangedFlag = false;
        customers->show();
        // Copies from the picker's current record and hides the picker; with one customer no
        // search is needed.
        customers->FetchCustomer();
        EXPECT_FALSE(customers->isVisible());
        EXPECT_EQ(window->edCustNo->text(), QStringLiteral("7"));
        EXPECT_EQ(window->edCust->text(), QStringLiteral("Acme"));
        EXPECT_EQ(window->edYourReference->text(), QStringLiteral("Jo"));
        EXPECT_EQ(window->edCustAddressLine1->text(), QStringLiteral("1 Main St"));
        EXPECT_EQ(window->edCustAddressLine2->text(), c.line2) << c.country.toStdString();
        EXPECT_EQ(window->edCustAddressLine3->text(), c.line3) << c.country.toStdString();
        EXPECT_TRUE(window->state.ChangedFlag);
    }
}

TEST_F(PickersTest, FetchingFromAnEmptyRegisterWritesEmptyValues)
{
    openAll();
    window->edCust->setText(QStringLiteral("typed"));
    customers->show();
    // The search finds nothing, yet the fetch still runs and overwrites the typed company and the
    // number with empty strings instead of failing.
    customers->edSok->setText(QStringLiteral("A"));
    customers->FetchCustomer();
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->edCust->text(), QString());
    EXPECT_EQ(window->edCustNo->text(), QString());

    // The product fetch on an empty register creates a row with an empty code and shows no
    // message.
    products->show();
    products->FetchProduct();
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    settle(window->dbTRow);
    EXPECT_EQ(rowField(0, "Code"), QString());
}

TEST_F(PickersTest, FetchedProductFillsTheRowAndGoesToQty)
{
    addProduct(QStringLiteral("B-7"), QStringLiteral("Bolts"), QStringLiteral("pcs"),
               QStringLiteral("2.50"));
    addProduct(QStringLiteral("A-1"), QStringLiteral("Washers"), QStringLiteral("box"), QString());
    openAll();
    invoicing::TfmArtsok &p = *products;
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Orvalen - search for product"));
    // The editor starts without rows, so the first fetch must create one.
    ASSERT_EQ(window->dbTRow.recordCount(), 0);

    p.show();
    // Products open ordered by code.
    EXPECT_EQ(p.lbSortorder2->text(), QStringLiteral("Code"));
    p.edSok->setText(QStringLiteral("B"));
    // Codes sort A-1 then B-7, so "B" lands on B-7.
    EXPECT_EQ(current(p.dbArtsok, QStringLiteral("Code")), QStringLiteral("B-7"));
    p.FetchProduct();
    EXPECT_FALSE(p.isVisible());
    settle(window->dbTRow);
    ASSERT_EQ(window->dbTRow.recordCount(), 1);
    EXPECT_EQ(rowField(0, "Code"), QStringLiteral("B-7"));
    EXPECT_EQ(rowField(0, "Description"), QStringLiteral("Bolts"));
    EXPECT_EQ(rowField(0, "Unit"), QStringLiteral("pcs"));
    // Price is shown with four decimals: 2.50 becomes 2.5000.
    EXPECT_EQ(rowField(0, "Price"), QStringLiteral("2.5000"));
    // After a product fetch the grid moves to column 3, the quantity column, ready for typing.
    EXPECT_EQ(window->gdInvoiceRows->selectedColumn(), 3);

    // by description; a product without a price leaves the price empty and keeps Qty and Item
    window->dbTRow.edit();
    // Quantity is set on the fetched row so the next fetch can show it survives.
    window->dbTRow.fieldByName(QStringLiteral("Qty")).setAsFloat(4);
    settle(window->dbTRow);
    p.show();
    // Column 1 orders by description, so "W" then lands on the product without a price.
    emit p.gdArtsok->titleClicked(1);
    EXPECT_EQ(p.lbSortorder2->text(), QStringLiteral("Description"));
    p.edSok->setText(QStringLiteral("W"));
    EXPECT_EQ(current(p.dbArtsok, QStringLiteral("Code")), QStringLiteral("A-1"));
    // The second fetch overwrites the current row instead of appending, so the count stays 1.
    p.FetchProduct();
    settle(window->dbTRow);
    EXPECT_EQ(window->dbTRow.recordCount(), 1);
    EXPECT_EQ(rowField(0, "Description"), QStringLiteral("Washers"));
    // The unset price of the second product clears the earlier 2.5000.
    EXPECT_EQ(rowField(0, "Price"), QString());
    EXPECT_EQ(rowField(0, "Qty"), QStringLiteral("4"));
}

TEST_F(PickersTest, FetchedTaxMakesATaxRowAndTheTotalsFollow)
{
    addTax(QStringLiteral("25"), QStringLiteral("VAT"));
    addTax(QStringLiteral("12"), QStringLiteral("Food VAT"));
    openAll();
    EXPECT_EQ(taxes->windowTitle(), QStringLiteral("Orvalen - taxes"));
    // The tax grid accepts edits in place.
    EXPECT_FALSE(taxes->gdTaxes->isReadOnly());
    // Two priced rows and a third holding only a description; the tax fetch writes into that last
    // row.
    addRows({ { QStringLiteral("Bolts"), 2, QStringLiteral("10") },
              { QStringLiteral("Nuts"), 1, QStringLiteral("5") },
              { QStringLiteral("placeholder") } });
    // The tax goes into the current row, so the cursor is put on the placeholder.
    window->dbTRow.last();

    taxes->show();
    ASSERT_TRUE(taxes->dbTaxes.locate(QStringLiteral("Description"), QStringLiteral("VAT")));
    // A tax fetch must not move the grid column, unlike the product fetch above.
    const int column = window->gdInvoiceRows->selectedColumn();
    taxes->FetchTax();
    EXPECT_FALSE(taxes->isVisible());
    EXPECT_EQ(window->gdInvoiceRows->selectedColumn(), column);
    // After the column exit the totals follow. Worked: the base is 2 x 10 + 1 x 5 = 25, and here
    // both Qty and Price read 25 because the percent and the base are equal; Sum is 25% of 25 =
    // 6.25, and the total is 20 + 5 + 6.25 = 31.25, held as 312500.
    window->gdInvoiceRowsColExit(1);
    settle(window->dbTRow);
    EXPECT_EQ(rowField(2, "Code"), QStringLiteral("Tax"));
    EXPECT_EQ(rowField(2, "Description"), QStringLiteral("VAT"));
    EXPECT_EQ(rowField(2, "Unit"), QStringLiteral("%"));
    EXPECT_EQ(rowField(2, "Qty"), QStringLiteral("25"));
    EXPECT_EQ(rowField(2, "Price"), QStringLiteral("25.0000"));
    EXPECT_EQ(rowField(2, "Sum"), QStringLiteral("6.2500"));
    EXPECT_EQ(window->InvoiceTotal, db::Currency::fromScaled(312500));

    // the tax table stays open between uses; closing changes nothing
    taxes->show();
    // Closing the tax picker keeps its table active for the next show and adds no row.
    taxes->btnClose->click();
    EXPECT_TRUE(taxes->dbTaxes.isActive());
    EXPECT_EQ(window->dbTRow.recordCount(), 3);
}

TEST(FinderColour, PrintedAndArchivedDecideTheColour)
{
    struct Case
    {
        QVariant printed, archived;
        QColor colour;
    };
    // Printed decides first: unset or false gives blue whatever the archive value; printed with no
    // archive value or an invalid date gives black; only printed with a valid date gives gray.
    const QList<Case> cases = {
        { QVariant(), QVariant(), QColor(Qt::blue) },
        { false, QDate(2026, 1, 1), QColor(Qt::blue) },
        { true, QVariant(), QColor(Qt::black) },
        { true, QDate(), QColor(Qt::black) },
        { true, QDate(2026, 1, 1), QColor(Qt::gray) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(invoicing::TfmGetInv::headColour(c.printed, c.archived), c.colour)
            << c.printed.toString().toStdString() << " " << c.archived.toString().toStdString();
}

TEST_F(PickersTest, FinderColoursOrdersAndOpens)
{
    openAll();
    invoicing::TfmInvoice &w = *window;
    // Writes one invoice for the customer and sets the fixture's preview to print or not, matching
    // whether the print button is pressed.
    const auto write = [&](const QString &customer, bool print) {
        if (w.state.PrintedFlag) // the document before was printed; the first one is new already
            w.btnNewInvoiceClick();
        w.edCustNo->setText(QStringLiteral("100"));
        w.edCust->setText(customer);
        addRows({ { QStringLiteral("Bolts"), 2, QStringLiteral("5") } });
        // Column exit on the new row, as a user leaving the cell would.
        w.gdInvoiceRowsColExit(0);
        preview.print = print;
        if (print)
            w.btnPrintClick();
        EXPECT_TRUE(runner.messages.isEmpty()) << customer.toStdString();
    };
    // Two printed and one unprinted invoice; once one printed invoice is archived, the three give
    // the three finder colours.
    write(QStringLiteral("Alpha"), true);
    write(QStringLiteral("Mid"), true);
    write(QStringLiteral("Zeta"), false);
    // Answering yes to the save question stores the third, unprinted invoice when a new one is
    // started.
    runner.answer(true); // saved, not printed
    w.btnNewInvoiceClick();
    EXPECT_EQ(runner.messageTexts(), QStringList { QStringLiteral("Save the invoice?") });
    runner.messages.clear();
    {
        // the last one archived
        db::Session session(QStringLiteral("sTestArchive"));
        // The archive date is written through a separate session straight into the head table.
        session.addPassword(context.passwords.iHead);
        db::Table heads(session);
        heads.setDatabaseName(context.DataFolder);
        heads.setTableName(QStringLiteral("IHead"));
        heads.open();
        ASSERT_TRUE(heads.locate(QStringLiteral("Customer"), QStringLiteral("Mid")));
        heads.edit();
        heads.fieldByName(QStringLiteral("Archived")).setValue(QDate(2026, 3, 1));
        heads.post();
    }
    // Refreshed so the finder, which works on the editor's head table, sees the archive date.
    w.dbIHead.refresh();

    invoicing::TfmGetInv &f = *finder;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Orvalen - get invoice"));
    f.show();
    const auto colourOf = [&](const QString &customer) {
        // Finds the row whose column 3 holds the customer and returns the foreground colour of its
        // column 0; an invalid colour means there is no such row.
        ui::DbGridModel &model = f.gdFaktsok->gridModel();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row, 3)).toString() == customer)
                return model.data(model.index(row, 0), Qt::ForegroundRole).value<QColor>();
        return QColor();
    };
    EXPECT_EQ(colourOf(QStringLiteral("Zeta")), QColor(Qt::blue));
    EXPECT_EQ(colourOf(QStringLiteral("Alpha")), QColor(Qt::black));
    EXPECT_EQ(colourOf(QStringLiteral("Mid")), QColor(Qt::gray));

    // by customer, and still so when the finder comes again
    emit f.gdFaktsok->titleClicked(3);
    // Column 3 sorts the editor's head table by customer, and going back and showing the finder
    // again keeps that index.
    f.mnBack->trigger();
    f.show();
    EXPECT_EQ(w.dbIHead.indexName(), QStringLiteral("Customer"));
    w.dbIHead.first();
    EXPECT_EQ(current(w.dbIHead, QStringLiteral("Customer")), QStringLiteral("Alpha"));

    // a printed invoice opens locked, an unprinted one editable and dated today
    struct Case
    {
        QString customer;
        bool locked;
    };
    runner.answer(false); // the new, empty document on screen is not saved: asked once
    QStringList questions = { QStringLiteral("Save the invoice?") };
    for (const Case &c :
         { Case { QStringLiteral("Alpha"), true }, Case { QStringLiteral("Zeta"), false } }) {
        runner.messages.clear();
        // The finder hook is replaced for each case, so btnOpenClick runs this lambda instead of a
        // modal window: it positions the head table on the case's customer and fetches.
        w.showFinder = [&] {
            f.show();
            ASSERT_TRUE(w.dbIHead.locate(QStringLiteral("Customer"), c.customer));
            f.FetchInvoice();
        };
        // The open button asks about the document on screen before it calls the finder hook.
        w.btnOpenClick();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(w.edCust->text(), c.customer);
        EXPECT_EQ(w.state.LockedFlag, c.locked) << c.customer.toStdString();
        EXPECT_EQ(w.edCust->isEnabled(), !c.locked) << c.customer.toStdString();
        // Each invoice was written with a single row.
        EXPECT_EQ(w.dbTRow.recordCount(), 1);
        if (!c.locked) {
            EXPECT_EQ(w.edInvDate->date(), QDate::currentDate());
        }
        EXPECT_EQ(runner.messageTexts(), questions) << c.customer.toStdString();
        questions.clear(); // an opened document left as it was is not asked for
    }
}

// The whole road from the main window: a new invoice, its customer and two products fetched by
// the pickers, printed to the PDF printer, stored and counted, and found again.
TEST_F(PickersTest, WriteInvoiceFromTheMainWindowToAPdfAndBack)
{
    addCustomer({ QStringLiteral("100"), QStringLiteral("Acme"), QStringLiteral("Jo"),
                  QStringLiteral("1 Main St"), QString(), QStringLiteral("Leeds"), QString(),
                  QStringLiteral("LS1") });
    addProduct(QStringLiteral("B-7"), QStringLiteral("Bolts"), QStringLiteral("pcs"),
               QStringLiteral("2.50"));
    addProduct(QStringLiteral("N-2"), QStringLiteral("Nuts"), QStringLiteral("pcs"),
               QStringLiteral("1.00"));
    // Clears any registered preview interface so start-up begins from none.
    reports::registerPreviewInterface(nullptr);

    TempFolder printouts;
    ui::PrinterList printers;
    // The only printer writes PDF files into the temp folder, which are counted at the end.
    printers.add(std::make_unique<ui::PdfPrinter>(printouts.path()));
    context.printers = &printers;
    Program orvalen(context);
    shell::StartupEnvironment environment;
    // The country comes from the command line here, not from the context as in the fetch checks
    // above.
    environment.arguments
        = { QStringLiteral("orvalen"), QStringLiteral("--country"), QStringLiteral("44") };
    environment.currentDirectory = program.path();
    environment.screenWidth = [] { return 1024; };
    orvalen.start(environment);
    ASSERT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    shell::TfmStart &start = orvalen.mainWindow();

    // Builds a handler for one product picker run: typing the code moves to that product, then the
    // fetch fills the row and closes the dialog, whose result goes back to the runner.
    const auto fetchProduct = [](const QString &code) {
        return [code](QDialog &d) {
            auto &p = static_cast<invoicing::TfmArtsok &>(d);
            p.edSok->setText(code);
            p.FetchProduct();
            return d.result();
        };
    };
    QString number;
    // Handlers are queued before the menu is triggered because each window runs modally. They are
    // used in the order the windows open: editor, customer picker, two product pickers, preview,
    // printer choice, finder. The later ones run while this editor handler is still running.
    runner.expectDialog(QStringLiteral("TfmInvoice"), [&](QDialog &d) {
        auto &w = static_cast<invoicing::TfmInvoice &>(d);
        w.btnNewInvoice->click();
        w.showCustomerPicker();
        EXPECT_EQ(w.edCust->text(), QStringLiteral("Acme"));
        // With no state, the city, state and zip pattern leaves two spaces after the comma.
        EXPECT_EQ(w.edCustAddressLine3->text(), QStringLiteral("Leeds,  LS1"));

        for (double qty : { 4.0, 3.0 }) {
            // The first fetch creates its own row; each later one needs a freshly appended row so
            // the fetch does not overwrite the previous product.
            if (!w.dbTRow.isEmpty()) {
                settle(w.dbTRow);
                w.dbTRow.append();
            }
            w.showProductPicker();
            EXPECT_EQ(w.gdInvoiceRows->selectedColumn(), 3);
            w.dbTRow.edit(); // typed into the cell
            w.dbTRow.fieldByName(QStringLiteral("Qty")).setAsFloat(qty);
            // Leaving the quantity column recalculates the row sum and the invoice total.
            w.gdInvoiceRowsColExit(3);
        }
        settle(w.dbTRow);
        EXPECT_EQ(w.InvoiceTotal, db::Currency::fromScaled(130000)); // 4 x 2.50 + 3 x 1.00
        number = w.edInvNo->text();
        // Printing runs the queued preview and printer choice; a whole print stores the invoice.
        w.btnPrint->click();

        // Open runs the queued finder, and the stored invoice comes back locked because it was
        // printed.
        w.btnOpen->click();
        EXPECT_EQ(w.edCust->text(), QStringLiteral("Acme"));
        EXPECT_EQ(w.dbTRow.recordCount(), 2);
        EXPECT_TRUE(w.state.LockedFlag);
        w.mnBack->trigger();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfmCustGet"), [](QDialog &d) {
        auto &p = static_cast<invoicing::TfmCustGet &>(d);
        p.edSok->setText(QStringLiteral("Ac"));
        p.FetchCustomer();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfmArtsok"), fetchProduct(QStringLiteral("B-7")));
    runner.expectDialog(QStringLiteral("TfmArtsok"), fetchProduct(QStringLiteral("N-2")));
    runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [](QDialog &d) {
        auto &preview = static_cast<printouts::TfrmNetScapePreview &>(d);
        preview.btnPrint->click();
        preview.btnClose->click();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfrmSelectPrinter"), [](QDialog &d) {
        auto &choice = static_cast<printouts::TfrmSelectPrinter &>(d);
        EXPECT_TRUE(choice.AllPagesRb->isChecked());
        choice.BitBtn1->click();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfmGetInv"), [](QDialog &d) {
        auto &f = static_cast<invoicing::TfmGetInv &>(d);
        f.FetchInvoice(); // the only stored invoice is the current head
        return d.result();
    });
    start.menuItem(QStringLiteral("mnWriteInvoice"))->trigger();

    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();
    // One PDF, and the stored head, rows and both sales counters match 4 x 2.50 = 10.00 and 3 x
    // 1.00 = 3.00.
    EXPECT_EQ(QDir(printouts.path()).entryList({ QStringLiteral("*.pdf") }).size(), 1);
    EXPECT_EQ(
        records(QStringLiteral("IHead"),
                { QStringLiteral("Customer"), QStringLiteral("Total"), QStringLiteral("Printed") }),
        QStringList { QStringLiteral("Acme|13.00|True") });
    EXPECT_EQ(records(QStringLiteral("IRow"), { QStringLiteral("Code"), QStringLiteral("Sum") }),
              (QStringList { QStringLiteral("B-7|10.00"), QStringLiteral("N-2|3.00") }));
    EXPECT_EQ(records(QStringLiteral("Customers"), { QStringLiteral("Periods sales") }),
              QStringList { QStringLiteral("13.00") });
    EXPECT_EQ(records(QStringLiteral("Products"),
                      { QStringLiteral("Code"), QStringLiteral("Periods sales") }),
              (QStringList { QStringLiteral("B-7|10.00"), QStringLiteral("N-2|3.00") }));
}

// Only a whole print counts: a preview closed without printing and a page range put on paper
// store nothing and count nothing, and the editor keeps the document.
TEST_F(PickersTest, APreviewClosedAndAPageRangePrintStoreNothing)
{
    addCustomer({ QStringLiteral("100"), QStringLiteral("Acme"), QString(),
                  QStringLiteral("1 Main St"), QString(), QStringLiteral("Leeds"), QString(),
                  QStringLiteral("LS1") });
    addProduct(QStringLiteral("B-7"), QStringLiteral("Bolts"), QStringLiteral("pcs"),
               QStringLiteral("2.50"));
    reports::registerPreviewInterface(nullptr);
    TempFolder printouts;
    ui::PrinterList printers;
    printers.add(std::make_unique<ui::PdfPrinter>(printouts.path()));
    // The preview interface is a local object registered for this run and unregistered at the end,
    // so no registration outlives it.
    printouts::TQRMDIPreviewInterface preview(runner, &printers);
    reports::registerPreviewInterface(&preview);

    // The editor is built without a parent window; its hooks still run the queued dialogs through
    // the runner.
    invoicing::InvoiceWindows windows(context, nullptr);
    invoicing::TfmInvoice &w = *windows.editor;
    w.btnNewInvoice->click();
    runner.expectDialog(QStringLiteral("TfmCustGet"), [](QDialog &d) {
        auto &p = static_cast<invoicing::TfmCustGet &>(d);
        p.edSok->setText(QStringLiteral("Ac"));
        p.FetchCustomer();
        return d.result();
    });
    w.showCustomerPicker();
    runner.expectDialog(QStringLiteral("TfmArtsok"), [](QDialog &d) {
        auto &p = static_cast<invoicing::TfmArtsok &>(d);
        p.edSok->setText(QStringLiteral("B-7"));
        p.FetchProduct();
        return d.result();
    });
    w.showProductPicker();
    settle(w.dbTRow);

    runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [](QDialog &d) {
        static_cast<printouts::TfrmNetScapePreview &>(d).btnClose->click();
        return d.result();
    });
    // The preview is closed without printing, so nothing is marked printed.
    w.btnPrint->click();
    EXPECT_FALSE(w.state.PrintedFlag);

    runner.expectDialog(QStringLiteral("TfrmNetScapePreview"), [](QDialog &d) {
        auto &p = static_cast<printouts::TfrmNetScapePreview &>(d);
        p.btnPrint->click();
        p.btnClose->click();
        return d.result();
    });
    runner.expectDialog(QStringLiteral("TfrmSelectPrinter"), [](QDialog &d) {
        auto &choice = static_cast<printouts::TfrmSelectPrinter &>(d);
        // A page range of 1 to 1 goes to paper but does not count as a whole print.
        choice.RangeRb->click();
        choice.FromEdt->setText(QStringLiteral("1"));
        choice.ToEdt->setText(QStringLiteral("1"));
        choice.BitBtn1->click();
        return d.result();
    });
    w.btnPrint->click();
    EXPECT_FALSE(w.state.PrintedFlag);
    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(runner.messages.isEmpty())
        << runner.messageTexts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(QDir(printouts.path()).entryList({ QStringLiteral("*.pdf") }).size(),
              1); // the page is on paper
    EXPECT_EQ(w.dbTRow.recordCount(), 1); // and still in the editor
    // Nothing is stored in the head table, and the customer's sales counter stays unset, read back
    // as an empty string.
    EXPECT_TRUE(records(QStringLiteral("IHead"), { QStringLiteral("Customer") }).isEmpty());
    EXPECT_EQ(records(QStringLiteral("Customers"), { QStringLiteral("Periods sales") }),
              QStringList { QString() });
    reports::registerPreviewInterface(nullptr);
}

// Each hook of the editor runs its own window modally; closed without a choice, nothing changes.
TEST_F(PickersTest, TheEditorsHooksRunTheirWindows)
{
    invoicing::InvoiceWindows windows(context, nullptr);
    invoicing::TfmInvoice &w = *windows.editor;
    struct Case
    {
        std::function<void()> hook;
        QString dialog;
    };
    // Hooks are copied into std::function; an unset hook fails the assert below rather than being
    // called.
    const QList<Case> cases = { { w.showTaxPicker, QStringLiteral("TfmTaxget") },
                                { w.showCustomerPicker, QStringLiteral("TfmCustGet") },
                                { w.showFinder, QStringLiteral("TfmGetInv") },
                                { w.showProductPicker, QStringLiteral("TfmArtsok") } };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.hook) << c.dialog.toStdString();
        // Each window is rejected at once, as a close without a choice.
        runner.expectDialog(c.dialog, [](QDialog &d) {
            d.reject();
            return d.result();
        });
        c.hook();
        EXPECT_TRUE(runner.finished()) << c.dialog.toStdString();
    }
    // The windows ran in case order, one per hook.
    EXPECT_EQ(runner.dialogsRun,
              (QStringList { QStringLiteral("TfmTaxget"), QStringLiteral("TfmCustGet"),
                             QStringLiteral("TfmGetInv"), QStringLiteral("TfmArtsok") }));
    // No hook changed the editor's rows or head.
    EXPECT_EQ(w.dbTRow.recordCount(), 0);
    EXPECT_TRUE(w.edCust->text().isEmpty());
}

TEST_F(PickersTest, ATaxTableOfAnotherStructureIsRefusedByName)
{
    open();
    // Copies the expected Taxes structure and narrows its first field, then recreates the table
    // with it, so the stored structure differs from the one the picker expects.
    db::TableStructure narrow = data::findTable(data::Tables::Taxes)->structure;
    narrow.fields[0].size = 50; // Description
    db::Session session(QStringLiteral("sTestTaxes"));
    db::TableMaintenance::deleteTable(session, context.DataFolder, data::Tables::Taxes);
    db::TableMaintenance::createTable(session, context.DataFolder, data::Tables::Taxes, narrow);
    // Building the picker must throw; reaching the next line means the mismatch went unnoticed.
    try {
        invoicing::TfmTaxget picker(*window, context);
        ADD_FAILURE() << "the tax picker opened a table with a narrower description";
    } catch (const db::EngineError &error) {
        // The message names the table, the field and both sizes, expected first.
        EXPECT_EQ(error.code(), db::ErrorCode::StructureMismatch);
        EXPECT_EQ(
            error.message(),
            QStringLiteral(
                "Table 'Taxes': field 'Description' is expected as String(100) but is String(50)"));
    }
}
