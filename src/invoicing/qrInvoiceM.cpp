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
    qrlbShortName
        = addLabel(title, QStringLiteral("qrlbShortName"), 11.5, 4.4, QString(), arial(14, true));
    qrlbInvoice
        = addCentredLabel(title, QStringLiteral("qrlbInvoice"), 114.7, 2.2, 44.1, arial(14, true));
    qrlbInvoiceNo
        = addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), 114.9, 8.4, 44.1, reportFont());
    qrlbCustNo1 = addLabel(title, QStringLiteral("qrlbCustNo1"), 105.4, 14.3,
                           QStringLiteral("Customer no:"));
    qrlbCustNo2 = addLabel(title, QStringLiteral("qrlbCustNo2"), 128.5, 14.3);
    qrlbCust = addLabel(title, QStringLiteral("qrlbCust"), 84.9, 25.4, QString(), arial(12, true));
    qrlbAddressRow1
        = addLabel(title, QStringLiteral("qrlbAddressRow1"), 84.9, 31.8, QString(), arial(12));
    qrlbAddressRow2
        = addLabel(title, QStringLiteral("qrlbAddressRow2"), 84.9, 38.1, QString(), arial(12));
    qrlbAddressRow3
        = addLabel(title, QStringLiteral("qrlbAddressRow3"), 84.9, 44.5, QString(), arial(12));
    qrlbDate1 = addLabel(title, QStringLiteral("qrlbDate1"), 0.2, 33.5, QStringLiteral("Date:"));
    qrlbDate2 = addLabel(title, QStringLiteral("qrlbDate2"), 17.9, 33.5);
    qrlbDueDate1
        = addLabel(title, QStringLiteral("qrlbDueDate1"), 0.2, 37.9, QStringLiteral("Due date:"));
    qrlbDueDate2 = addLabel(title, QStringLiteral("qrlbDueDate2"), 17.9, 37.9);
    qrlbYourReference1 = addLabel(title, QStringLiteral("qrlbYourReference1"), 0, 57.1,
                                  QStringLiteral("Your reference:"));
    qrlbYourReference2 = addLabel(title, QStringLiteral("qrlbYourReference2"), 26.5, 57.1);
    qrlbOurReference1 = addLabel(title, QStringLiteral("qrlbOurReference1"), 0, 62.6,
                                 QStringLiteral("Our reference:"));
    qrlbOurReference2 = addLabel(title, QStringLiteral("qrlbOurReference2"), 26.5, 62.6);
    qrlbFold
        = addRightAlignedLabel(title, QStringLiteral("qrlbFold"), width, 66.1, QStringLiteral("<"));

    reports::Band &summary = addSummary(21.2);
    qrlbTerms1
        = addLabel(summary, QStringLiteral("qrlbTerms1"), 1.1, 1.8, QStringLiteral("Terms:"));
    qrlbTerms2 = addLabel(summary, QStringLiteral("qrlbTerms2"), 13.0, 1.8);
    qrlbTerms3
        = addLabel(summary, QStringLiteral("qrlbTerms3"), 20.7, 1.8, QStringLiteral("days net."));
    qrlbTotal1 = addLabel(summary, QStringLiteral("qrlbTotal1"), 119.9, 2.0,
                          QStringLiteral("Total:"), arial(12));
    reports::FontSpec totalFont = arial(12, true);
    totalFont.underline = true;
    qrlbTotal2 = addLabel(summary, QStringLiteral("qrlbTotal2"), 131.2, 2.0, QString(), totalFont);
    QRMemo1 = addMemo(summary, QStringLiteral("QRMemo1"), QRectF(1.0, 7.7, width - 2.0, 12.5),
                      reportFont());
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;

    reports::Band &footer
        = m_report.addBand(reports::BandType::PageFooter, QStringLiteral("QRBand4"), 15.4);
    footer.frame.top = true;
    footer.alignToBottom = true;
    const reports::FontSpec footerFont = timesNewRoman(8);
    qrlbName = addLabel(footer, QStringLiteral("qrlbName"), 0, 2.2, QString(), footerFont);
    qrlbAddress = addLabel(footer, QStringLiteral("qrlbAddress"), 0, 6.4, QString(), footerFont);
    qrlbCity = addLabel(footer, QStringLiteral("qrlbCity"), 0, 10.6, QString(), footerFont);
    qrlbPhone1 = addLabel(footer, QStringLiteral("qrlbPhone1"), 69.5, 1.8, QStringLiteral("Phone"),
                          footerFont);
    qrlbPhone2 = addLabel(footer, QStringLiteral("qrlbPhone2"), 78.7, 1.8, QString(), footerFont);
    qrlbFax1 = addLabel(footer, QStringLiteral("qrlbFax1"), 69.5, 6.4, QStringLiteral("Fax."),
                        footerFont);
    qrlbFax2 = addLabel(footer, QStringLiteral("qrlbFax2"), 78.7, 6.4, QString(), footerFont);
    qrlbEmail = addLabel(footer, QStringLiteral("qrlbEmail"), 69.5, 10.6, QString(), footerFont);
    qrlbBank1 = addLabel(footer, QStringLiteral("qrlbBank1"), 130.3, 1.8, QStringLiteral("Bank"),
                         footerFont);
    qrlbBank2 = addMemo(footer, QStringLiteral("qrlbBank2"), QRectF(138.5, 1.8, 35.5, 15.4 - 1.8),
                        footerFont);

    FormCreate(84.9, { qrlbCust, qrlbAddressRow1, qrlbAddressRow2, qrlbAddressRow3 });
}

void TfmqrInvoiceM::setAddressRows(const InvoicePrintValues &values)
{
    qrlbAddressRow1->caption = values.addressLine1;
    qrlbAddressRow2->caption = values.addressLine2;
    qrlbAddressRow3->caption = values.addressLine3;
}

QString TfmqrInvoiceM::cityLine(const shell::CompanyData &company) const
{
    const QString separator = QStringLiteral(", ");
    if (company.State.isEmpty())
        return company.City + separator + company.Zip;
    return company.City + separator + company.State + separator + company.Zip;
}

} // namespace invoicing
