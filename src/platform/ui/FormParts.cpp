/*
 * Creates controls and places them at fixed pixel positions, shrinks captions until they fit their
 * room, and centres windows on their screen. addBackHelpMenu builds the menu bar and the form's
 * top-level vertical layout together. A widget holds only one layout, so it belongs before
 * anything else gives the form a layout. Each helper parents what it creates to the given widget
 * and gives it the object name passed in.
 */
#include "FormParts.h"

#include "Form.h"
#include "HelpSystem.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

BackHelpMenu addBackHelpMenu(Form &form,
                             HelpSystem *help,
                             const QString &helpFile,
                             const QString &topic,
                             const QString &backCaption)
{
    BackHelpMenu menu;
    menu.bar = new QMenuBar(&form);
    menu.bar->setObjectName(QStringLiteral("MainMenu1"));
    menu.back = menu.bar->addAction(backCaption);
    // Only the exact caption "Close" gives mnClose; any other caption gives mnBack.
    menu.back->setObjectName(backCaption == QLatin1String("Close") ? QStringLiteral("mnClose")
                                                                   : QStringLiteral("mnBack"));
    menu.help = menu.bar->addAction(QStringLiteral("Help"));
    menu.help->setObjectName(QStringLiteral("mnHelp"));
    // closing goes the window's usual way, through its close handling
    form.on(menu.back, &QAction::triggered, [&form] { form.close(); });
    // The help pointer, file and topic are copied into the handler; a null help system leaves Help
    // doing nothing.
    form.on(menu.help, &QAction::triggered, [help, helpFile, topic] {
        if (help)
            help->showTopic(helpFile, topic);
    });

    menu.layout = new QVBoxLayout(&form);
    menu.layout->setContentsMargins(0, 0, 0, 0);
    menu.layout->setSpacing(0);
    // setMenuBar puts the bar above the layout's items, not among them, so whatever the caller
    // adds to the layout goes under it.
    menu.layout->setMenuBar(menu.bar);
    return menu;
}

QLabel *placeLabel(
    QWidget *parent, const QString &name, const QString &caption, const QPoint &at, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *placeLabelAbove(QWidget *field, const QString &name, const QString &caption)
{
    // The label is first placed at the origin so that adjustSize gives it a height, then it is
    // moved up by that height plus two pixels. Example: a field at y 40 with a 13 pixel label puts
    // the label at y 25.
    QLabel *label = placeLabel(field->parentWidget(), name, caption, QPoint(), field);
    label->move(field->x(), field->y() - label->height() - 2);
    return label;
}

QLabel *placeLabel(QWidget *parent, const QString &name, const QString &caption, const QRect &box)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(box);
    return label;
}

bool smallerFont(QFont &font)
{
    // the program's font is sized in pixels, a font the user chose may be in points
    if (font.pixelSize() > 0) {
        if (font.pixelSize() <= 8)
            return false;
        font.setPixelSize(font.pixelSize() - 1);
        return true;
    }
    // A point-sized font steps by half a point, e.g. 9 pt becomes 8.5 pt, and stops at 6 pt.
    if (font.pointSizeF() <= 6)
        return false;
    font.setPointSizeF(font.pointSizeF() - 0.5);
    return true;
}

QFont largerFont(const QFont &font)
{
    QFont larger = font;
    // Grows by one unit of whichever size the font is set in; no upper limit applies.
    if (font.pixelSize() > 0)
        larger.setPixelSize(font.pixelSize() + 1);
    else
        larger.setPointSizeF(font.pointSizeF() + 1);
    return larger;
}

void placeLabelBefore(QLabel *label, QWidget *field, int minimumLeft)
{
    constexpr int Gap = 3;
    label->adjustSize();
    // room is the width between minimumLeft and the field, less the gap. Example: a field at x 120
    // with minimumLeft 10 leaves 107 pixels.
    const int room = field->x() - minimumLeft - Gap;
    QFont font = label->font();
    // The font shrinks one step at a time until the label fits or smallerFont reaches its floor; a
    // label that is still too wide then starts at minimumLeft.
    while (label->width() > room && smallerFont(font)) {
        label->setFont(font);
        label->adjustSize();
    }
    // The label is lowered by the same gap so its text lines up with the edit's text.
    label->move(std::max(minimumLeft, field->x() - label->width() - Gap), field->y() + Gap);
    label->setBuddy(field);
}

QLineEdit *placeEdit(QWidget *parent, const QString &name, const QRect &place, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    // Zero or a negative value keeps QLineEdit's default maximum.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QPushButton *
placeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

QFrame *placePanel(QWidget *parent, const QString &name, const QRect &place, const QString &heading)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(place);
    if (!heading.isEmpty()) {
        // The heading box is inset two pixels on each side, starts four pixels down and is 16
        // pixels high.
        QLabel *caption = placeLabel(panel, name + QStringLiteral("Heading"), heading,
                                     QRect(2, 4, place.width() - 4, 16));
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    return panel;
}

void centreOnScreen(QWidget &window)
{
    // Falls back to the primary screen when the window has none yet; with no screen at all the
    // window stays where it is.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    // The frame size includes the title bar. Example: a work area at 0,0 of 1920 by 1040 and a
    // frame of 800 by 600 put the window at 560, 220.
    window.move(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2);
}

} // namespace ui
