/*
 * Builds and runs the customer register on top of RegisterForm's session, table and data source: a
 * grid of customers above an edit panel whose address rows are laid out for the program's country.
 * The constructor creates the controls; FormCreate then hooks the table's events, opens Customers
 * sorted by company, attaches the e-invoice section and reads from the invoice settings file
 * whether New hands out numbers automatically. The table's scroll, insert, post, cancel and delete
 * events keep the e-invoice section on the customer shown, and the destructor clears those hooks.
 * btnNewClick, the beforeInsert and beforePost hooks, isBlankNewRecord and afterCleanup share
 * m_insertByNew and m_newNumber to tell a record New started from one typed in directly, and to
 * give back an automatic number no customer kept.
 */
#include "CustReg.h"

#include "CustOut.h"

#include "Country.h"
#include "CustInvoices.h"
#include "CustomerEInvoiceFields.h"
#include "CustomerNumbers.h"
#include "DbEdit.h"
#include "ProgramContext.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"
#include "TableDefs.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace registers {

namespace keys = shell::settings;

namespace {

const QString CustNo = QStringLiteral("Cust. no");
const QString Company = QStringLiteral("Company");
const QString Reference = QStringLiteral("Reference");

// Index names: Company and Reference match their field names, while the number's index is
// "Customer no." and its field "Cust. no".
const QString CompanyIndex = QStringLiteral("Company");
const QString ReferenceIndex = QStringLiteral("Reference");
const QString NumberIndex = QStringLiteral("Customer no.");
// In the order of the grid's columns, so a title click's column number maps onto these values.
enum Column { ColumnCustNo, ColumnCompany, ColumnReference, ColumnCity };

const QSize EditPanelSize(780, 280);
// The buttons end at 185 + 25 = 210, so this box starts 8 pixels below them and ends at 270,
// inside the panel's 280.
const QRect EInvoicePlace(8, 218, 764, 52); // under the buttons
const int RowHeight = 25;
const int EditHeight = 21;
const int LeftLabel = 16;
const int LeftEdit = 96;
const int WideEdit = 350;
const int RightLabel = 460;
const int RightEdit = 530;
const int SecondLabel = 600; // Periods sales and Last invoice beside Total sales and Registered
const int SecondEdit = 684;
const int ButtonTop = 185;
const QSize ButtonSize(75, 25);

// A row at height y: its edit 8 pixels down, its label 16.
void place(QLabel *label, QWidget *edit, int labelLeft, int editLeft, int y, int width)
{
    edit->setGeometry(editLeft, y + 8, width, EditHeight);
    label->move(labelLeft, y + 16);
    // Sized after the move because layOutForCountry may have just changed the caption, State to
    // County or Zip to Postcode.
    label->adjustSize();
    // Shown again because layOutForCountry hides the rows a country lacks; only rows laid out here
    // become visible.
    label->show();
    edit->show();
}

} // namespace

TfmCustreg::TfmCustreg(shell::ProgramContext &context, QWidget *parent)
    : RegisterForm(context, QStringLiteral("TfmCustreg"), QStringLiteral("sCustReg"), parent)
{
    createControls();
    FormCreate();
}

TfmCustreg::~TfmCustreg()
{
    // the table closes after this window's members are gone: its events no longer reach them
    for (auto *hook : { &dbCustReg.afterScroll, &dbCustReg.afterInsert, &dbCustReg.afterPost,
                        &dbCustReg.afterCancel, &dbCustReg.beforeDelete, &dbCustReg.afterDelete })
        *hook = nullptr;
}

