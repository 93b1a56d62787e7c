/*
 * Tests renderPage, which paints one page's items into a target rectangle, scaling the page's
 * millimetres onto it. Also tests textSize and writePdf. Pages are rendered onto white pictures
 * whose dots per metre set the device resolution. The tests then probe single pixels, or the box
 * of dark pixels, to check position, size, alignment and wrapping. PDF page sizes are read with
 * pdfinfo when it is installed. Otherwise the page objects in the raw file are counted.
 */
#include "platform/reports/PageRenderer.h"

#include "TempFolder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace reports;
using namespace Qt::StringLiterals;

namespace {

QImage whiteImage(int width, int height, double dpi = 96)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Converts dots per inch to dots per metre, e.g. 96 / 0.0254 ≈ 3779.5, rounded to 3780.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QImage rendered(const Page &page, double pixelsPerMm, double dpi = 96)
{
    // Picture size is paper size times the zoom, e.g. a 100×30 mm page at 4 px/mm gives 400×120.
    QImage image = whiteImage(qRound(page.size.width() * pixelsPerMm),
                              qRound(page.size.height() * pixelsPerMm), dpi);
    QPainter painter(&image);
    renderPage(painter, page, QRectF(QPointF(0, 0), page.size * pixelsPerMm));
    return image;
}

// The box of every pixel that is clearly not white.
QRect inkBox(const QImage &image)
{
    // Unites a 1×1 rectangle for each pixel darker than mid grey. The result is an empty QRect
    // when nothing is inked.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A 100×30 mm page with one black 20-point text item. The box defaults to 10,5 sized 80×20 mm.
Page textPage(const QString &text, int flags, const QRectF &box = QRectF(10, 5, 80, 20))
{
    FontSpec font;
    font.pointSize = 20;
    Page page;
    page.size = QSizeF(100, 30);
    page.items.append(TextItem { box, text, font, Qt::black, flags });
    return page;
}

} // namespace

TEST(PageRenderer, ItemsLandInTheTargetRectangleScaledFromMillimetres)
{
    Page page;
    page.size = QSizeF(100, 50);
    page.items.append(RectItem { QRectF(10, 10, 20, 10), Qt::black, Qt::transparent, 0, false });
    page.items.append(RectItem { QRectF(50, 10, 20, 20), Qt::black, Qt::transparent, 0, true });
    page.items.append(LineItem { { 0, 45 }, { 100, 45 }, 1, Qt::black });

    QImage image = whiteImage(400, 300);
    QPainter painter(&image);
    // The 100×50 mm page fills 200×100 pixels starting at 100,50. The first rectangle (10..30 ×
    // 10..20 mm) therefore covers pixels 120..160 × 70..90. The ellipse's box covers pixels
    // 200..240 × 70..110. The 1 mm line at 45 mm lies on pixel row 140, two pixels thick.
    renderPage(painter, page, QRectF(100, 50, 200, 100)); // 2 pixels a millimetre
    painter.end();

    const struct
    {
        QPoint pixel;
        bool inked;
    } probes[] = {
        { { 140, 80 }, true },  { { 116, 80 }, false },
        { { 140, 66 }, false }, { { 164, 80 }, false }, // the rectangle
        { { 220, 90 }, true },  { { 202, 72 }, false }, // the ellipse, not its corner
        { { 150, 140 }, true }, { { 150, 136 }, false },
        { { 50, 140 }, false }, // the line, inside the target only
    };
    for (const auto &probe : probes)
        EXPECT_EQ(qGray(image.pixel(probe.pixel)) < 128, probe.inked)
            << probe.pixel.x() << "," << probe.pixel.y();
}

TEST(PageRenderer, PicturesAreStretchedIntoTheirBox)
{
    // Stretched onto the whole 200×100 pixel page, the left pixel fills the left half and the
    // right pixel the right half. Row 99 checks the stretch also runs down the full height.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::blue);
    Page page;
    page.size = QSizeF(100, 50);
    page.items.append(ImageItem { QRectF(0, 0, 100, 50), picture });
    const QImage image = rendered(page, 2);
    EXPECT_EQ(image.pixelColor(40, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(160, 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(40, 99), QColor(Qt::red));
}

TEST(PageRenderer, TextKeepsItsPaperSizeAtEveryZoomAndResolution)
{
    const Page page = textPage(u"MMMM"_s, Qt::AlignLeft | Qt::AlignTop);
    // textSize gives millimetres. Every zoom and resolution below must yield the same ink width
    // within 10%.
    const QSizeF measured = textSize(u"MMMM"_s, std::get<TextItem>(page.items[0]).font);
    const struct
    {
        double pixelsPerMm;
        double dpi;
    } zooms[] = { { 2, 96 }, { 4, 96 }, { 4, 300 }, { 8, 72 } };
    for (const auto &zoom : zooms) {
        SCOPED_TRACE(testing::Message() << zoom.pixelsPerMm << " px/mm at " << zoom.dpi << " dpi");
        const QRect ink = inkBox(rendered(page, zoom.pixelsPerMm, zoom.dpi));
        const double width = ink.width() / zoom.pixelsPerMm;
        const double capHeight = ink.height() / zoom.pixelsPerMm;
        EXPECT_NEAR(width, measured.width(), 0.1 * measured.width());
        // 20 points is 20/72 × 25.4 ≈ 7.06 mm, and 0.72 of that is about 5.08 mm.
        EXPECT_NEAR(capHeight, 0.72 * 20 / 72 * 25.4,
                    0.6); // a capital of 20 points is about 5 mm high
        // Ink starts about half a millimetre right of the box edge at 10 and just below the box
        // top at 5.
        EXPECT_NEAR(ink.left() / zoom.pixelsPerMm, 10.5, 0.7);
        EXPECT_GT(ink.top() / zoom.pixelsPerMm, 5);
        EXPECT_LT(ink.top() / zoom.pixelsPerMm, 7);
    }
}

TEST(PageRenderer, TextIsAlignedAndWrappedInItsBox)
{
    const QRectF box(10, 5, 80, 20);
    const struct
    {
        const char *what;
        int flags;
        double inkLeft; // mm
        double inkRight;
        int lines;
    } cases[] = {
        { "right", Qt::AlignRight | Qt::AlignTop, -1, 90, 1 },
        { "centre", Qt::AlignHCenter | Qt::AlignTop, -1, -1, 1 },
        { "bottom", Qt::AlignLeft | Qt::AlignBottom, 10.5, -1, 1 },
        { "wrapped", Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, 10.5, -1, 2 },
    };
    const QString text = u"MMMM MMMM MMMM"_s;
    const FontSpec font = std::get<TextItem>(textPage(text, 0).items[0]).font;
    // One line's height, used to predict the ink height of wrapped text.
    const double lineHeight = textSize(u"M"_s, font).height();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The wrapped case gets a 50 mm box so the three words break onto two lines. An inkLeft or
        // inkRight of -1 means that edge is not checked.
        const QRectF inBox = c.lines == 2 ? QRectF(10, 5, 50, 20) : box;
        const QRect ink = inkBox(rendered(textPage(text, c.flags, inBox), 4));
        // right and bottom add one pixel because ink.right() and ink.bottom() are the last inked
        // pixel, and 4 px/mm turns pixels into millimetres.
        const double left = ink.left() / 4.0, right = (ink.right() + 1) / 4.0,
                     top = ink.top() / 4.0, bottom = (ink.bottom() + 1) / 4.0;
        if (c.inkLeft >= 0) {
            EXPECT_NEAR(left, c.inkLeft, 0.7);
        }
        if (c.inkRight >= 0) {
            EXPECT_NEAR(right, c.inkRight, 0.7);
        }
        if (c.flags & Qt::AlignHCenter) {
            EXPECT_NEAR((left + right) / 2, 50, 0.5);
        }
        if (c.flags & Qt::AlignBottom) { // the baseline stands a descent above the box's foot
            EXPECT_LT(bottom, 25);
            EXPECT_GT(bottom, 25 - 0.4 * lineHeight);
        }
        // A capital is about 5 mm high, and each extra line adds one line height.
        EXPECT_NEAR(bottom - top, (c.lines - 1) * lineHeight + 5, 0.8)
            << "ink from " << top << " to " << bottom;
        // Right-aligned or wrapped, ink never runs more than 0.5 mm past the box.
        EXPECT_LE(right, inBox.right() + 0.5);
    }
}

namespace {

// The PDF's pages with their sizes in points, from pdfinfo when it is installed.
QStringList pdfPageSizes(const QString &file, int pages)
{
    QProcess pdfinfo;
    // -f and -l ask pdfinfo for each page's size from 1 to pages. The expression captures the "W x
    // H" part of each line.
    pdfinfo.start(QStandardPaths::findExecutable(u"pdfinfo"_s),
                  { u"-f"_s, u"1"_s, u"-l"_s, QString::number(pages), file });
    EXPECT_TRUE(pdfinfo.waitForFinished(30000));
    QStringList sizes;
    const QRegularExpression size(u"^Page +\\d+ size: +([\\d.]+ x [\\d.]+) pts"_s,
                                  QRegularExpression::MultilineOption);
    for (auto match = size.globalMatch(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
         match.hasNext();)
        sizes << match.next().captured(1);
    return sizes;
}

} // namespace

TEST(PageRenderer, PdfFilesHoldEveryPageAtItsOwnPaperSize)
{
    TempFolder folder;
    Pages pages;
    pages.title = u"Invoice 17"_s;
    // 210 mm is 595 points, 297 mm is 842 points, and 215.9 × 279.4 mm is 612 × 792 points, since
    // a point is 25.4/72 mm.
    for (const QSizeF &size : { QSizeF(210, 297), QSizeF(297, 210), QSizeF(215.9, 279.4) }) {
        Page page;
        page.size = size;
        page.items.append(
            TextItem { QRectF(25, 10, 100, 10), u"Invoice 17"_s, {}, Qt::black, Qt::AlignLeft });
        page.items.append(
            RectItem { QRectF(25, 30, 100, 20), Qt::lightGray, Qt::black, 0.25, false });
        pages.pages.append(page);
    }
    const QString file = folder.file(u"invoice.pdf"_s);
    writePdf(pages, file);

    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) {
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(pdf.readAll());
        // "/Page" not followed by "s" counts page objects but not the /Pages tree node.
        EXPECT_EQ(content.count(QRegularExpression(u"/Type\\s*/Page[^s]"_s)), 3);
    } else {
        EXPECT_EQ(pdfPageSizes(file, 3),
                  QStringList({ u"595 x 842"_s, u"842 x 595"_s, u"612 x 792"_s }));
    }

    // No pages, no file; a file that cannot be written fails with its name.
    writePdf(Pages {}, folder.file(u"none.pdf"_s));
    EXPECT_FALSE(QFile::exists(folder.file(u"none.pdf"_s)));
    try {
        writePdf(pages, folder.file(u"no/such/folder.pdf"_s));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(folder.file(u"no/such/folder.pdf"_s)))
            << e.what();
    }
}
