/*
 * Lays out the customer sales list as one constant table for ListLayout on the customer list
 * paper. The class only names the base's report.
 */
#include "qrCustOutSales.h"

namespace printouts {

namespace {

const ListPlaces Places {
    .reportName = QStringLiteral("qrCustOutSales"),
    .title = QStringLiteral("Customers - sales"),
    .paper = CustomerListPaper,
    .footerHeight = 10.6,
    .detailHeight = 21.7,
    .texts = {
        { ListText::LeadCaption, QStringLiteral("Customer no."), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Cust. no"), 23.1, 0.0 },
        { ListText::Caption, QStringLiteral("Company"), 61.8, 0.0 },
        { ListText::Field, QStringLiteral("Company"), 81.3, 0.0 },
        { ListText::Caption, QStringLiteral("Reference"), 6.6, 4.7 },
        { ListText::Field, QStringLiteral("Reference"), 23.1, 4.7 },
        { ListText::Caption, QStringLiteral("Registered"), 6.6, 10.4 },
        { ListText::Field, QStringLiteral("Registered"), 23.1, 10.4 },
        { ListText::Caption, QStringLiteral("Periods sales"), 61.8, 10.4 },
        { ListText::Field, QStringLiteral("Periods sales"), 81.3, 10.4 },
        { ListText::Caption, QStringLiteral("Last invoice"), 6.6, 15.1 },
        { ListText::Field, QStringLiteral("Last invoice"), 23.1, 15.1 },
        { ListText::Caption, QStringLiteral("Total sales"), 61.8, 15.1 },
        { ListText::Field, QStringLiteral("Total sales"), 81.3, 15.1 },
    },
};

} // namespace

// Bound after the ListLayout base is built, so m_report already exists.
TfmqrCustOutSales::TfmqrCustOutSales(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrCustOutSales(m_report)
{
}

} // namespace printouts
