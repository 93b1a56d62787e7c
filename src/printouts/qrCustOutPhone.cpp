#include "qrCustOutPhone.h"

namespace printouts {

TfmqrCustOutPhone::TfmqrCustOutPhone(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrCustOutPhone"),
                 QStringLiteral("Customers - phone list"),
                 CustomerListPaper,
                 10.6)
    , qrCustOutPhone(m_report)
{
    addDetail(26.5);
    label(QStringLiteral("Customer no."), 0.0, 0.0, true);
    field(QStringLiteral("Cust. no"), 21.2, 0.0);
    label(QStringLiteral("Company"), 74.1, 0.0);
    field(QStringLiteral("Company"), 87.9, 0.0);
    label(QStringLiteral("Reference"), 3.8, 4.7);
    field(QStringLiteral("Reference"), 21.4, 4.7);
    label(QStringLiteral("Phone"), 3.8, 10.8);
    field(QStringLiteral("Phone"), 21.4, 10.8);
    label(QStringLiteral("Mobile"), 3.8, 15.5);
    field(QStringLiteral("Mobile"), 21.4, 15.5);
    label(QStringLiteral("Fax"), 3.8, 20.2);
    field(QStringLiteral("Fax"), 21.4, 20.2);
    FormCreate();
}

} // namespace printouts