void TfmCustreg::createControls()
{
    // Each entry gives the action pointer to fill, its object name, its caption and its handler.
    addMenu(QStringLiteral("Orvalen - customers"), QSize(800, 625),
            {
                { &mnBack, QStringLiteral("mnBack"), QStringLiteral("Back"), [this] { close(); } },
                { &mnPrint, QStringLiteral("mnPrint"), QStringLiteral("Print"),
                  [this] { printouts::showCustomerPrintouts(m_context, this); } },
                { &mnImport, QStringLiteral("mnImport"), QStringLiteral("Import..."),
                  [this] { importFile(data::ImportRegister::Customers); } },
                { &Resetstatistics1, QStringLiteral("Resetstatistics1"),
                  QStringLiteral("Reset statistics"), [this] { Resetstatistics1Click(); } },
                { &mnHelp, QStringLiteral("mnHelp"), QStringLiteral("Help"),
                  [this] { mnHelpClick(); } },
            });
    MainMenu1 = menu();

    // The columns are listed in the order of Column, which gdCustregTitleClick relies on.
    gdCustreg = addGrid(QStringLiteral("pnlMain"), QStringLiteral("gdCustreg"),
                        QStringLiteral("Customers"),
                        {
                            { .fieldName = CustNo },
                            { .fieldName = Company },
                            { .fieldName = Reference },
                            { .fieldName = QStringLiteral("City") },
                        },
                        290, true);
    gdCustreg->setFitColumns(true);
    ui::setHelpContext(gdCustreg, 28);
    pnlMain = mainPanel();
    pnlEdit = addEditPanel(EditPanelSize);

    const auto edit = [this](const QString &name, const QString &field, int helpContext) {
        ui::DbEdit *e = addEdit(name, field);
        // A help context of 0 leaves the edit without one.
        if (helpContext > 0)
            ui::setHelpContext(e, helpContext);
        return e;
    };
    const auto label = [this](const QString &name, const QString &caption, QWidget *buddy) {
        auto *l = new QLabel(caption, pnlEdit);
        l->setObjectName(name);
        // The buddy ties each label to its edit.
        l->setBuddy(buddy);
        return l;
    };
    DBEdit1 = edit(QStringLiteral("DBEdit1"), CustNo, 29);
    DBEdit2 = edit(QStringLiteral("DBEdit2"), Company, 21);
    DBEdit3 = edit(QStringLiteral("DBEdit3"), Reference, 30);
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("Address line 1"), 31);
    dbedAddressLine2
        = edit(QStringLiteral("dbedAddressLine2"), QStringLiteral("Address line 2"), 31);
    dbedState = edit(QStringLiteral("dbedState"), QStringLiteral("State"), 0);
    dbedZip = edit(QStringLiteral("dbedZip"), QStringLiteral("Zip"), 0);
    DBEdit8 = edit(QStringLiteral("DBEdit8"), QStringLiteral("City"), 0);
    DBEdit12 = edit(QStringLiteral("DBEdit12"), QStringLiteral("E-mail"), 32);
    dbedPhone = edit(QStringLiteral("dbedPhone"), QStringLiteral("Phone"), 32);
    DBEdit10 = edit(QStringLiteral("DBEdit10"), QStringLiteral("Fax"), 32);
    DBEdit11 = edit(QStringLiteral("DBEdit11"), QStringLiteral("Mobile"), 32);
    DBEdit13 = edit(QStringLiteral("DBEdit13"), QStringLiteral("Total sales"), 0);
    DBEdit14 = edit(QStringLiteral("DBEdit14"), QStringLiteral("Periods sales"), 0);
    DBEdit15 = edit(QStringLiteral("DBEdit15"), QStringLiteral("Registered"), 0);
    DBEdit16 = edit(QStringLiteral("DBEdit16"), QStringLiteral("Last invoice"), 0);
    dbedNote = edit(QStringLiteral("dbedNote"), QStringLiteral("Note"), 0);
    // the statistics are shown; only the period's sales can be corrected by hand
    for (ui::DbEdit *e : { DBEdit13, DBEdit15, DBEdit16 })
        e->setEnabled(false);
    // All four statistics, the editable period sales too, take focus only by click, so tabbing
    // through the form skips them.
    for (ui::DbEdit *e : { DBEdit13, DBEdit14, DBEdit15, DBEdit16 })
        e->setFocusPolicy(Qt::ClickFocus);

    lbCustNo = label(QStringLiteral("lbCustNo"), QStringLiteral("Customer no.:"), DBEdit1);
    lbCompany = label(QStringLiteral("lbCompany"), QStringLiteral("Company:"), DBEdit2);
    lbReference = label(QStringLiteral("lbReference"), QStringLiteral("Reference:"), DBEdit3);
    lbAddressLine1
        = label(QStringLiteral("lbAddressLine1"), QStringLiteral("Address line 1:"), DBEdit4);
    lbAddressLine2 = label(QStringLiteral("lbAddressLine2"), QStringLiteral("Address line 2:"),
                           dbedAddressLine2);
    lbState = label(QStringLiteral("lbState"), QStringLiteral("State:"), dbedState);
    lbZip = label(QStringLiteral("lbZip"), QStringLiteral("Zip:"), dbedZip);
    lbCity = label(QStringLiteral("lbCity"), QStringLiteral("City:"), DBEdit8);
    lbEmail = label(QStringLiteral("lbEmail"), QStringLiteral("E-mail"), DBEdit12);
    lbPhone = label(QStringLiteral("lbPhone"), QStringLiteral("Phone:"), dbedPhone);
    lbFax = label(QStringLiteral("lbFax"), QStringLiteral("Fax"), DBEdit10);
    lbMobile = label(QStringLiteral("lbMobile"), QStringLiteral("Mobile:"), DBEdit11);
    lbTotalSales = label(QStringLiteral("lbTotalSales"), QStringLiteral("Total sales:"), DBEdit13);
    lbPeriodsSales
        = label(QStringLiteral("lbPeriodsSales"), QStringLiteral("Periods sales:"), DBEdit14);
    lbRegistered = label(QStringLiteral("lbRegistered"), QStringLiteral("Registrered:"), DBEdit15);
    lbLastInvoice
        = label(QStringLiteral("lbLastInvoice"), QStringLiteral("Last invoice:"), DBEdit16);
    lbNote = label(QStringLiteral("lbNote"), QStringLiteral("Note:"), dbedNote);

    // Delete in the middle of the panel, New directly left of it, Invoices directly right
    const auto button
        = [this](const QString &name, const QString &caption, const QString &hint, int left) {
              return addButton(name, caption, hint, QRect(QPoint(left, ButtonTop), ButtonSize));
          };
    // (780 - 75) / 2 = 352, so New sits at 277, Delete at 352 and Invoices at 427, touching each
    // other.
    const int middle = (EditPanelSize.width() - ButtonSize.width()) / 2;
    btnNew = button(QStringLiteral("btnNew"), QStringLiteral("New"), QStringLiteral("New customer"),
                    middle - ButtonSize.width());
    btnDelete = button(QStringLiteral("btnDelete"), QStringLiteral("Delete"),
                       QStringLiteral("Delete all about the customer"), middle);
    btnShow
        = button(QStringLiteral("btnShow"), QStringLiteral("Invoices"),
                 QStringLiteral("Show all invoices to the customer"), middle + ButtonSize.width());
    // New stays in the tab order; Delete and Invoices are reached only by click.
    btnDelete->setFocusPolicy(Qt::ClickFocus);
    btnShow->setFocusPolicy(Qt::ClickFocus);

    on(btnNew, &QPushButton::clicked, [this] { btnNewClick(); });
    on(btnDelete, &QPushButton::clicked, [this] { btnDeleteClick(); });
    on(btnShow, &QPushButton::clicked, [this] { btnShowClick(); });
}

