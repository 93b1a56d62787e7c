#include "qrCustOutAddress.h"

namespace printouts {

TfmqrCustOutAddress::TfmqrCustOutAddress(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrCustOutAddress"),
                 QStringLiteral("Customers - addresses"),
                 CustomerListPaper,
                 10.6)
    , qrCustOutAddress(m_report)
{
    addDetail(50.5);
    label(QStringLiteral("Customer no."), 0.0, 0.0, true);
    field(QStringLiteral("Cust. no"), 20.8, 0.0);
    label(QStringLiteral("Company"), 53.5, 0.0);
    field(QStringLiteral("Company"), 72.8, 0.0);
    label(QStringLiteral("Reference"), 4.7, 5.7);
    field(QStringLiteral("Reference"), 20.8, 5.7);
    label(QStringLiteral("Adress line 1"), 53.5, 5.3);
    field(QStringLiteral("Address line 1"), 72.8, 5.3);
    lbAdressLine2 = label(QStringLiteral("Adress line 2"), 53.5, 11.0);
    AddressLine2 = field(QStringLiteral("Address line 2"), 72.8, 11.0);
    label(QStringLiteral("City"), 53.5, 16.6);
    field(QStringLiteral("City"), 72.8, 16.6);
    lbZip = label(QStringLiteral("Postcode"), 53.5, 22.3);
    Zip = field(QStringLiteral("Zip"), 72.8, 22.3);
    lbState = label(QStringLiteral("State"), 95.1, 22.3);
    State = field(QStringLiteral("State"), 104.9, 22.3);
    label(QStringLiteral("Phone"), 4.7, 26.8);
    field(QStringLiteral("Phone"), 20.8, 26.8);
    label(QStringLiteral("Mobile"), 4.7, 31.6);
    field(QStringLiteral("Mobile"), 20.8, 31.6);
    label(QStringLiteral("E-mail"), 69.9, 30.6);
    field(QStringLiteral("E-mail"), 80.3, 30.6);
    label(QStringLiteral("Fax"), 4.7, 36.3);
    field(QStringLiteral("Fax"), 20.8, 36.3);
    setAddressItems({ lbAdressLine2, AddressLine2, lbZip, Zip, lbState, State });
    FormCreate();
}

} // namespace printouts
