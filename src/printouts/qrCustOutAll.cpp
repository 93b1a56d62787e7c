/*
 * Lays out the all-data customer list as one constant table for ListLayout. It combines the
 * address, phone and sales texts of the other customer lists with a note line. Its footer is 25.3,
 * not the 10.6 of those lists. The class only adds a reference to the base's report.
 */
#include "qrCustOutAll.h"

namespace printouts {

namespace {

const ListPlaces Places {
    .reportName = QStringLiteral("qrCustOutAll"),
    .title = QStringLiteral("Customers - all data"),
    .paper = CustomerListPaper,
    .footerHeight = 25.3,
    .detailHeight = 61.2,
    .texts = {
        { ListText::LeadCaption, QStringLiteral("Customer no."), 0.0, 0.0 },
        { ListText::Field, QStringLiteral("Cust. no"), 21.2, 0.0 },
        { ListText::Caption, QStringLiteral("Company"), 57.1, 0.0 },
        { ListText::Caption, QStringLiteral("Reference"), 2.8, 4.7 },
        { ListText::Field, QStringLiteral("Reference"), 21.2, 4.7 },
        { ListText::Caption, QStringLiteral("Adress line 1"), 57.1, 4.7 },
        { ListText::Field, QStringLiteral("Address line 1"), 76.5, 4.7 },
        { ListText::Caption, QStringLiteral("Adress line 2"), 57.1, 10.0, CountryItem::Line2 },
        { ListText::Field, QStringLiteral("Address line 2"), 76.5, 10.0, CountryItem::Line2 },
        { ListText::Caption, QStringLiteral("City"), 57.1, 14.7 },
        { ListText::Field, QStringLiteral("City"), 76.5, 15.5 },
        { ListText::Caption, QStringLiteral("Postcode"), 57.1, 20.4, CountryItem::Zip },
        { ListText::Field, QStringLiteral("Zip"), 76.5, 20.4, CountryItem::Zip },
        { ListText::Caption, QStringLiteral("State"), 112.1, 20.4, CountryItem::State },
        { ListText::Field, QStringLiteral("State"), 121.9, 20.4, CountryItem::State },
        { ListText::Caption, QStringLiteral("Phone"), 2.8, 24.9 },
        { ListText::Field, QStringLiteral("Phone"), 21.2, 24.9 },
        { ListText::Caption, QStringLiteral("Mobile"), 2.8, 29.7 },
        { ListText::Field, QStringLiteral("Mobile"), 21.2, 29.7 },
        { ListText::Caption, QStringLiteral("E-mail"), 70.9, 29.7 },
        { ListText::Field, QStringLiteral("E-mail"), 81.6, 29.7 },
        { ListText::Caption, QStringLiteral("Fax"), 2.8, 34.4 },
        { ListText::Field, QStringLiteral("Fax"), 21.2, 34.4 },
        { ListText::Caption, QStringLiteral("Registered"), 2.8, 42.5 },
        { ListText::Field, QStringLiteral("Registered"), 21.2, 42.5 },
        { ListText::Caption, QStringLiteral("Total sales"), 57.1, 42.5 },
        { ListText::Field, QStringLiteral("Total sales"), 76.5, 42.5 },
        { ListText::Caption, QStringLiteral("Last invoice"), 2.8, 47.2 },
        { ListText::Field, QStringLiteral("Last invoice"), 21.2, 47.2 },
        { ListText::Caption, QStringLiteral("Periods sales"), 57.1, 47.2 },
        { ListText::Field, QStringLiteral("Periods sales"), 76.5, 47.2 },
        { ListText::Caption, QStringLiteral("Note"), 2.8, 52.9 },
        { ListText::Field, QStringLiteral("Note"), 21.0, 52.9 },
        { ListText::BoldField, QStringLiteral("Company"), 76.5, 0.0 },
    },
};

} // namespace

// The reference is bound after the ListLayout base is built, so it names the base's m_report for
// the layout's whole life.
TfmqrCustOutAll::TfmqrCustOutAll(shell::ProgramContext &context)
    : ListLayout(context, Places)
    , qrCustOutAll(m_report)
{
}

} // namespace printouts
