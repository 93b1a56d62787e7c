#include "ListLayout.h"

#include "Country.h"
#include "LayoutKit.h"
#include "ProgramContext.h"

#include <QFileInfo>

namespace printouts {

namespace {

using reports::arial;
using reports::lineHeight;

// Where a centred or right-aligned text of the title band is placed: across the whole band.
template<typename T>
T *addAcross(reports::Band &band,
             const QString &name,
             double width,
             double top,
             const reports::FontSpec &font,
             Qt::Alignment alignment)
{
    auto *text = band.add<T>(name, QRectF(0, top, width, lineHeight(font)));
    text->font = font;
    text->alignment = alignment | Qt::AlignTop;
    return text;
}

} // namespace

ListLayout::ListLayout(shell::ProgramContext &context,
                       const QString &reportName,
                       const QString &title,
                       const QSizeF &paper,
                       double footerHeight)
    : m_context(context)
    , m_report(reportName)
{
    m_report.title = title;
    m_report.page.customSize = paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom
    const double width = reports::bandWidth(m_report);
    m_bandWidth = width;

    // The title band heads every page, so each page of a long list shows whose list it is.
    reports::Band &titleBand
        = m_report.addBand(reports::BandType::PageHeader, QStringLiteral("TitleBand"), 31.75);
    titleBand.frame.bottom = true;
    Logga = titleBand.add<reports::Picture>(QStringLiteral("Logga"), QRectF(2.6, 4.0, 50.0, 24.9));
    Logga->stretch = true;
    lbTitle = addAcross<reports::Label>(titleBand, QStringLiteral("lbTitle"), width, 9.6,
                                        arial(12, true), Qt::AlignHCenter);
    lbTitle->caption = title;
    lbForetagsNamn = addAcross<reports::Label>(titleBand, QStringLiteral("lbForetagsNamn"), width,
                                               6.4, arial(12), Qt::AlignRight);
    qrDate = addAcross<reports::SystemDate>(titleBand, QStringLiteral("qrDate"), width, 18.5,
                                            arial(10), Qt::AlignRight);

    reports::Band &footer = m_report.addBand(reports::BandType::PageFooter,
                                             QStringLiteral("PageFooter"), footerHeight);
    qrPageNumber = addAcross<reports::PageNumber>(footer, QStringLiteral("qrPageNumber"), width,
                                                  4.2, arial(10), Qt::AlignRight);
}

ListLayout::~ListLayout() = default;

void ListLayout::FormCreate()
{
    const QString logo = m_context.DataFolder + QStringLiteral("/Logo.bmp");
    if (QFileInfo::exists(logo))
        Logga->image = QImage(logo); // a file that is no picture leaves the box empty
    lbForetagsNamn->caption = m_context.Company.Name;
    m_report.page.margins.setBottom(m_context.BottomMargin);
    m_report.page.margins.setTop(m_context.TopMargin);
}

void ListLayout::bind(db::Dataset &printTable)
{
    lbForetagsNamn->caption = m_context.Company.Name;
    m_report.dataset = &printTable;
    if (!m_detail)
        return;
    for (const auto &printable : m_detail->printables())
        if (auto *data = dynamic_cast<reports::DataText *>(printable.get()))
            data->dataset = &printTable;
}

// A left-aligned text needs no measuring: its box reaches to the band's right edge, so the
// thousands of blocks of a long list are laid out without measuring a text.
QRectF ListLayout::textBox(double left, double top, const reports::FontSpec &font) const
{
    return QRectF(left, top, m_bandWidth - left, lineHeight(font));
}

reports::Band &ListLayout::addDetail(double height)
{
    m_detail = &m_report.addBand(reports::BandType::Detail, QStringLiteral("DetailBand"), height);
    return *m_detail;
}

void ListLayout::setAddressItems(const AddressItems &items)
{
    const QString &country = m_context.CountryCode;
    const bool us = country == sys::CountryUS;
    const bool nz = country == sys::CountryNewZealand;
    items.line2Label->enabled = items.line2->enabled = !us;
    items.zipLabel->caption = us ? QStringLiteral("Zip") : QStringLiteral("Postcode");
    items.zipLabel->enabled = items.zip->enabled = !nz;
    const bool withState = us || country == sys::CountryAustralia || country == sys::CountryUK;
    items.stateLabel->caption
        = country == sys::CountryUK ? QStringLiteral("County") : QStringLiteral("State");
    items.stateLabel->enabled = items.state->enabled = withState;
}

reports::Label *ListLayout::label(const QString &caption, double left, double top, bool bold)
{
    reports::FontSpec font = arial(8, bold);
    font.italic = !bold;
    auto *text = m_detail->add<reports::Label>(QStringLiteral("lb") + caption,
                                               textBox(left, top, font), caption);
    text->font = font;
    return text;
}

reports::DataText *ListLayout::field(const QString &fieldName, double left, double top, bool bold)
{
    const reports::FontSpec font = arial(10, bold);
    auto *text
        = m_detail->add<reports::DataText>(fieldName, textBox(left, top, font), nullptr, fieldName);
    text->font = font;
    return text;
}

} // namespace printouts
