#pragma once

#include "Pages.h"

class QPainter;

namespace reports {

// Draws a page into the painter's target rectangle (device units), scaled from millimetres.
void renderPage(QPainter &painter, const Page &page, const QRectF &target);

// Writes the pages as a PDF file, each page at its own paper size. Throws std::runtime_error.
void writePdf(const Pages &pages, const QString &fileName);

// Millimetres from the report pixels of the layouts' design: 120 per cent zoom at 96 dots per
// inch, so 1 mm is 4.535 pixels.
constexpr double DesignPixelsPerMm = 4.535;
constexpr double px(double designPixels) { return designPixels / DesignPixelsPerMm; }
// A font given as a character height in design pixels (11, 13, 16, 19), in points.
constexpr double pointsForDesignHeight(double designPixels) { return px(designPixels) / 25.4 * 72.0; }

} // namespace reports
