/*
 * Lays out the tax-rate report in code: a title band with logo, centred headings, company name and
 * date, a column header with the two titles, and a detail band with the description and percent of
 * one rate. The page is set up first, because the band width the layout uses depends on it, and
 * the logo is loaded last, once its picture exists. The report has no data until setDataset gives
 * it a table; the same dataset goes to the report and to both data texts, and passing nullptr
 * clears all three.
 */
#include "qrTaxPrint.h"

#include "LayoutKit.h"
#include "ProgramContext.h"

#include <QDir>
#include <QFileInfo>

namespace registers {

namespace {

// A text of the report's own kind (a field, today's date) in its box, one line high.
template<typename T>
T *placeText(T *text, const reports::FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    // AlignTop is always added to the alignment asked for, so each text sits at the top of its
    // box.
    text->font = font;
    text->alignment = alignment | Qt::AlignTop;
    return text;
}

} // namespace

TfmqrTaxPrint::TfmqrTaxPrint(const shell::ProgramContext &context)
{
    using namespace reports;
    qrTaxPrint.title = QStringLiteral("Taxes");
    setUpPage(context); // the paper first: the bands are as wide as it leaves
    const double width = bandWidth(qrTaxPrint);

    Band &title = qrTaxPrint.addBand(BandType::Title, QStringLiteral("TitleBand1"), 32);
    title.frame.bottom = true;
    // A 50 by 25 mm box in the top left corner, the image stretched to fill it.
    Logga = title.add<Picture>(QStringLiteral("Logga"), QRectF(0, 0, 50, 25));
    Logga->stretch = true;
    // Two centred lines across the band's full width, at 8 and 16 mm down.
    addCentredLabel(title, QStringLiteral("qrlTaxes"), 0, 8, width, QStringLiteral("Taxes"),
                    arial(14, true));
    addCentredLabel(title, QStringLiteral("qrlUsedInInvoicing"), 0, 16, width,
                    QStringLiteral("(used in invoicing)"), arial(10));
    // The name is taken from the context when the report is built.
    qrlCompanyname = addRightAlignedLabel(title, QStringLiteral("qrlCompanyname"), width, 2,
                                          context.Company.Name, arial(12));
    placeText(title.add<SystemDate>(QStringLiteral("qrsDate"),
                                    QRectF(width - 60, 9, 60, lineHeight(arial(10)))),
              arial(10), Qt::AlignRight);

    Band &columns
        = qrTaxPrint.addBand(BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 7);
    // Column titles are 8-point Times New Roman in bold.
    FontSpec columnFont = timesNewRoman(8);
    columnFont.bold = true;
    addLabel(columns, QStringLiteral("qrlDescription"), 3.4, 2, QStringLiteral("Description"),
             columnFont);
    // The title starts at 141 mm, the same left as the percent field below, as the description's
    // title and field both start at 3.4 mm.
    addLabel(columns, QStringLiteral("qrlPercent"), 141.0, 2, QStringLiteral("%"), columnFont);

    Band &detail = qrTaxPrint.addBand(BandType::Detail, QStringLiteral("DetailBand1"), 6);
    const FontSpec detailFont = timesNewRoman(10);
    // 135 mm wide, so it ends at 138.4 mm, before the percent column at 141 mm.
    qrdbDescription = placeText(detail.add<DataText>(QStringLiteral("qrdbDescription"),
                                                     QRectF(3.4, 0.5, 135, lineHeight(detailFont)),
                                                     nullptr, QStringLiteral("Description")),
                                detailFont);
    qrdbPercent = placeText(detail.add<DataText>(QStringLiteral("qrdbPercent"),
                                                 QRectF(141.0, 0.5, 30, lineHeight(detailFont)),
                                                 nullptr, QStringLiteral("Percent")),
                            detailFont);
    // Comes after Logga is created, since the image is loaded into it.
    loadLogo(context);
}

void TfmqrTaxPrint::setUpPage(const shell::ProgramContext &context)
{
    // Letter paper when the context asks for the US layout, A4 otherwise.
    qrTaxPrint.page.paper = context.usLayout() ? QPageSize::Letter : QPageSize::A4;
    qrTaxPrint.page.landscape = false;
    // left, top, right, bottom; mm
    qrTaxPrint.page.margins = QMarginsF(15, context.TopMargin, 10, context.BottomMargin);
}

void TfmqrTaxPrint::loadLogo(const shell::ProgramContext &context)
{
    const QString logo = QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    // Without Logo.bmp in the data folder the picture stays empty.
    if (QFileInfo::exists(logo))
        Logga->image.load(logo);
}

// The report walks the records while the data texts read from the current one, so all three are
// given the same dataset; nullptr unbinds them.
void TfmqrTaxPrint::setDataset(db::Dataset *taxes)
{
    qrTaxPrint.dataset = taxes;
    qrdbDescription->dataset = taxes;
    qrdbPercent->dataset = taxes;
}

} // namespace registers
