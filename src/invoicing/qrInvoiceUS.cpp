#include "qrInvoiceUS.h"

namespace invoicing {

TfmqrInvoiceUS::TfmqrInvoiceUS(shell::ProgramContext &context, db::Table &trow)
    : InvoiceLayoutBase(QStringLiteral("qrInvoiceUS"), QPageSize::Letter, context, trow, 0.0)
    , qrInvoiceUS(m_report)
{
    const double width = bandWidth();

    reports::Band &title
        = m_report.addBand(reports::BandType::Title, QStringLiteral("QRBand1"), 63.5);
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(1.3, 1.1, 50.3, 25.1));
    Logga->stretch = true;
    qrlbShortName = reports::addLabel(title, QStringLiteral("qrlbShortName"), 10.4, 2.2, QString(),
                                      reports::arial(14, true));
    qrlbInvoice = reports::addCentredLabel(title, QStringLiteral("qrlbInvoice"), 114.7, 2.2, 44.1,
                                           QString(), reports::arial(14, true));
    qrlbInvoiceNo = reports::addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), 114.9, 8.4,
                                             44.1, QString(), reports::reportFont());
    qrlbCustNo1 = reports::addLabel(title, QStringLiteral("qrlbCustNo1"), 105.4, 14.3,
                                    QStringLiteral("Customer no:"));
    qrlbCustNo2 = reports::addLabel(title, QStringLiteral("qrlbCustNo2"), 128.5, 14.3);
    qrlbCust = reports::addLabel(title, QStringLiteral("qrlbCust"), 77.2, 26.5, QString(),
                                 reports::arial(12, true));
    qrlbAddressRow1 = reports::addLabel(title, QStringLiteral("qrlbAddressRow1"), 77.2, 32.9,
                                        QString(), reports::arial(12));
    qrlbAddressrow2 = reports::addLabel(title, QStringLiteral("qrlbAddressrow2"), 77.2, 39.2,
                                        QString(), reports::arial(12));
    qrlbDate1
        = reports::addLabel(title, QStringLiteral("qrlbDate1"), 0.2, 33.5, QStringLiteral("Date:"));
    qrlbDate2 = reports::addLabel(title, QStringLiteral("qrlbDate2"), 15.7, 33.5);
    qrlbDueDate1 = reports::addLabel(title, QStringLiteral("qrlbDueDate1"), 0, 38.6,
                                     QStringLiteral("Due date:"));
    qrlbDueDate2 = reports::addLabel(title, QStringLiteral("qrlbDueDate2"), 15.4, 38.6);
    qrlbYourReference1 = reports::addLabel(title, QStringLiteral("qrlbYourReference1"), 0, 51.6,
                                           QStringLiteral("Your reference:"));
    qrlbYourReference2 = reports::addLabel(title, QStringLiteral("qrlbYourReference2"), 26.5, 51.6);
    qrlbOurReference1 = reports::addLabel(title, QStringLiteral("qrlbOurReference1"), 0, 57.1,
                                          QStringLiteral("Our reference:"));
    qrlbOurReference2 = reports::addLabel(title, QStringLiteral("qrlbOurReference2"), 26.5, 57.1);
    qrlbFold
        = reports::addLabel(title, QStringLiteral("qrlbFold"), 177.5, 57.3, QStringLiteral("<"));

    reports::Band &summary = addSummary(24.5);
    qrlbTerms1 = reports::addLabel(summary, QStringLiteral("qrlbTerms1"), 1.1, 1.8,
                                   QStringLiteral("Terms:"));
    qrlbTerms2 = reports::addLabel(summary, QStringLiteral("qrlbTerms2"), 13.0, 1.8);
    qrlbTerms3 = reports::addLabel(summary, QStringLiteral("qrlbTerms3"), 20.7, 1.8,
                                   QStringLiteral("days net"));
    qrlbTotal1 = reports::addLabel(summary, QStringLiteral("qrlbTotal1"), 127.0, 2.0,
                                   QStringLiteral("Total:"), reports::arial(12));
    reports::FontSpec totalFont = reports::arial(12, true);
    totalFont.underline = true;
    qrlbTotal2 = reports::addLabel(summary, QStringLiteral("qrlbTotal2"), 139.3, 2.0, QString(),
                                   totalFont);
    QRMemo1 = reports::addMemo(summary, QStringLiteral("QRMemo1"),
                               QRectF(1.0, 7.5, width - 2.0, 16.0), reports::reportFont());
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;

    addCompanyFooter(m_report, QStringLiteral("QRBand4"), shell::FooterPlacesUS);

    FormCreate(77.2, { qrlbCust, qrlbAddressRow1, qrlbAddressrow2 });
}

void TfmqrInvoiceUS::setAddressRows(const InvoicePrintValues &values)
{
    qrlbAddressRow1->caption = values.addressLine1;
    qrlbAddressrow2->caption = values.addressLine2;
}

bool TfmqrInvoiceUS::cityLineAlwaysWithState() const
{
    return true;
}

} // namespace invoicing
