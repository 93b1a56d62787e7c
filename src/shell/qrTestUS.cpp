#include "qrTestUS.h"

#include "PageRenderer.h"

namespace shell {

using reports::px;

TfmqrTestUS::TfmqrTestUS(const ProgramContext &context)
    : TestLayout(QStringLiteral("qrTestUS"), QPageSize::Letter)
    , qrTestUS(m_report)
{
    const double width = 820;

    reports::Band &title
        = m_report.addBand(reports::BandType::Title, QStringLiteral("TitleBand"), px(356));
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"),
                                        QRectF(px(6), px(5), px(228), px(114)));
    Logga->stretch = true;
    qrlbShortName
        = addLabel(title, QStringLiteral("qrlbShortName"), 47, 10, QString(), arial(19, true));
    qrlbInvoice = addCentredLabel(title, QStringLiteral("qrlbInvoice"), 520, 10, 200,
                                  QStringLiteral("INVOICE"), arial(19, true));
    qrlbInvoiceNo = addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), 530, 38, 180, QString(),
                                    reportFont());
    qrlbCustNo1
        = addLabel(title, QStringLiteral("qrlbCustNo1"), 478, 65, QStringLiteral("Customer no:"));
    qrlbCustNo2 = addLabel(title, QStringLiteral("qrlbCustNo2"), 583, 65, QString());
    qrlbCust = addLabel(title, QStringLiteral("qrlbCust"), 350, 120, QString(), arial(16, true));
    qrlbAddressRow1
        = addLabel(title, QStringLiteral("qrlbAddressRow1"), 350, 149, QString(), arial(16));
    qrlbAddressrow2
        = addLabel(title, QStringLiteral("qrlbAddressrow2"), 350, 178, QString(), arial(16));
    qrlbDate1 = addLabel(title, QStringLiteral("qrlbDate1"), 1, 152, QStringLiteral("Date:"));
    qrlbDate2 = addLabel(title, QStringLiteral("qrlbDate2"), 71, 152, QString());
    qrlbDueDate1
        = addLabel(title, QStringLiteral("qrlbDueDate1"), 0, 175, QStringLiteral("Due date:"));
    qrlbDueDate2 = addLabel(title, QStringLiteral("qrlbDueDate2"), 70, 175, QString());
    qrlbYourReference1 = addLabel(title, QStringLiteral("qrlbYourReference1"), 0, 234,
                                  QStringLiteral("Your reference:"));
    qrlbYourReference2 = addLabel(title, QStringLiteral("qrlbYourReference2"), 120, 234, QString());
    qrlbOurReference1 = addLabel(title, QStringLiteral("qrlbOurReference1"), 0, 259,
                                 QStringLiteral("Our reference:"));
    qrlbOurReference2 = addLabel(title, QStringLiteral("qrlbOurReference2"), 120, 259, QString());
    qrlbFold
        = addRightEdgeLabel(title, QStringLiteral("qrlbFold"), width, 260, QStringLiteral("<"));
    addColumnTitles(title, 288, width);

    reports::Band &summary
        = m_report.addBand(reports::BandType::Summary, QStringLiteral("SummaryBand"), px(96));
    summary.frame.top = summary.frame.bottom = summary.frame.left = summary.frame.right = true;
    summary.alignToBottom = true; // where the invoice prints its total
    qrlbTerms1 = addLabel(summary, QStringLiteral("qrlbTerms1"), 5, 8, QStringLiteral("Terms:"));
    qrlbTerms2 = addLabel(summary, QStringLiteral("qrlbTerms2"), 59, 8, QString());
    qrlbTerms3 = addLabel(summary, QStringLiteral("qrlbTerms3"), 94, 8, QStringLiteral("days net"));
    qrlbTotal1 = addLabel(summary, QStringLiteral("qrlbTotal1"), 576, 9, QStringLiteral("Total:"),
                          arial(16));
    reports::FontSpec totalFont = arial(16, true);
    totalFont.underline = true;
    qrlbTotal2 = addLabel(summary, QStringLiteral("qrlbTotal2"), 632, 9, QString(), totalFont);
    QRMemo1 = summary.add<reports::Memo>(QStringLiteral("QRMemo1"),
                                         QRectF(px(10), px(34), px(width - 20), px(50)));
    QRMemo1->font = reportFont();
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;
    QRMemo1->wordWrap = true;

    addCompanyFooter(m_report, QStringLiteral("PageFooterBand"), FooterPlacesUS);

    FormCreate(context, 350, { qrlbCust, qrlbAddressRow1, qrlbAddressrow2 });
}

} // namespace shell
