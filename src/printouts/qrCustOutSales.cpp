#include "qrCustOutSales.h"

namespace printouts {

TfmqrCustOutSales::TfmqrCustOutSales(shell::ProgramContext &context)
    : ListLayout(context,
                 QStringLiteral("qrCustOutSales"),
                 QStringLiteral("Customers - sales"),
                 CustomerListPaper,
                 10.6)
    , qrCustOutSales(m_report)
{
    addDetail(21.7);
    label(QStringLiteral("Customer no."), 0.0, 0.0, true);
    field(QStringLiteral("Cust. no"), 23.1, 0.0);
    label(QStringLiteral("Company"), 61.8, 0.0);
    field(QStringLiteral("Company"), 81.3, 0.0);
    label(QStringLiteral("Reference"), 6.6, 4.7);
    field(QStringLiteral("Reference"), 23.1, 4.7);
    label(QStringLiteral("Registered"), 6.6, 10.4);
    field(QStringLiteral("Registered"), 23.1, 10.4);
    label(QStringLiteral("Periods sales"), 61.8, 10.4);
    field(QStringLiteral("Periods sales"), 81.3, 10.4);
    label(QStringLiteral("Last invoice"), 6.6, 15.1);
    field(QStringLiteral("Last invoice"), 23.1, 15.1);
    label(QStringLiteral("Total sales"), 61.8, 15.1);
    field(QStringLiteral("Total sales"), 81.3, 15.1);
    FormCreate();
}

} // namespace printouts
