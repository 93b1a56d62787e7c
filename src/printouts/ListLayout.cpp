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

ListLayout::ListLayout(shell::ProgramContext &context, const ListPlaces &places)
    : m_context(context)
    , m_report(places.reportName)
{
    m_report.title = places.title;
    m_report.page.customSize = places.paper;
    m_report.page.landscape = false;
    m_report.page.margins = QMarginsF(25, 10, 10, 15); // left, top, right, bottom
    m_bandWidth = reports::bandWidth(m_report);

    addTitle(places.title, m_bandWidth);
    reports::Band &footer = m_report.addBand(reports::BandType::PageFooter,
                                             QStringLiteral("PageFooter"), places.footerHeight);
    qrPageNumber = addAcross<reports::PageNumber>(footer, QStringLiteral("qrPageNumber"),
                                                  m_bandWidth, 4.2, arial(10), Qt::AlignRight);
    addDetail(places);
    setAddressItems();
    FormCreate();
}

// The title band heads every page, so each page of a long list shows whose list it is.
void ListLayout::addTitle(const QString &title, double width)
{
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

void ListLayout::addDetail(const ListPlaces &places)
{
    m_detail = &m_report.addBand(reports::BandType::Detail, QStringLiteral("DetailBand"),
                                 places.detailHeight);
    for (const ListText &text : places.texts)
        addText(*m_detail, text);
}

// A caption in Arial 8 italic (bold for the leading "Customer no."), named "lb" and its caption;
// a field of the print table in Arial 10, named as the field. Dates print in the short date
// format, money with two decimals.
void ListLayout::addText(reports::Band &detail, const ListText &text)
{
    const bool caption = text.kind == ListText::Caption || text.kind == ListText::LeadCaption;
    const bool bold = text.kind == ListText::LeadCaption || text.kind == ListText::BoldField;
    if (caption) {
        reports::FontSpec font = arial(8, bold);
        font.italic = !bold;
        auto *label = detail.add<reports::Label>(QStringLiteral("lb") + text.text,
                                                 textBox(text.left, text.top, font), text.text);
        label->font = font;
        if (text.country == CountryItem::Line2)
            lbAdressLine2 = label;
        else if (text.country == CountryItem::Zip)
            lbZip = label;
        else if (text.country == CountryItem::State)
            lbState = label;
        return;
    }
    const reports::FontSpec font = arial(10, bold);
    auto *field = detail.add<reports::DataText>(text.text, textBox(text.left, text.top, font),
                                                nullptr, text.text);
    field->font = font;
    if (text.country == CountryItem::Line2)
        AddressLine2 = field;
    else if (text.country == CountryItem::Zip)
        Zip = field;
    else if (text.country == CountryItem::State)
        State = field;
}

// Shows the address items by country: no second address line in the US, no postcode in New
// Zealand; the zip ("Zip" in the US) and the state ("County" in the UK) where the country has one.
void ListLayout::setAddressItems()
{
    if (!lbAdressLine2 || !AddressLine2 || !lbZip || !Zip || !lbState || !State)
        return;
    const QString &country = m_context.CountryCode;
    const bool us = country == sys::CountryUS;
    const bool nz = country == sys::CountryNewZealand;
    lbAdressLine2->enabled = AddressLine2->enabled = !us;
    lbZip->caption = us ? QStringLiteral("Zip") : QStringLiteral("Postcode");
    lbZip->enabled = Zip->enabled = !nz;
    const bool withState = us || country == sys::CountryAustralia || country == sys::CountryUK;
    lbState->caption
        = country == sys::CountryUK ? QStringLiteral("County") : QStringLiteral("State");
    lbState->enabled = State->enabled = withState;
}

} // namespace printouts
