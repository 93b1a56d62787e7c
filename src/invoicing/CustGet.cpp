/*
 * Opens the customer register as a picker beside the invoice editor and puts the chosen customer
 * into the editor's head. The constructor builds the menu, the navigator and a four-column grid
 * over the register, which opens in company order. A title click switches among the company,
 * reference and customer-number indexes. Fetching fills the editor's name, address lines and
 * reference through fillAddress, writes the customer number, closes the picker and leaves the
 * focus on the invoice date.
 */
#include "CustGet.h"

#include "DbGrid.h"
#include "DbNavigator.h"
#include "Invoice.h"
#include "ProgramContext.h"
#include "TableDefs.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

namespace invoicing {

namespace {
const QString CompanyIndex = QStringLiteral("Company");
const QString ReferenceIndex = QStringLiteral("Reference");
const QString NumberIndex = QStringLiteral("Customer no.");
// Grid column positions in the order addPickerGrid gets them; Note has no index of its own.
enum Column { CustNo, Company, Reference, Note };
} // namespace

TfmCustGet::TfmCustGet(TfmInvoice &editor, shell::ProgramContext &context, QWidget *parent)
    : ui::PickerForm(*context.runner,
                     QStringLiteral("TfmCustGet"),
                     OwnTable { QStringLiteral("sCustGet") },
                     parent)
    , m_editor(editor)
{
    setWindowTitle(QStringLiteral("Orvalen - get customer"));
    setHelpContext(27); // F1 uses the program's help file: this window names none of its own
    QVBoxLayout *layout = addMenu(context.help, context.helpFile(), QStringLiteral("IDH_GetCust"),
                                  QStringLiteral("Close"));

    // the label names the customer number although the list opens in company order
    listRegister(context.DataFolder, data::Tables::Customers, context.passwords.customers,
                 CompanyIndex, NumberIndex);
    addNavigator(dsCustGet);
    addPickerGrid(dsCustGet, QStringLiteral("gdCustGet"),
                  QStringLiteral("Double click to fetch customer"),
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

    layout->addWidget(pnlSort);
    layout->addWidget(dbnCustGet);
    layout->addWidget(gdCustGet, 1);

    placeOverMainWindow(1, 2); // the right half of the main window, its full height
}

TfmCustGet::~TfmCustGet() = default;

void TfmCustGet::gdCustGetTitleClick(int column)
{
    // Company and Reference sort by their own index; Cust. no and Note both fall back to the
    // customer-number index, whose name also serves as the sort label.
    const QString index = column == Company ? CompanyIndex
        : column == Reference               ? ReferenceIndex
                                            : NumberIndex;
    sortBy(index, index);
}

void TfmCustGet::FetchCustomer()
{
    m_editor.fillAddress(dbCustGet);
    // fillAddress reads only the name, address and reference, so the customer number is copied
    // separately from the same current record.
    m_editor.edCustNo->setText(dbCustGet.fieldByName(QStringLiteral("Cust. no")).asString());
    accept();
    m_editor.edInvDate->setFocus();
}

} // namespace invoicing
