#include "qrInvoiceM.h"

namespace invoicing {

TfmqrInvoiceM::TfmqrInvoiceM(shell::ProgramContext &context, db::Table &trow)
    : InvoiceLayoutBase(QStringLiteral("qrInvoiceM"), QPageSize::A4, context, trow, 0.4)
    , qrInvoiceM(m_report)
{
    const double width = bandWidth();

    reports::Band &title
        = m_report.addBand(reports::BandType::Title, QStringLiteral("QRBand1"), 69.7);
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(1.3, 1.1, 50.3, 25.1));
    Logga->stretch = true;
    qrlbShortName = reports::addLabel(title, QStringLiteral("qrlbShortName"), 11.5, 4.4, QString(),
                                      reports::arial(14, true));
    qrlbInvoice = reports::addCentredLabel(title, QStringLiteral("qrlbInvoice"), 114.7, 2.2, 44.1,
                                           QString(), reports::arial(14, true));
    qrlbInvoiceNo = reports::addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), 114.9, 8.4,
                                             44.1, QString(), reports::reportFont());
    qrlbCustNo1 = reports::addLabel(title, QStringLiteral("qrlbCustNo1"), 105.4, 14.3,
                                    QStringLiteral("Customer no:"));
    qrlbCustNo2 = reports::addLabel(title, QStringLiteral("qrlbCustNo2"), 128.5, 14.3);
    qrlbCust = reports::addLabel(title, QStringLiteral("qrlbCust"), 84.9, 25.4, QString(),
                                 reports::arial(12, true));
    qrlbAddressRow1 = reports::addLabel(title, QStringLiteral("qrlbAddressRow1"), 84.9, 31.8,
                                        QString(), reports::arial(12));
    qrlbAddressRow2 = reports::addLabel(title, QStringLiteral("qrlbAddressRow2"), 84.9, 38.1,
                                        QString(), reports::arial(12));
    qrlbAddressRow3 = reports::addLabel(title, QStringLiteral("qrlbAddressRow3"), 84.9, 44.5,
                                        QString(), reports::arial(12));
    qrlbDate1
        = reports::addLabel(title, QStringLiteral("qrlbDate1"), 0.2, 33.5, QStringLiteral("Date:"));
    qrlbDate2 = reports::addLabel(title, QStringLiteral("qrlbDate2"), 17.9, 33.5);
    qrlbDueDate1 = reports::addLabel(title, QStringLiteral("qrlbDueDate1"), 0.2, 37.9,
                                     QStringLiteral("Due date:"));
    qrlbDueDate2 = reports::addLabel(title, QStringLiteral("qrlbDueDate2"), 17.9, 37.9);
    qrlbYourReference1 = reports::addLabel(title, QStringLiteral("qrlbYourReference1"), 0, 57.1,
                                           QStringLiteral("Your reference:"));
    qrlbYourReference2 = reports::addLabel(title, QStringLiteral("qrlbYourReference2"), 26.5, 57.1);
    qrlbOurReference1 = reports::addLabel(title, QStringLiteral("qrlbOurReference1"), 0, 62.6,
                                          QStringLiteral("Our reference:"));
    qrlbOurReference2 = reports::addLabel(title, QStringLiteral("qrlbOurReference2"), 26.5, 62.6);
    qrlbFold = reports::addRightAlignedLabel(title, QStringLiteral("qrlbFold"), width, 66.1,
                                             QStringLiteral("<"));

    reports::Band &summary = addSummary(21.2);
    qrlbTerms1 = reports::addLabel(summary, QStringLiteral("qrlbTerms1"), 1.1, 1.8,
                                   QStringLiteral("Terms:"));
    qrlbTerms2 = reports::addLabel(summary, QStringLiteral("qrlbTerms2"), 13.0, 1.8);
    qrlbTerms3 = reports::addLabel(summary, QStringLiteral("qrlbTerms3"), 20.7, 1.8,
                                   QStringLiteral("days net."));
    qrlbTotal1 = reports::addLabel(summary, QStringLiteral("qrlbTotal1"), 119.9, 2.0,
                                   QStringLiteral("Total:"), reports::arial(12));
    reports::FontSpec totalFont = reports::arial(12, true);
    totalFont.underline = true;
    qrlbTotal2 = reports::addLabel(summary, QStringLiteral("qrlbTotal2"), 131.2, 2.0, QString(),
                                   totalFont);
    QRMemo1 = reports::addMemo(summary, QStringLiteral("QRMemo1"),
                               QRectF(1.0, 7.7, width - 2.0, 12.5), reports::reportFont());
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;

    addCompanyFooter(m_report, QStringLiteral("QRBand4"), shell::FooterPlacesM);

    FormCreate(84.9, { qrlbCust, qrlbAddressRow1, qrlbAddressRow2, qrlbAddressRow3 });
}

void TfmqrInvoiceM::setAddressRows(const InvoicePrintValues &values)
{
    qrlbAddressRow1->caption = values.addressLine1;
    qrlbAddressRow2->caption = values.addressLine2;
    qrlbAddressRow3->caption = values.addressLine3;
}

bool TfmqrInvoiceM::cityLineAlwaysWithState() const
{
    return false;
}

} // namespace invoicing
