#include "TestLayout.h"

#include "PageRenderer.h"
#include "ProgramContext.h"
#include "SettingsKeys.h"

namespace shell {

using reports::px;

TestLayout::TestLayout(const ProgramContext &context, const TestPagePlaces &places)
    : m_report(places.reportName)
{
    m_report.title = QStringLiteral("Printing test");
    m_report.page.paper = places.paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom; mm
    m_report.beforePrint = [this](reports::Report &, bool &) { qrBeforePrint(); };
    buildPage(places);
    QList<reports::Label *> addressBlock { qrlbCust };
    addressBlock += m_addressRows;
    FormCreate(context, places.customer.x(), addressBlock);
}

void TestLayout::buildPage(const TestPagePlaces &at)
{
    reports::Band &title = m_report.addBand(reports::BandType::Title, QStringLiteral("TitleBand"),
                                            px(at.titleHeight));
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"),
                                        QRectF(px(6), px(5), px(228), px(114)));
    Logga->stretch = true;
    qrlbShortName = addLabel(title, QStringLiteral("qrlbShortName"), at.shortName.x(),
                             at.shortName.y(), QString(), arial(19, true));
    qrlbInvoice = addCentredLabel(title, QStringLiteral("qrlbInvoice"), 520, 10, 200,
                                  QStringLiteral("INVOICE"), arial(19, true));
    qrlbInvoiceNo = addCentredLabel(title, QStringLiteral("qrlbInvoiceNo"), 530, 38, 180, QString(),
                                    reportFont());
    qrlbCustNo1
        = addLabel(title, QStringLiteral("qrlbCustNo1"), 478, 65, QStringLiteral("Customer no:"));
    qrlbCustNo2 = addLabel(title, QStringLiteral("qrlbCustNo2"), 583, 65, QString());
    qrlbCust = addLabel(title, QStringLiteral("qrlbCust"), at.customer.x(), at.customer.y(),
                        QString(), arial(16, true));
    constexpr double AddressRowStep = 29;
    for (qsizetype i = 0; i < at.addressRows.size(); ++i)
        m_addressRows << addLabel(title, at.addressRows[i], at.customer.x(),
                                  at.customer.y() + AddressRowStep * double(i + 1), QString(),
                                  arial(16));
    qrlbAddressRow1 = m_addressRows.value(0);
    qrlbDate1 = addLabel(title, QStringLiteral("qrlbDate1"), at.date1.x(), at.date1.y(),
                         QStringLiteral("Date:"));
    qrlbDate2 = addLabel(title, QStringLiteral("qrlbDate2"), at.date2.x(), at.date2.y(), QString());
    qrlbDueDate1 = addLabel(title, QStringLiteral("qrlbDueDate1"), at.dueDate1.x(), at.dueDate1.y(),
                            QStringLiteral("Due date:"));
    qrlbDueDate2 = addLabel(title, QStringLiteral("qrlbDueDate2"), at.dueDate2.x(), at.dueDate2.y(),
                            QString());
    qrlbYourReference1 = addLabel(title, QStringLiteral("qrlbYourReference1"), 0,
                                  at.yourReferenceTop, QStringLiteral("Your reference:"));
    qrlbYourReference2 = addLabel(title, QStringLiteral("qrlbYourReference2"), 120,
                                  at.yourReferenceTop, QString());
    qrlbOurReference1 = addLabel(title, QStringLiteral("qrlbOurReference1"), 0, at.ourReferenceTop,
                                 QStringLiteral("Our reference:"));
    qrlbOurReference2
        = addLabel(title, QStringLiteral("qrlbOurReference2"), 120, at.ourReferenceTop, QString());
    qrlbFold = addRightEdgeLabel(title, QStringLiteral("qrlbFold"), at.width, at.foldTop,
                                 QStringLiteral("<"));
    addColumnTitles(title, at.columnTitlesTop, at.width);

    reports::Band &summary
        = m_report.addBand(reports::BandType::Summary, QStringLiteral("SummaryBand"), px(96));
    summary.frame.top = summary.frame.bottom = summary.frame.left = summary.frame.right = true;
    summary.alignToBottom = true; // where the invoice prints its total
    qrlbTerms1 = addLabel(summary, QStringLiteral("qrlbTerms1"), 5, 8, QStringLiteral("Terms:"));
    qrlbTerms2 = addLabel(summary, QStringLiteral("qrlbTerms2"), 59, 8, QString());
    qrlbTerms3 = addLabel(summary, QStringLiteral("qrlbTerms3"), 94, 8, at.termsDays);
    qrlbTotal1 = addLabel(summary, QStringLiteral("qrlbTotal1"), at.total1Left, 9,
                          QStringLiteral("Total:"), arial(16));
    reports::FontSpec totalFont = arial(16, true);
    totalFont.underline = true;
    qrlbTotal2
        = addLabel(summary, QStringLiteral("qrlbTotal2"), at.total2Left, 9, QString(), totalFont);
    QRMemo1 = summary.add<reports::Memo>(QStringLiteral("QRMemo1"),
                                         QRectF(px(10), px(at.memoTop), px(at.width - 20), px(50)));
    QRMemo1->font = reportFont();
    QRMemo1->alignment = Qt::AlignHCenter | Qt::AlignTop;
    QRMemo1->wordWrap = true;

