#pragma once

#include "Report.h"

#include <QList>

namespace reports {

// The pieces the program's print layouts are built from. Positions and sizes are millimetres
// from the band's top left corner; a layout designed in report pixels turns them into
// millimetres with px() first.

FontSpec arial(double points, bool bold = false);
FontSpec timesNewRoman(double points);
// The font of a layout's labels that name none of their own.
inline FontSpec reportFont()
{
    return arial(10);
}

// The height of one line of text in the font.
double lineHeight(const FontSpec &font);
// The width of the printable area: the paper less the left and right margins.
double bandWidth(const Report &report);

// A label one line high and as wide as its text, its left edge at left.
Label *addLabel(Band &band,
                const QString &name,
                double left,
                double top,
                const QString &caption = QString(),
                const FontSpec &font = reportFont());
// A label of a fixed width with its text centred in it.
Label *addCentredLabel(Band &band,
                       const QString &name,
                       double left,
                       double top,
                       double width,
                       const QString &caption = QString(),
                       const FontSpec &font = reportFont());
// A label as wide as its text, its right edge at right.
Label *addRightAlignedLabel(Band &band,
                            const QString &name,
                            double right,
                            double top,
                            const QString &caption = QString(),
                            const FontSpec &font = reportFont());
// Word-wrapped lines in a box of a fixed width that grows downwards with them.
Memo *
addMemo(Band &band, const QString &name, const QRectF &box, const FontSpec &font = reportFont());

// Where a printout on the company's letter paper puts the customer's address: under the window
// of the envelope, on its right or on its left side. Neither keeps the designed places.
enum class EnvelopeWindow { Right, Left, Neither };

// A printable's left edge for each side of the envelope's window.
struct SidePlace
{
    Printable *printable;
    double rightSide;
    double leftSide;
};
// Moves every printable to its left edge for the side; Neither moves nothing. Tops stay.
void placeBySide(const QList<SidePlace> &places, EnvelopeWindow side);

} // namespace reports
