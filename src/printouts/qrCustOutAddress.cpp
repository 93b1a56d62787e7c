/*
 * Lays out the customer address list as one constant table for ListLayout on the customer list
 * paper. The class adds only a reference to the base's report, bound once the base is built.
 */
#include "qrCustOutAddress.h"

namespace printouts {

namespace {

// The entries tagged Line2, Zip or State are the country-dependent address items. Each such
// caption carries the same tag as its field: Postcode and Zip both carry Zip on 22.3. Captions are
// named by their printed text and fields by their data name, so the two can differ, as with
// Customer no. and Cust. no. The lowest text, Fax at 36.3, stays under the 50.5 detail height.
const ListPlaces Places {
    .reportName = QStringLiteral("qrCustOutAddress"),
    .title = QStringLiteral("Customers - addresses"),
    .paper = CustomerListPaper,
    .footerHeight = 10.6,
    .detailHeight = 50.5,
    .texts = {
        { ListText::LeadCaption, QStringLiteral("Customer no."), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Cust. no"), 20.8, 0.0 },
        { ListText::Caption, QStringLiteral("Company"), 53.5, 0.0 },
        { ListText::Field, QStringLiteral("Company"), 72.8, 0.0 },
        { ListText::Caption, QStringLiteral("Reference"), 4.7, 5.7 },
        { ListText::Field, QStringLiteral("Reference"), 20.8, 5.7 },
        { ListText::Caption, QStringLiteral("Adress line 1"), 53.5, 5.3 },
        { ListText::Field, QStringLiteral("Address line 1"), 72.8, 5.3 },
        { ListText::Caption, QStringLiteral("Adress line 2"), 53.5, 11.0, CountryItem::Line2 },
        { ListText::Field, QStringLiteral("Address line 2"), 72.8, 11.0, CountryItem::Line2 },
        { ListText::Caption, QStringLiteral("City"), 53.5, 16.6 },
        { ListText::Field, QStringLiteral("City"), 72.8, 16.6 },
        { ListText::Caption, QStringLiteral("Postcode"), 53.5, 22.3, CountryItem::Zip },
        { ListText::Field, QStringLiteral("Zip"), 72.8, 22.3, CountryItem::Zip },
        { ListText::Caption, QStringLiteral("State"), 95.1, 22.3, CountryItem::State },
        { ListText::Field, QStringLiteral("State"), 104.9, 22.3, CountryItem::State },
        { ListText::Caption, QStringLiteral("Phone"), 4.7, 26.8 },
        { ListText::Field, QStringLiteral("Phone"), 20.8, 26.8 },
        { ListText::Caption, QStringLiteral("Mobile"), 4.7, 31.6 },
        { ListText::Field, QStringLiteral("Mobile"), 20.8, 31.6 },
        { ListText::Caption, QStringLiteral("E-mail"), 69.9, 30.6 },
        { ListText::Field, QStringLiteral("E-mail"), 80.3, 30.6 },
        { ListText::Caption, QStringLiteral("Fax"), 4.7, 36.3 },
        { ListText::Field, QStringLiteral("Fax"), 20.8, 36.3 },
    },
};

} // namespace

// Bound after the ListLayout base is built, so m_report exists when it is taken.
TfmqrCustOutAddress::TfmqrCustOutAddress(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrCustOutAddress(m_report)
{
}

} // namespace printouts
