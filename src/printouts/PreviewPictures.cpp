/*
 * Draws the preview's button icons in code. previewPicture makes a transparent 16-pixel square
 * pixmap, turns on antialiasing and hands the painter to one drawing helper chosen by the enum
 * value. Each helper sets its own pens and brushes and draws in that fixed 16-unit space.
 */
#include "PreviewPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace printouts {

namespace {

constexpr int Size = 16;

// A one-pixel pen on half-pixel coordinates such as 4.5 covers one pixel column instead of
// smearing over two, so the edges stay sharp.
void drawPrinter(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5)); // the sheet going in
    p.setBrush(QColor(192, 192, 192));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1); // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4)); // the sheet coming out
    p.setPen(QPen(QColor(0, 160, 0), 1));
    p.drawPoint(QPointF(12.5, 8.5));
}

void drawArrow(QPainter &p, bool left)
{
    QPainterPath arrow;
    if (left) {
        arrow.moveTo(3, 8);
        arrow.lineTo(9, 2);
        arrow.lineTo(9, 5.5);
        arrow.lineTo(14, 5.5);
        arrow.lineTo(14, 10.5);
        arrow.lineTo(9, 10.5);
        arrow.lineTo(9, 14);
    } else {
        // The right arrow mirrors the left one about x = 8, with each x replaced by 16 minus it:
        // the tip at 3 becomes 13 and the shaft's end at 14 becomes 2.
        arrow.moveTo(13, 8);
        arrow.lineTo(7, 2);
        arrow.lineTo(7, 5.5);
        arrow.lineTo(2, 5.5);
        arrow.lineTo(2, 10.5);
        arrow.lineTo(7, 10.5);
        arrow.lineTo(7, 14);
    }
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 96), 1));
    p.setBrush(QColor(32, 96, 200));
    p.drawPath(arrow);
}

void drawMagnifier(QPainter &p, bool plus)
{
    // The handle is drawn first so the filled lens, which reaches 11.5, covers the handle's inner
    // end at 10.
    p.setPen(QPen(QColor(96, 64, 32), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14)); // the handle
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

} // namespace

QIcon previewPicture(PreviewPicture picture)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case PreviewPicture::Print:
        drawPrinter(p);
        break;
    case PreviewPicture::PreviousPage:
        drawArrow(p, true);
        break;
    case PreviewPicture::NextPage:
        drawArrow(p, false);
        break;
    case PreviewPicture::ZoomIn:
        drawMagnifier(p, true);
        break;
    case PreviewPicture::ZoomOut:
        drawMagnifier(p, false);
        break;
    }
    // Painting is finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace printouts