void TfmCustreg::layOutForCountry()
{
    const QString &country = m_context.CountryCode;
    const bool us = country == sys::CountryUS;
    const bool uk = country == sys::CountryUK;
    // US: no second line, State 60 wide, caption Zip. UK: second line, County 350 wide, Postcode.
    // Australia: second line, State 60 wide, Postcode. New Zealand: second line, no state, no
    // postcode. Any other country: second line, no state, Postcode.
    const bool hasLine2 = !us;
    const bool hasState = us || uk || country == sys::CountryAustralia;
    const bool hasZip = country != sys::CountryNewZealand;

    place(lbCustNo, DBEdit1, LeftLabel, LeftEdit, 0, 100);
    place(lbCompany, DBEdit2, LeftLabel, LeftEdit, RowHeight, WideEdit);
    place(lbReference, DBEdit3, LeftLabel, LeftEdit, 2 * RowHeight, WideEdit);
    place(lbAddressLine1, DBEdit4, LeftLabel, LeftEdit, 3 * RowHeight, WideEdit);
    int y = 4 * RowHeight; // a row that is not shown takes no height
    lbAddressLine2->setVisible(hasLine2);
    dbedAddressLine2->setVisible(hasLine2);
    if (hasLine2) {
        place(lbAddressLine2, dbedAddressLine2, LeftLabel, LeftEdit, y, WideEdit);
        y += RowHeight;
    }
    lbState->setText(uk ? QStringLiteral("County:") : QStringLiteral("State:"));
    lbState->setVisible(hasState);
    dbedState->setVisible(hasState);
    if (hasState) {
        place(lbState, dbedState, LeftLabel, LeftEdit, y, uk ? 350 : 60);
        y += RowHeight;
    }
    lbZip->setText(us ? QStringLiteral("Zip:") : QStringLiteral("Postcode:"));
    lbZip->setVisible(hasZip);
    dbedZip->setVisible(hasZip);
    if (hasZip) {
        place(lbZip, dbedZip, LeftLabel, LeftEdit, y, 100);
        // The city shares the postcode's row: label at 204, edit at 228 and 350 - 132 = 218 wide,
        // ending at 446 like a full-width edit (96 + 350).
        place(lbCity, DBEdit8, 204, 228, y, WideEdit - (228 - LeftEdit));
    } else {
        // Without a postcode the city takes the whole row.
        place(lbCity, DBEdit8, LeftLabel, LeftEdit, y, WideEdit);
    }
    // For the UK, with every row shown, E-mail's row is at 175 and its edit spans 183 to 204 in
    // height, level with the buttons; at 175 wide it ends at 271, left of New at 277.
    y += RowHeight;
    // narrow enough to stay clear of the buttons when every address row is shown
    place(lbEmail, DBEdit12, LeftLabel, LeftEdit, y, 175);

    // The right column starts one row down, beside Company, and its rows are fixed; only the left
    // column shifts with the country.
    place(lbPhone, dbedPhone, RightLabel, RightEdit, RowHeight, 230);
    place(lbFax, DBEdit10, RightLabel, RightEdit, 2 * RowHeight, 230);
    place(lbMobile, DBEdit11, RightLabel, RightEdit, 3 * RowHeight, 230);
    place(lbTotalSales, DBEdit13, RightLabel, RightEdit, 4 * RowHeight, 65);
    place(lbPeriodsSales, DBEdit14, SecondLabel, SecondEdit, 4 * RowHeight, 80);
    place(lbRegistered, DBEdit15, RightLabel, RightEdit, 5 * RowHeight, 65);
    place(lbLastInvoice, DBEdit16, SecondLabel, SecondEdit, 5 * RowHeight, 80);
    place(lbNote, dbedNote, RightLabel, RightEdit, 6 * RowHeight, 80);
}

