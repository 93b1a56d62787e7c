#pragma once

#include "Form.h"

class QAction;
class QMenuBar;
class QVBoxLayout;

namespace ui {

class HelpSystem;

// A window with the menu bar most windows have (addBackHelpMenu in FormParts.h): MainMenu1 with
// mnBack, which closes the window, and mnHelp, which opens the window's help topic. A window
// whose design names the bar or an item otherwise keeps that name for it too.
class MenuForm : public Form
{
    Q_OBJECT

public:
    using Form::Form;

    QMenuBar *MainMenu1 = nullptr;
    QAction *mnBack = nullptr; // "Back", or the caption the window gives it ("Close": mnClose)
    QAction *mnHelp = nullptr;

    // Opens the window's help topic, as Help does.
    void mnHelpClick();

protected:
    // Builds the menu bar; without a help system Help does nothing. The returned layout is the
    // window's, under the bar, without margins.
    QVBoxLayout *addMenu(HelpSystem *help,
                         const QString &helpFile,
                         const QString &topic,
                         const QString &backCaption = QStringLiteral("Back"));
    // Under the menu bar, the client area of a window whose controls stand at pixel positions:
    // it has the size given, and the window takes its size from the bar and the client.
    void addFixedClient(QWidget *client, const QSize &size);

private:
    HelpSystem *m_help = nullptr;
    QString m_helpFile;
    QString m_topic;
};

} // namespace ui
