#include "TestLayout.h"

#include "PageRenderer.h"
#include "ProgramContext.h"
#include "SettingsKeys.h"

namespace shell {

using reports::px;

TestLayout::TestLayout(const QString &reportName, QPageSize::PageSizeId paper)
    : m_report(reportName)
{
    m_report.title = QStringLiteral("Printing test");
    m_report.page.paper = paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom; mm
    m_report.beforePrint = [this](reports::Report &, bool &) { qrBeforePrint(); };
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
