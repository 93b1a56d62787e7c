/*
 * Opens the customer printout window in the same way as the product one. A Design goes to
 * PrintoutWindow with the customers table and its Company index, three grid columns fitted to the
 * width under a tool tip about sorting, and four list buttons, each carrying the makeList factory
 * of its list. The built grid and buttons are then fetched back under their own names.
 * showCustomerPrintouts shows the window modally and releases it.
 */
#include "CustOut.h"

#include "ProgramContext.h"
#include "TableDefs.h"
#include "qrCustOutAddress.h"
#include "qrCustOutAll.h"
#include "qrCustOutPhone.h"
#include "qrCustOutSales.h"

namespace printouts {

// The four buttons are fetched by index 0 to 3, the order of their entries in .lists. A change to
// that order or to the number of lists must be mirrored in the initialisers below.
TfmCustOut::TfmCustOut(shell::ProgramContext &context, QWidget *parent)
    : PrintoutWindow(
        context,
        Design {
            .formName = QStringLiteral("TfmCustOut"),
            .caption = QStringLiteral("Orvalen - Printouts from customer database"),
            .sessionName = QStringLiteral("sCustOut"),
            .tableName = data::Tables::Customers,
            .indexName = QStringLiteral("Company"),
            .password = context.passwords.customers,
            .helpContext = 14,
            .helpTopic = QStringLiteral("IDH_Custprints"),
            .hint
            = { QStringLiteral("Select customers by clicking on them while pressing the Ctrl key."),
                QStringLiteral("Start printing with a button.") },
            .panelWidth = 400,
            .gridName = QStringLiteral("gdCustOut"),
            .gridToolTip = QStringLiteral("Click on the title to sort"),
            .fitColumns = true,
            .columns = {
                { QStringLiteral("Cust. no"), -1, QStringLiteral("Customer no.") },
                { QStringLiteral("Company"), -1, QStringLiteral("Company") },
                { QStringLiteral("Reference"), -1, QStringLiteral("Reference") },
            },
            .lists = {
                { QStringLiteral("btnTelefon"), QStringLiteral("Phone list"),
                  makeList<TfmqrCustOutPhone> },
                { QStringLiteral("btnAdress"), QStringLiteral("Address list"),
                  makeList<TfmqrCustOutAddress> },
                { QStringLiteral("btnForsaljning"), QStringLiteral("Sales"),
                  makeList<TfmqrCustOutSales> },
                { QStringLiteral("btnAllt"), QStringLiteral("All data"),
                  makeList<TfmqrCustOutAll> },
            },
        },
        parent)
    , gdCustOut(grid())
    , btnTelefon(listButton(0))
    , btnAdress(listButton(1))
    , btnForsaljning(listButton(2))
    , btnAllt(listButton(3))
{
}

void showCustomerPrintouts(shell::ProgramContext &context, QWidget *parent)
{
    TfmCustOut window(context, parent);
    // Returns only once the window is closed; leaving the function destroys it.
    window.showModal();
}

} // namespace printouts