void TfmCustreg::FormCreate()
{
    layOutForCountry();

    // Every insert, from the grid as well, starts as not New; btnNewClick sets the flag only after
    // append has fired this hook.
    dbCustReg.beforeInsert = [this](db::Dataset &) { m_insertByNew = false; };
    dbCustReg.beforePost = [this](db::Dataset &) { dbCustRegBeforePost(); };
    setKeyMessages(CustNo, DBEdit1, QStringLiteral("This customer number already in use!"),
                   QStringLiteral("You must supply a customer number!"));
    setNamingFields({ Company, Reference });
    // Opened sorted by company, the register's starting order.
    openTable(data::Tables::Customers, m_context.passwords.customers, CompanyIndex);
    // After openTable, since the section shows the current customer's number at once.
    connectEInvoiceFields();

    const QString iniPath = QDir(m_context.DataFolder).filePath(keys::InvoiceFileName);
    const shell::SettingsFile ini(iniPath);
    // Read each time the register opens; LastCustNo and m_numbers are set only with automatic
    // numbers, and m_numbers stays null otherwise, which btnNewClick and afterCleanup test.
    m_context.AutoCust
        = ini.readBool(keys::InvoiceSection, keys::AutoCustKey, keys::AutoCustDefault);
    if (m_context.AutoCust) {
        m_context.LastCustNo
            = ini.readInteger(keys::InvoiceSection, keys::LastCustNoKey, keys::LastCustNoDefault);
        m_numbers = std::make_unique<CustomerNumbers>(iniPath, m_context.LastCustNo);
    }

    setHelpContext(9);
}

