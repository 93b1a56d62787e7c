/*
 * Paints the program's emblem and the starter logotype with QPainter, both using one shared
 * drawing of an invoice sheet. emblemPicture puts a rounded gradient frame on a transparent image,
 * puts the sheet at the left and writes the name and motto to its right, shrinking each font until
 * its text fits. standardLogotype draws the sheet on a fixed white 300 by 150 picture beside
 * placeholder text.
 */
#include "Emblem.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {

// A sheet of paper with a folded corner and a few text lines: an invoice.
void drawInvoiceSheet(QPainter &p, const QRectF &sheet)
{
    // The folded corner is 28% of the width: a 90-wide sheet cuts 25.2 pixels off the top right.
    const qreal fold = sheet.width() * 0.28;
    QPainterPath paper;
    paper.moveTo(sheet.topLeft());
    paper.lineTo(sheet.right() - fold, sheet.top());
    paper.lineTo(sheet.right(), sheet.top() + fold);
    paper.lineTo(sheet.bottomRight());
    paper.lineTo(sheet.bottomLeft());
    paper.closeSubpath();
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), 2));
    p.setBrush(Qt::white);
    p.drawPath(paper);
    p.setBrush(QColor(0xdd, 0xe6, 0xf0));
    // The lighter triangle is drawn over the cut corner as the turned-down flap.
    p.drawPolygon(QPolygonF({ QPointF(sheet.right() - fold, sheet.top()),
                              QPointF(sheet.right() - fold, sheet.top() + fold),
                              QPointF(sheet.right(), sheet.top() + fold) }));
    p.setPen(QPen(QColor(0x8a, 0x9b, 0xb0), 3, Qt::SolidLine, Qt::RoundCap));
    const qreal left = sheet.left() + sheet.width() * 0.15;
    for (int i = 0; i < 4; ++i) {
        // Lines at 38%, 51%, 64% and 77% of the height; the fourth ends short, 45% from the right.
        const qreal y = sheet.top() + sheet.height() * (0.38 + i * 0.13);
        const qreal right = sheet.right() - sheet.width() * (i == 3 ? 0.45 : 0.15);
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 3, Qt::SolidLine, Qt::RoundCap));
    // The green stroke at 88% stands under the lines as the invoice total.
    const qreal y = sheet.top() + sheet.height() * 0.88;
    p.drawLine(QPointF(sheet.right() - sheet.width() * 0.4, y),
               QPointF(sheet.right() - sheet.width() * 0.15, y));
}

} // namespace

QImage emblemPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A 4-pixel inset on each side: a 400 by 200 emblem gets a 392 by 192 frame with a corner
    // radius of 16.
    const QRectF frame(4, 4, size.width() - 8, size.height() - 8);
    QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
    gradient.setColorAt(0, QColor(0x2b, 0x57, 0x8c));
    gradient.setColorAt(1, QColor(0x17, 0x33, 0x55));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(frame, size.height() * 0.08, size.height() * 0.08);

    // The sheet is 72% of the frame height, 138.24 for a 200-high emblem, and three quarters as
    // wide, then centred vertically.
    const qreal sheetHeight = frame.height() * 0.72;
    const QRectF sheet(frame.left() + frame.width() * 0.07, frame.center().y() - sheetHeight / 2,
                       sheetHeight * 0.75, sheetHeight);
    drawInvoiceSheet(p, sheet);

    // the texts take the room right of the sheet, shrunk to fit it
    const QRectF textArea(sheet.right() + frame.width() * 0.05, frame.top(),
                          frame.right() - sheet.right() - frame.width() * 0.08,
                          frame.height() * 0.62);
    const auto fitted = [&textArea](QFont font, int pixelSize, const QString &text) {
        font.setPixelSize(pixelSize);
        // The font shrinks one pixel at a time and stops at 6 pixels even if the text is still too
        // wide.
        while (font.pixelSize() > 6
               && QFontMetricsF(font).horizontalAdvance(text) > textArea.width())
            font.setPixelSize(font.pixelSize() - 1);
        return font;
    };
    const QString name = QStringLiteral("Orvalen");
    const QString motto = QStringLiteral("Invoicing for small businesses");
    QFont title(QStringLiteral("Liberation Serif"));
    title.setBold(true);
    p.setFont(fitted(title, int(size.height() * 0.26), name));
    p.setPen(Qt::white);
    p.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, name);
    p.setFont(fitted(QFont(QStringLiteral("Liberation Sans")), int(size.height() * 0.09), motto));
    p.setPen(QColor(0xcf, 0xdc, 0xec));
    // The motto goes below the name's area, 4% of the frame height lower, aligned to the top.
    const QRectF lower(textArea.left(), textArea.bottom() + frame.height() * 0.04, textArea.width(),
                       frame.height() * 0.2);
    p.drawText(lower, Qt::AlignLeft | Qt::AlignTop, motto);
    return image;
}

QImage standardLogotype()
{
    // RGB32 has no alpha, so the logotype is opaque white, unlike the transparent emblem.
    QImage image(QSize(300, 150), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawInvoiceSheet(p, QRectF(20, 15, 90, 120));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1f, 0x3a, 0x5f));
    p.drawText(QRectF(125, 20, 170, 110), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Your\nlogotype"));
    return image;
}

} // namespace shell
