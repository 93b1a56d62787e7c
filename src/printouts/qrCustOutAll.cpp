#include "qrCustOutAll.h"

namespace printouts {

TfmqrCustOutAll::TfmqrCustOutAll(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrCustOutAll"),
                 QStringLiteral("Customers - all data"),
                 CustomerListPaper,
                 25.3)
    , qrCustOutAll(m_report)
{
    addDetail(61.2);
    label(QStringLiteral("Customer no."), 0.0, 0.0, true);
    field(QStringLiteral("Cust. no"), 21.2, 0.0);
    label(QStringLiteral("Company"), 57.1, 0.0);
    label(QStringLiteral("Reference"), 2.8, 4.7);
    field(QStringLiteral("Reference"), 21.2, 4.7);
    label(QStringLiteral("Adress line 1"), 57.1, 4.7);
    field(QStringLiteral("Address line 1"), 76.5, 4.7);
    lbAdressLine2 = label(QStringLiteral("Adress line 2"), 57.1, 10.0);
    AddressLine2 = field(QStringLiteral("Address line 2"), 76.5, 10.0);
    label(QStringLiteral("City"), 57.1, 14.7);
    field(QStringLiteral("City"), 76.5, 15.5);
    lbZip = label(QStringLiteral("Postcode"), 57.1, 20.4);
    Zip = field(QStringLiteral("Zip"), 76.5, 20.4);
    lbState = label(QStringLiteral("State"), 112.1, 20.4);
    State = field(QStringLiteral("State"), 121.9, 20.4);
    label(QStringLiteral("Phone"), 2.8, 24.9);
    field(QStringLiteral("Phone"), 21.2, 24.9);
    label(QStringLiteral("Mobile"), 2.8, 29.7);
    field(QStringLiteral("Mobile"), 21.2, 29.7);
    label(QStringLiteral("E-mail"), 70.9, 29.7);
    field(QStringLiteral("E-mail"), 81.6, 29.7);
    label(QStringLiteral("Fax"), 2.8, 34.4);
    field(QStringLiteral("Fax"), 21.2, 34.4);
    label(QStringLiteral("Registered"), 2.8, 42.5);
    field(QStringLiteral("Registered"), 21.2, 42.5);
    label(QStringLiteral("Total sales"), 57.1, 42.5);
    field(QStringLiteral("Total sales"), 76.5, 42.5);
    label(QStringLiteral("Last invoice"), 2.8, 47.2);
    field(QStringLiteral("Last invoice"), 21.2, 47.2);
    label(QStringLiteral("Periods sales"), 57.1, 47.2);
    field(QStringLiteral("Periods sales"), 76.5, 47.2);
    label(QStringLiteral("Note"), 2.8, 52.9);
    field(QStringLiteral("Note"), 21.0, 52.9);
    field(QStringLiteral("Company"), 76.5, 0.0, true);
    setAddressItems({ lbAdressLine2, AddressLine2, lbZip, Zip, lbState, State });
    FormCreate();
}

} // namespace printouts