void TfmCustreg::connectEInvoiceFields()
{
    m_eInvoice = std::make_unique<CustomerEInvoiceFields>(
        pnlEdit, EInvoicePlace, sCustReg, m_context.DataFolder, m_context.passwords);
    // Reads the field on every call, so each hook sees the record current when it runs.
    const auto number = [this] { return dbCustReg.fieldByName(CustNo).asString(); };
    // typing there changes the customer: the record is saved, and the section with it
    m_eInvoice->onEdited = [this] {
        guarded([this] {
            // Typing into the section while browsing puts the customer shown into Edit; with an
            // empty register there is no customer to edit.
            if (dbCustReg.state() == db::DatasetState::Browse && !dbCustReg.isEmpty())
                dbCustReg.edit();
            // Only needed while no field is modified yet; a modified record is already counted as
            // changed.
            if (dbCustReg.state() != db::DatasetState::Browse && !dbCustReg.modified()) {
                db::Field key = dbCustReg.fieldByName(CustNo);
                key.setAsString(key.asString()); // the record counts as changed: leaving it saves
            }
        });
    };
    // Scrolling to another customer loads that customer's section.
    dbCustReg.afterScroll = [this, number](db::Dataset &) { m_eInvoice->show(number()); };
    // A new record has no number yet, so the section starts empty.
    dbCustReg.afterInsert = [this](db::Dataset &) { m_eInvoice->show(QString()); };
    // Runs once the record is stored, so a new customer's section is saved under the number it was
    // posted with.
    dbCustReg.afterPost = [this, number](db::Dataset &) { m_eInvoice->save(number()); };
    dbCustReg.afterCancel = [this, number](db::Dataset &) { m_eInvoice->discard(number()); };
    // Taken before the delete, since afterwards the current record is another customer.
    dbCustReg.beforeDelete = [this, number](db::Dataset &) { m_deletedNumber = number(); };
    dbCustReg.afterDelete = [this](db::Dataset &) { m_eInvoice->remove(m_deletedNumber); };
    // The customer current when the register opens.
    m_eInvoice->show(number());
}

void TfmCustreg::btnNewClick()
{
    // Nothing happens when the pending edits cannot be committed.
    if (!commitEdits())
        return;
    dbCustReg.append(); // the customer shown is saved first
    // Set after append: append fires beforeInsert, which clears the flag.
    m_insertByNew = true;
    if (m_numbers) {
        // Kept in m_newNumber so that isBlankNewRecord and afterCleanup recognise the number New
        // handed out.
        m_newNumber = QString::number(m_numbers->take());
        dbCustReg.fieldByName(CustNo).setAsString(m_newNumber);
    }
    DBEdit1->setFocus();
}

void TfmCustreg::btnDeleteClick()
{
    deleteRecord(); // only the customer: the customer's stored invoices are kept
}

void TfmCustreg::btnShowClick()
{
    // the number and company as the edit fields show them, saved or not
    showCustomerInvoices(m_context, this, DBEdit1->text(), DBEdit2->text());
}

void TfmCustreg::gdCustregTitleClick(int column)
{
    // Column 1 sorts by company, 2 by reference; 0 and City's 3 both sort by number.
    sortBy(column == ColumnCompany         ? CompanyIndex
               : column == ColumnReference ? ReferenceIndex
                                           : NumberIndex);
}

void TfmCustreg::Resetstatistics1Click()
{
    resetStatisticsAfterAsking(
        QStringLiteral("This will add \"Periods sales\" to \"Total sales\" and then reset "
                       "\"Periods sales\" to zero.\n\rIt applies to all customers!\n\r"
                       "Do you want to continue?"));
}

void TfmCustreg::mnHelpClick()
{
    showHelpTopic(QStringLiteral("IDH_Customers"));
}

void TfmCustreg::dbCustRegBeforePost()
{
    fillRegisteredDate();
    // The first customer typed into an empty register without New is customer 0.
    if (dbCustReg.state() == db::DatasetState::Insert && !m_insertByNew && dbCustReg.isEmpty())
        dbCustReg.fieldByName(CustNo).setAsString(QStringLiteral("0"));
}

bool TfmCustreg::isBlankNewRecord()
{
    // With New having filled in 42 and nothing typed, "Cust. no" holds 42 = m_newNumber and is
    // skipped, every other field is null, and the record counts as blank; any other non-null field
    // makes it not blank.
    for (int i = 0; i < dbCustReg.fieldCount(); ++i) {
        const db::Field field = dbCustReg.field(i);
        if (field.isNull())
            continue;
        if (field.name() == CustNo && m_insertByNew && field.asString() == m_newNumber)
            continue;
        return false;
    }
    return true;
}

void TfmCustreg::afterCleanup()
{
    // Only the number New handed out last can still be the counter's, and only when no
    // customer kept it.
    if (!m_numbers || m_newNumber.isEmpty() || dbCustReg.locate(CustNo, m_newNumber))
        return;
    // With 42 handed out by New, the blank record removed and no customer 42 found, 42 goes back
    // to the counter.
    m_numbers->giveBack(m_newNumber.toInt());
}

} // namespace registers