    addCompanyFooter(m_report, QStringLiteral("PageFooterBand"), at.footer);
}

TestLayout::~TestLayout() = default;

void TestLayout::FormCreate(const ProgramContext &context,
                            double addressLeft,
                            const QList<reports::Label *> &addressBlock)
{
    // design pixels from the band's left edge
    QList<reports::SidePlace> places = {
        { qrlbDate1, 0, 600 },
        { qrlbDueDate1, 0, 600 },
        { qrlbDate2, 80, 680 },
        { qrlbDueDate2, 80, 680 },
        { qrlbInvoiceNo, 530, 60 },
        { qrlbInvoice, 520, 50 },
        { qrlbShortName, 50, 550 },
        { Logga, 5, 550 },
        { qrlbYourReference1, 0, 440 },
        { qrlbOurReference1, 0, 440 },
        { qrlbYourReference2, 120, 560 },
        { qrlbOurReference2, 120, 560 },
        { qrlbCustNo1, 480, 20 },
        { qrlbCustNo2, 585, 125 },
    };
    for (reports::Label *label : addressBlock)
        places.append({ label, addressLeft, 0 });
    for (reports::SidePlace &place : places) {
        place.rightSide = px(place.rightSide);
        place.leftSide = px(place.leftSide);
    }
    reports::placeBySide(places, envelopeWindow(context));

    m_report.page.margins.setBottom(context.BottomMargin);
    m_report.page.margins.setTop(context.TopMargin);
}

void TestLayout::qrBeforePrint()
{
    qrlbYourReference2->caption = QStringLiteral("Mr Smith");
    qrlbOurReference2->caption = QStringLiteral("Ms Jones");
    qrlbCustNo2->caption = QStringLiteral("000");
}

void TestLayout::showLogo(const QImage &picture)
{
    Logga->image = picture;
    qrlbShortName->enabled = false;
}

reports::FontSpec TestLayout::arial(int designHeight, bool bold)
{
    return reports::arial(reports::pointsForDesignHeight(designHeight), bold);
}

reports::Label *TestLayout::addLabel(reports::Band &band,
                                     const QString &name,
                                     double left,
                                     double top,
                                     const QString &caption,
                                     const reports::FontSpec &font)
{
    return reports::addLabel(band, name, px(left), px(top), caption, font);
}

reports::Label *TestLayout::addCentredLabel(reports::Band &band,
                                            const QString &name,
                                            double left,
                                            double top,
                                            double width,
                                            const QString &caption,
                                            const reports::FontSpec &font)
{
    return reports::addCentredLabel(band, name, px(left), px(top), px(width), caption, font);
}

reports::Label *TestLayout::addRightEdgeLabel(reports::Band &band,
                                              const QString &name,
                                              double bandWidth,
                                              double top,
                                              const QString &caption,
                                              const reports::FontSpec &font)
{
    return reports::addRightAlignedLabel(band, name, px(bandWidth), px(top), caption, font);
}

void TestLayout::addColumnTitles(reports::Band &title, double lineTop, double bandWidth)
{
    QRShape1 = title.add<reports::Shape>(QStringLiteral("QRShape1"),
                                         QRectF(0, px(lineTop), px(bandWidth), 0),
                                         reports::Shape::Kind::HorizontalLine);
    const double top = lineTop + 6;
    const reports::FontSpec font = arial(11, true);
    addLabel(title, QStringLiteral("qrlbItemTitle"), 10, top, QStringLiteral("Item"), font);
    addLabel(title, QStringLiteral("qrlbCodeTitle"), 44, top, QStringLiteral("Code"), font);
    addLabel(title, QStringLiteral("qrlbDescriptionTitle"), 146, top, QStringLiteral("Description"),
             font);
    addLabel(title, QStringLiteral("qrlbPriceTitle"), 405, top, QStringLiteral("Price"), font);
    addLabel(title, QStringLiteral("qrlbQtyTitle"), 505, top, QStringLiteral("Qty"), font);
    addLabel(title, QStringLiteral("qrlbUnitTitle"), 560, top, QStringLiteral("Unit"), font);
    addLabel(title, QStringLiteral("qrlbSumTitle"), 721, top, QStringLiteral("Sum"), font);
}

} // namespace shell
