/*
 * Small builders for report layouts: font specs, line metrics, helpers that add labels and memos
 * to a band with shared settings, and a shift of printables to the envelope window's side.
 */
#include "LayoutKit.h"

#include "PageRenderer.h"

namespace reports {

FontSpec arial(double points, bool bold)
{
    FontSpec font;
    font.family = QStringLiteral("Arial");
    font.pointSize = points;
    font.bold = bold;
    return font;
}

FontSpec timesNewRoman(double points)
{
    FontSpec font;
    font.family = QStringLiteral("Times New Roman");
    font.pointSize = points;
    return font;
}

double lineHeight(const FontSpec &font)
{
    // The height of a single "X", as measured by the renderer's textSize, stands for one line of
    // text in the font.
    return textSize(QStringLiteral("X"), font).height();
}

double bandWidth(const Report &report)
{
    const QMarginsF &margins = report.page.margins;
    // Example: paper 210 wide with margins of 20 and 15 leaves 175.
    return report.page.paperSize().width() - margins.left() - margins.right();
}

Label *addLabel(Band &band,
                const QString &name,
                double left,
                double top,
                const QString &caption,
                const FontSpec &font)
{
    // the width is the text's, measured when the page is produced
    auto *label = band.add<Label>(name, QRectF(left, top, 40, lineHeight(font)), caption);
    // autoSize lets the renderer replace the starting width of 40 with the measured width of the
    // text.
    label->font = font;
    label->autoSize = true;
    return label;
}

Label *addCentredLabel(Band &band,
                       const QString &name,
                       double left,
                       double top,
                       double width,
                       const QString &caption,
                       const FontSpec &font)
{
    auto *label = band.add<Label>(name, QRectF(left, top, width, lineHeight(font)), caption);
    label->font = font;
    // autoSize is left off here, so the given width stays fixed and the text is centred within it.
    label->alignment = Qt::AlignHCenter | Qt::AlignTop;
    return label;
}

Label *addRightAlignedLabel(Band &band,
                            const QString &name,
                            double right,
                            double top,
                            const QString &caption,
                            const FontSpec &font)
{
    // The box starts 20 wide and ends at right, so with right at 190 it spans 170 to 190 before
    // autoSize measures the text.
    const double width = 20;
    auto *label
        = band.add<Label>(name, QRectF(right - width, top, width, lineHeight(font)), caption);
    label->font = font;
    label->alignment = Qt::AlignRight | Qt::AlignTop;
    label->autoSize = true;
    return label;
}

Memo *addMemo(Band &band, const QString &name, const QRectF &box, const FontSpec &font)
{
    auto *memo = band.add<Memo>(name, box);
    memo->font = font;
    return memo;
}

void placeBySide(const QList<SidePlace> &places, EnvelopeWindow side)
{
    // Neither returns before any printable is touched.
    if (side == EnvelopeWindow::Neither)
        return;
    // Only the left edge moves, to rightSide or leftSide; the width and top stay the same.
    for (const SidePlace &place : places)
        place.printable->geometry.moveLeft(side == EnvelopeWindow::Right ? place.rightSide
                                                                         : place.leftSide);
}

} // namespace reports
