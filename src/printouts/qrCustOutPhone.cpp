/*
 * Lays out the customer phone list as one constant table for ListLayout on the customer list
 * paper. The class only names the base's report.
 */
#include "qrCustOutPhone.h"

namespace printouts {

namespace {

// Number and company share the first row; reference, phone, mobile and fax follow one per row,
// from 4.7 down to 20.2. All stay within the 26.5 detail height.
const ListPlaces Places {
    .reportName = QStringLiteral("qrCustOutPhone"),
    .title = QStringLiteral("Customers - phone list"),
    .paper = CustomerListPaper,
    .footerHeight = 10.6,
    .detailHeight = 26.5,
    .texts = {
        { ListText::LeadCaption, QStringLiteral("Customer no."), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Cust. no"), 21.2, 0.0 },
        { ListText::Caption, QStringLiteral("Company"), 74.1, 0.0 },
        { ListText::Field, QStringLiteral("Company"), 87.9, 0.0 },
        { ListText::Caption, QStringLiteral("Reference"), 3.8, 4.7 },
        { ListText::Field, QStringLiteral("Reference"), 21.4, 4.7 },
        { ListText::Caption, QStringLiteral("Phone"), 3.8, 10.8 },
        { ListText::Field, QStringLiteral("Phone"), 21.4, 10.8 },
        { ListText::Caption, QStringLiteral("Mobile"), 3.8, 15.5 },
        { ListText::Field, QStringLiteral("Mobile"), 21.4, 15.5 },
        { ListText::Caption, QStringLiteral("Fax"), 3.8, 20.2 },
        { ListText::Field, QStringLiteral("Fax"), 21.4, 20.2 },
    },
};

} // namespace

// Bound after the base is built, so m_report already exists.
TfmqrCustOutPhone::TfmqrCustOutPhone(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrCustOutPhone(m_report)
{
}

} // namespace printouts
