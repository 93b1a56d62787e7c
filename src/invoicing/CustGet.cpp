#include "CustGet.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "FormParts.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QDateEdit>
#include <QLineEdit>

namespace invoicing {

namespace {
const QString CompanyIndex = QStringLiteral("Company");
const QString ReferenceIndex = QStringLiteral("Reference");
const QString NumberIndex = QStringLiteral("Customer no.");
enum Column { CustNo, Company, Reference, Note };
} // namespace

TfmCustGet::TfmCustGet(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::PickerForm(*context.runner, QStringLiteral("TfmCustGet"), parent)
    , m_editor(editor)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("Orvalen - get customer"));
    setHelpContext(27); // F1 uses the program's help file: this window names none of its own

    const ui::BackHelpMenu menu
        = ui::addBackHelpMenu(*this, m_context.help, m_context.helpFile(),
                              QStringLiteral("IDH_GetCust"), QStringLiteral("Close"));
    MainMenu1 = menu.bar;
    mnClose = menu.back;
    mnHelp = menu.help;

    dbCustGet.setDatabaseName(m_context.DataFolder);
    dbCustGet.setTableName(data::Tables::Customers);
    dbCustGet.setReadOnly(true);
    dsCustGet.setDataset(&dbCustGet);
    openWhileShown(sCustGet, dbCustGet, m_context.passwords.customers, CompanyIndex);
    // the label names the customer number although the list opens in company order
    addSortPanel(dbCustGet, NumberIndex);

    dbnCustGet = new ui::DbNavigator(dsCustGet, runner(), this);
    gdCustGet = addPickerGrid(
        dsCustGet, QStringLiteral("gdCustGet"), QStringLiteral("Double click to fetch customer"),
        {
            { .fieldName = QStringLiteral("Cust. no"),
              .title = QStringLiteral("Cust. no"),
              .width = 50 },
            { .fieldName = QStringLiteral("Company"),
              .title = QStringLiteral("Company"),
              .width = 100 },
            { .fieldName = QStringLiteral("Reference"),
              .title = QStringLiteral("Reference"),
              .width = 146 },
            { .fieldName = QStringLiteral("Note"), .title = QStringLiteral("Note") },
        });
    gdCustGet->setFitColumns(true);
    connect(gdCustGet, &ui::DbGrid::titleClicked, this,
            [this](int column) { gdCustGetTitleClick(column); });

    menu.layout->addWidget(pnlSort);
    menu.layout->addWidget(dbnCustGet);
    menu.layout->addWidget(gdCustGet, 1);

    placeOverMainWindow(1, 2); // the right half of the main window, its full height
}

TfmCustGet::~TfmCustGet() = default;

void TfmCustGet::gdCustGetTitleClick(int column)
{
    const QString index = column == Company ? CompanyIndex
        : column == Reference               ? ReferenceIndex
                                            : NumberIndex;
    sortBy(index, index);
}

void TfmCustGet::FetchCustomer()
{
    m_editor.fillAddress(dbCustGet);
    m_editor.edCustNo->setText(dbCustGet.fieldByName(QStringLiteral("Cust. no")).asString());
    accept();
    m_editor.edInvDate->setFocus();
}

} // namespace invoicing
