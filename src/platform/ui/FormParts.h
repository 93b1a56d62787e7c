#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVBoxLayout>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;

namespace ui {

class Form;
class HelpSystem;

// The pieces most windows are built from, in one place so that every window looks and behaves
// alike. Controls stand where the design places them: pixel positions and sizes at 96 dpi.

// The menu bar of a window: an item that closes it ("Back", in a few windows "Close") and
// "Help", which opens the window's named help topic. The bar is the window's MainMenu1, its
// items mnBack (or mnClose) and mnHelp. The window's layout holds the bar on top and, under it
// without margins, whatever the window adds to it.
struct BackHelpMenu
{
    QMenuBar *bar = nullptr;
    QAction *back = nullptr;
    QAction *help = nullptr;
    QVBoxLayout *layout = nullptr; // the window's layout, under the bar
};
BackHelpMenu addBackHelpMenu(Form &form,
                             HelpSystem *help, // not owned; without one Help does nothing
                             const QString &helpFile,
                             const QString &topic,
                             const QString &backCaption = QStringLiteral("Back"));

// A label whose top left corner stands at the place, as wide as its caption; with a buddy,
// its accelerator moves the focus there.
QLabel *placeLabel(QWidget *parent,
                   const QString &name,
                   const QString &caption,
                   const QPoint &at,
                   QWidget *buddy = nullptr);
// A label in a box of its own (for a centred or a word-wrapped caption).
QLabel *placeLabel(QWidget *parent, const QString &name, const QString &caption, const QRect &box);
// A label just above its field, at the field's left edge; its accelerator moves the focus there.
QLabel *placeLabelAbove(QWidget *field, const QString &name, const QString &caption);
// Moves a label left of its field, ending just before it and three pixels lower (the text
// line of an edit); a caption too wide for the room down to minimumLeft gets a smaller font,
// so a wider system font never runs into the field.
void placeLabelBefore(QLabel *label, QWidget *field, int minimumLeft);

// The font one step smaller (a pixel, or half a point); false, unchanged, at the smallest
// readable size. For captions that must fit their room.
bool smallerFont(QFont &font);
// The font one step larger (a pixel, or a point).
QFont largerFont(const QFont &font);

// A one-line edit; maxLength 0 leaves the length free.
QLineEdit *placeEdit(QWidget *parent, const QString &name, const QRect &place, int maxLength = 0);
QPushButton *
placeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place);
// A raised panel; with a heading, the heading stands centred and bold at its top (a label
// named after the panel with "Heading" appended).
QFrame *placePanel(QWidget *parent,
                   const QString &name,
                   const QRect &place,
                   const QString &heading = QString());

// Centres a window on the screen it is on (its work area), keeping its size. Call it once the
// window has its size.
void centreOnScreen(QWidget &window);

} // namespace ui
