#pragma once

#include "Pages.h"

#include <QPageLayout>

#include <functional>

class QPainter;

namespace reports {

// Text is laid out in millimetres at one fixed reference resolution, both when a report is
// produced and when a page is drawn, so a text breaks into the same lines and takes the same
// room on the screen at any zoom, on paper and in PDF. Fonts need a QGuiApplication.

// The room a text takes in a font, in millimetres: its widest line, and its lines' height.
// With a wrap width above 0 the text wraps at word boundaries within it; a line break in the
// text always starts a new line. An empty text takes no room.
QSizeF textSize(const QString &text, const FontSpec &font, double wrapWidth = 0);

// Draws a page into the painter's target rectangle (device units), scaled from millimetres.
// Texts are not clipped to their boxes: a text a little wider than its box still prints whole.
void renderPage(QPainter &painter, const Page &page, const QRectF &target);

// A page's paper, in millimetres, as a layout without margins (the pages carry their own): a
// named paper when the size is exactly one, otherwise a custom size of exactly these measures.
QPageLayout paperLayout(const QSizeF &sizeMm);

// Qt's PDF engine (also under the system's printers) takes two 10 MB buffers for every page it
// compresses and frees them again; the C library would hand that memory back to the system and
// fault it in afresh on every page, which costs more than drawing the page. Called before a
// document is written, this keeps freed memory of that size in the process for reuse.
void keepFreedMemoryForPrinting();

// Writes the pages as a PDF file, each page at its own paper size; with `archival`, as PDF/A
// (fonts embedded, an sRGB output intent, XMP metadata). Throws std::runtime_error when the file
// cannot be written. With no pages nothing is written. `beforePage`, when given, runs before
// each page with its index and the count of pages; false stops the writing: the file begun is
// removed and writePdf returns false.
bool writePdf(const Pages &pages,
              const QString &fileName,
              bool archival = false,
              const std::function<bool(qsizetype page, qsizetype pages)> &beforePage = {});

// Millimetres from the report pixels of the layouts' design: 120 per cent zoom at 96 dots per
// inch, so 1 mm is 4.535 pixels.
constexpr double DesignPixelsPerMm = 4.535;
constexpr double px(double designPixels)
{
    return designPixels / DesignPixelsPerMm;
}
// A font given as a character height in design pixels (11, 13, 16, 19), in whole points. The
// height is the font's own, counted at 96 dots per inch whatever the layout's zoom, so 19, 16,
// 13 and 11 pixels are 14, 12, 10 and 8 points: the sizes the invoice layouts name.
constexpr double pointsForDesignHeight(double designPixels)
{
    return double(int(designPixels * 72.0 / 96.0 + 0.5));
}

} // namespace reports
