#include "CustOut.h"

#include "DbGrid.h"
#include "ProgramContext.h"
#include "TableDefs.h"
#include "qrCustOutAddress.h"
#include "qrCustOutAll.h"
#include "qrCustOutPhone.h"
#include "qrCustOutSales.h"

#include <QPushButton>

namespace printouts {

namespace {
enum Column { CustNo, Company, Reference };
} // namespace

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
        },
        parent)
{
    gdCustOut = new ui::DbGrid(dsCustOut, runner(), this);
    gdCustOut->setObjectName(QStringLiteral("gdCustOut"));
    gdCustOut->setToolTip(QStringLiteral("Click on the title to sort"));
    gdCustOut->setColumns({
        { .fieldName = QStringLiteral("Cust. no") },
        { .fieldName = QStringLiteral("Company") },
        { .fieldName = QStringLiteral("Reference") },
    });
    gdCustOut->setFitColumns(true);
    connect(gdCustOut, &ui::DbGrid::titleClicked, this,
            [this](int column) { guarded([&] { gdCustOutTitleClick(column); }); });

    btnTelefon = addButton(QStringLiteral("btnTelefon"), QStringLiteral("Phone list"));
    btnAdress = addButton(QStringLiteral("btnAdress"), QStringLiteral("Address list"));
    btnForsaljning = addButton(QStringLiteral("btnForsaljning"), QStringLiteral("Sales"));
    btnAllt = addButton(QStringLiteral("btnAllt"), QStringLiteral("All data"));
    on(btnTelefon, &QPushButton::clicked, [this] { btnTelefonClick(); });
    on(btnAdress, &QPushButton::clicked, [this] { btnAdressClick(); });
    on(btnForsaljning, &QPushButton::clicked, [this] { btnForsaljningClick(); });
    on(btnAllt, &QPushButton::clicked, [this] { btnAlltClick(); });
    layOut(gdCustOut, { btnTelefon, btnAdress, btnForsaljning, btnAllt });
}

void TfmCustOut::gdCustOutTitleClick(int column)
{
    dbCustOut.setIndexName(column == Company         ? QStringLiteral("Company")
                               : column == Reference ? QStringLiteral("Reference")
                                                     : QStringLiteral("Customer no."));
}

void TfmCustOut::btnTelefonClick()
{
    printList([this] { return std::make_unique<TfmqrCustOutPhone>(m_context); });
}

void TfmCustOut::btnAdressClick()
{
    printList([this] { return std::make_unique<TfmqrCustOutAddress>(m_context); });
}

void TfmCustOut::btnForsaljningClick()
{
    printList([this] { return std::make_unique<TfmqrCustOutSales>(m_context); });
}

void TfmCustOut::btnAlltClick()
{
    printList([this] { return std::make_unique<TfmqrCustOutAll>(m_context); });
}

void showCustomerPrintouts(shell::ProgramContext &context, QWidget *parent)
{
    TfmCustOut window(context, parent);
    window.showModal();
}

} // namespace printouts
