#include "qrTaxPrint.h"

#include "ProgramContext.h"

#include <QDir>
#include <QFileInfo>

namespace registers {

namespace {

const double BandWidth = 210 - 15 - 10; // the narrower paper, less the margins; mm

reports::FontSpec font(const QString &family, double points, bool bold = false)
{
    reports::FontSpec f;
    f.family = family;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

// Height of a text box for the font, with room for its line spacing; mm.
double boxHeight(const reports::FontSpec &f)
{
    return f.pointSize / 72.0 * 25.4 * 1.25;
}

reports::Label *addLabel(reports::Band &band, const QString &name, const QRectF &box, const QString &caption,
                         const reports::FontSpec &f, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = band.add<reports::Label>(name, QRectF(box.topLeft(), QSizeF(box.width(), boxHeight(f))), caption);
    label->font = f;
    label->alignment = alignment | Qt::AlignTop;
    return label;
}

} // namespace

TfmqrTaxPrint::TfmqrTaxPrint(const shell::ProgramContext &context)
{
    const QString arial = QStringLiteral("Arial");
    const QString times = QStringLiteral("Times New Roman");
    qrTaxPrint.title = QStringLiteral("Taxes");

    reports::Band &title = qrTaxPrint.addBand(reports::BandType::Title, QStringLiteral("TitleBand1"), 32);
    title.frame.bottom = true;
    Logga = title.add<reports::Picture>(QStringLiteral("Logga"), QRectF(0, 0, 50, 25));
    Logga->stretch = true;
    addLabel(title, QStringLiteral("qrlTaxes"), QRectF(0, 8, BandWidth, 0), QStringLiteral("Taxes"),
             font(arial, 14, true), Qt::AlignHCenter);
    addLabel(title, QStringLiteral("qrlUsedInInvoicing"), QRectF(0, 16, BandWidth, 0),
             QStringLiteral("(used in invoicing)"), font(arial, 10), Qt::AlignHCenter);
    qrlCompanyname = addLabel(title, QStringLiteral("qrlCompanyname"), QRectF(BandWidth - 80, 2, 80, 0), QString(),
                              font(arial, 12), Qt::AlignRight);
    auto *date = title.add<reports::SystemDate>(QStringLiteral("qrsDate"),
                                                QRectF(BandWidth - 60, 9, 60, boxHeight(font(arial, 10))));
    date->font = font(arial, 10);
    date->alignment = Qt::AlignRight | Qt::AlignTop;

    reports::Band &columns = qrTaxPrint.addBand(reports::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 7);
    addLabel(columns, QStringLiteral("qrlDescription"), QRectF(3.4, 2, 60, 0), QStringLiteral("Description"),
             font(times, 8, true));
    addLabel(columns, QStringLiteral("qrlPercent"), QRectF(141.0, 2, 20, 0), QStringLiteral("%"), font(times, 8, true));

    reports::Band &detail = qrTaxPrint.addBand(reports::BandType::Detail, QStringLiteral("DetailBand1"), 6);
    const reports::FontSpec detailFont = font(times, 10);
    qrdbDescription = detail.add<reports::DataText>(QStringLiteral("qrdbDescription"),
                                                    QRectF(3.4, 0.5, 135, boxHeight(detailFont)), nullptr,
                                                    QStringLiteral("Description"));
    qrdbDescription->font = detailFont;
    qrdbPercent = detail.add<reports::DataText>(QStringLiteral("qrdbPercent"),
                                                QRectF(141.0, 0.5, 30, boxHeight(detailFont)), nullptr,
                                                QStringLiteral("Percent"));
    qrdbPercent->font = detailFont;

    FormCreate(context);
}

void TfmqrTaxPrint::FormCreate(const shell::ProgramContext &context)
{
    qrTaxPrint.page.paper = context.usLayout() ? QPageSize::Letter : QPageSize::A4;
    qrTaxPrint.page.landscape = false;
    const QString logo = QDir(context.DataFolder).filePath(QStringLiteral("Logo.bmp"));
    if (QFileInfo::exists(logo))
        Logga->image.load(logo);
    qrlCompanyname->caption = context.Company.Name;
    // left, top, right, bottom; mm
    qrTaxPrint.page.margins = QMarginsF(15, context.TopMargin, 10, context.BottomMargin);
}

void TfmqrTaxPrint::setDataset(db::Dataset *taxes)
{
    qrTaxPrint.dataset = taxes;
    qrdbDescription->dataset = taxes;
    qrdbPercent->dataset = taxes;
}

} // namespace registers
