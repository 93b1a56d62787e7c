#include "PageRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextLayout>

#include <memory>
#include <stdexcept>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace reports {

namespace {

constexpr double MmPerInch = 25.4;
// Texts are measured at this resolution; fine enough that rounding in the font engine is lost.
constexpr double ReferenceDpi = 720;
constexpr double MmPerReferenceUnit = MmPerInch / ReferenceDpi;
constexpr double NoWrapWidth = 1e9;
constexpr int PdfResolution = 300;

// A device of the reference resolution for measuring (QTextLayout takes a font's size in points
// against its device's resolution).
QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(ReferenceDpi / MmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Unhinted glyphs scale in proportion with the size, so a text is as wide at every resolution.
QFont makeFont(const FontSpec &fontSpec)
{
    QFont font(fontSpec.family);
    font.setPointSizeF(fontSpec.pointSize);
    font.setBold(fontSpec.bold);
    font.setItalic(fontSpec.italic);
    font.setUnderline(fontSpec.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QTextOption layoutOption(double wrapWidth)
{
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(wrapWidth > 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    return option;
}

// One line of text shaped at the reference resolution, ready to draw with its top left at a
// point, and its width there.
struct ShapedLine
{
    QList<QGlyphRun> glyphs; // a line kept for drawing again
    std::shared_ptr<QTextLayout> layout; // or one laid out for this time
    double width = 0; // reference units

    void draw(QPainter &painter, const QPointF &topLeft) const
    {
        if (layout)
            layout->draw(&painter, topLeft);
        for (const QGlyphRun &run : glyphs)
            painter.drawGlyphRun(topLeft, run);
    }
};

// A font with its measures and the lines shaped in it. A long list prints the same captions
// on every page and many of the same values: a line that comes again is kept as glyphs and
// not shaped again; one that comes once is drawn from its layout. (Pages are produced and
// drawn in the thread of the program's windows only.)
class ShapingFont
{
public:
    explicit ShapingFont(const FontSpec &style)
        : style(style)
        , font(makeFont(style))
        , lineSpacing(QFontMetricsF(font, referenceDevice()).lineSpacing())
    {
    }

    ShapedLine shape(const QString &line)
    {
        if (const auto found = m_kept.constFind(line); found != m_kept.cend())
            return found.value();
        auto layout = std::make_shared<QTextLayout>(line, font, referenceDevice());
        layout->setTextOption(layoutOption(0));
        layout->beginLayout();
        QTextLine textLine = layout->createLine();
        textLine.setLineWidth(NoWrapWidth);
        layout->endLayout();
        const double width = textLine.naturalTextWidth();
        if (!m_seen.remove(line)) {
            if (m_seen.size() >= LinesKept)
                m_seen.clear();
            m_seen.insert(line);
            return ShapedLine { {}, layout, width };
        }
        if (m_kept.size() >= LinesKept)
            m_kept.clear();
        return *m_kept.insert(line, ShapedLine { layout->glyphRuns(), nullptr, width });
    }

    const FontSpec style;
    const QFont font;
    const double lineSpacing; // reference units

private:
    static constexpr qsizetype LinesKept = 4096;
    QHash<QString, ShapedLine> m_kept;
    QSet<QString> m_seen; // lines shaped once so far
};

ShapingFont &shapingFont(const FontSpec &style)
{
    static std::vector<std::unique_ptr<ShapingFont>> fonts; // the few fonts of the layouts
    for (const auto &font : fonts)
        if (font->style == style)
            return *font;
    fonts.push_back(std::make_unique<ShapingFont>(style));
    return *fonts.back();
}

struct TextLine
{
    QString text;
    double width = 0; // mm
    ShapedLine shaped; // when measured by its shape
};

// A text broken into lines, measured in millimetres.
struct LaidOutText
{
    QList<TextLine> lines;
    double lineSpacing = 0; // mm from one line's top to the next

    QSizeF size() const
    {
        double width = 0;
        for (const TextLine &line : lines)
            width = qMax(width, line.width);
        return { width, lines.size() * lineSpacing };
    }
};

LaidOutText layOut(const QString &text, const FontSpec &fontSpec, double wrapWidth)
{
    LaidOutText result;
    if (text.isEmpty())
        return result;
    ShapingFont &font = shapingFont(fontSpec);
    result.lineSpacing = font.lineSpacing * MmPerReferenceUnit;

    // A text of one line is as wide as its shaped glyphs: no line breaking needed.
    if (wrapWidth <= 0 && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        QString line = text;
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        const ShapedLine shaped = font.shape(line);
        result.lines.append({ line, shaped.width * MmPerReferenceUnit, shaped });
        return result;
    }

    const QTextOption option = layoutOption(wrapWidth);
    const double lineWidth = wrapWidth > 0 ? wrapWidth / MmPerReferenceUnit : NoWrapWidth;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font.font, referenceDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(lineWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            result.lines.append({ part, line.naturalTextWidth() * MmPerReferenceUnit, {} });
        }
        layout.endLayout();
    }
    return result;
}

// Draws a text; the painter maps reference units to the device (see renderPage).
void drawText(QPainter &painter, const TextItem &item)
{
    const bool wrap = item.flags & Qt::TextWordWrap;
    const LaidOutText text = layOut(item.text, item.font, wrap ? item.rect.width() : 0);
    if (text.lines.isEmpty())
        return;

    double top = item.rect.top();
    const double height = text.lines.size() * text.lineSpacing;
    if (item.flags & Qt::AlignBottom)
        top = item.rect.bottom() - height;
    else if (item.flags & Qt::AlignVCenter)
        top = item.rect.top() + (item.rect.height() - height) / 2;

    if (const QPen pen(item.color); painter.pen() != pen)
        painter.setPen(pen);
    ShapingFont &font = shapingFont(item.font);
    for (const TextLine &line : text.lines) {
        double left = item.rect.left();
        if (item.flags & Qt::AlignRight)
            left = item.rect.right() - line.width;
        else if (item.flags & Qt::AlignHCenter)
            left = item.rect.left() + (item.rect.width() - line.width) / 2;
        const QPointF topLeft = QPointF(left, top) / MmPerReferenceUnit;
        if (line.shaped.glyphs.isEmpty() && !line.shaped.layout)
            font.shape(line.text).draw(painter, topLeft);
        else
            line.shaped.draw(painter, topLeft);
        top += text.lineSpacing;
    }
}

QPen devicePen(const QColor &color, double widthMm, double devicePerMm)
{
    if (color.alpha() == 0)
        return Qt::NoPen;
    QPen pen(color, widthMm * devicePerMm);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

} // namespace

QPageLayout paperLayout(const QSizeF &sizeMm)
{
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    // Exact match: a fuzzy match would swap a custom paper near a named one for the named one.
    const QPageSize paper(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

QSizeF textSize(const QString &text, const FontSpec &font, double wrapWidth)
{
    return layOut(text, font, wrapWidth).size();
}

void renderPage(QPainter &painter, const Page &page, const QRectF &target)
{
    if (page.size.isEmpty())
        return;
    const double sx = target.width() / page.size.width();
    const double sy = target.height() / page.size.height();
    const double penScale = (sx + sy) / 2;
    const QTransform toDevice
        = QTransform::fromTranslate(target.left(), target.top()).scale(sx, sy);

    // The glyphs are drawn at the reference size and scaled to the device: a font sized for the
    // device itself would be rounded to whole pixels, visibly narrower or wider at a small zoom.
    // Lines and boxes are mapped point by point, so pens keep their widths in millimetres. The
    // painter switches between the two only where the kind of item changes: a page of texts
    // draws them under one transformation.
    painter.save();
    const QTransform base = painter.transform();
    const QTransform forText
        = QTransform::fromScale(MmPerReferenceUnit, MmPerReferenceUnit) * toDevice * base;
    bool textMode = false;
    const auto useText = [&](bool text) {
        if (text != textMode)
            painter.setTransform(text ? forText : base);
        textMode = text;
    };
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            useText(true);
            drawText(painter, *text);
            continue;
        }
        useText(false);
        if (const auto *line = std::get_if<LineItem>(&item)) {
            painter.setPen(devicePen(line->color, line->width, penScale));
            painter.drawLine(toDevice.map(line->from), toDevice.map(line->to));
        } else if (const auto *rect = std::get_if<RectItem>(&item)) {
            painter.setPen(devicePen(rect->pen, rect->penWidth, penScale));
            painter.setBrush(rect->fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(rect->fill));
            const QRectF mapped = toDevice.mapRect(rect->rect);
            if (rect->ellipse)
                painter.drawEllipse(mapped);
            else
                painter.drawRect(mapped);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            if (!image->image.isNull())
                painter.drawImage(toDevice.mapRect(image->rect), image->image);
        }
    }
    painter.restore();
}

void keepFreedMemoryForPrinting()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        constexpr int Buffers = 32 << 20; // above the engine's two buffers of a page
        mallopt(M_MMAP_THRESHOLD, Buffers);
        mallopt(M_TRIM_THRESHOLD, 2 * Buffers);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

bool writePdf(const Pages &pages,
              const QString &fileName,
              bool archival,
              const std::function<bool(qsizetype page, qsizetype pages)> &beforePage)
{
    if (pages.pages.isEmpty())
        return true;
    keepFreedMemoryForPrinting();
    QPdfWriter writer(fileName);
    writer.setResolution(PdfResolution);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Orvalen"));
    if (archival)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setPageLayout(paperLayout(pages.pages.first().size));

    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(
            QStringLiteral("Cannot write the PDF file %1").arg(fileName).toStdString());
    const double devicePerMm = PdfResolution / MmPerInch;
    for (qsizetype i = 0; i < pages.pages.size(); ++i) {
        if (beforePage && !beforePage(i, pages.pages.size())) {
            painter.end();
            QFile::remove(fileName);
            return false;
        }
        const Page &page = pages.pages[i];
        if (i > 0) {
            writer.setPageLayout(paperLayout(page.size));
            writer.newPage();
        }
        renderPage(painter, page, QRectF(QPointF(0, 0), page.size * devicePerMm));
    }
    painter.end();
    if (QFileInfo(fileName).size() <= 0) {
        QFile::remove(fileName); // nothing of a failed write is left to pass for a file
        throw std::runtime_error(
            QStringLiteral("Cannot write the PDF file %1").arg(fileName).toStdString());
    }
    return true;
}

} // namespace reports
