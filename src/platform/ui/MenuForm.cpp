/*
 * Builds the standard back/help menu bar through addBackHelpMenu and remembers the help system,
 * file and topic, so that mnHelpClick can open that topic later.
 */
#include "MenuForm.h"

#include "FormParts.h"
#include "HelpSystem.h"

#include <QVBoxLayout>

namespace ui {

QVBoxLayout *MenuForm::addMenu(HelpSystem *help,
                               const QString &helpFile,
                               const QString &topic,
                               const QString &backCaption)
{
    const BackHelpMenu menu = addBackHelpMenu(*this, help, helpFile, topic, backCaption);
    MainMenu1 = menu.bar;
    mnBack = menu.back;
    mnHelp = menu.help;
    m_help = help;
    m_helpFile = helpFile;
    m_topic = topic;
    return menu.layout;
}

void MenuForm::addFixedClient(QWidget *client, const QSize &size)
{
    client->setFixedSize(size);
    layout()->addWidget(client);
    // SetFixedSize makes the window take its layout's size, that is, the bar plus the fixed
    // client.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MenuForm::mnHelpClick()
{
    // m_help stays null until addMenu runs, and a null help system makes Help do nothing.
    if (m_help)
        m_help->showTopic(m_helpFile, m_topic);
}

} // namespace ui
