#pragma once

#include "ProgressWindow.h"
#include "WindowPicture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// A user watching long work: each time the progress window lets the windows be drawn, the texts
// it shows are noted and, once it is on screen, it is saved as a picture (when a name is given).
// A user who cancels presses Cancel as soon as it can be pressed.
class ProgressUser
{
public:
    // cancelAt: the user cancels only once the window's text begins so.
    explicit ProgressUser(bool cancels,
                          const QString &pictureName = QString(),
                          const QString &cancelAt = QString())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, cancels, pictureName, cancelAt] {
            ui::ProgressWindow *window = progressWindow();
            if (!window)
                return;
            if (!window->lbStep->text().isEmpty()
                && (steps.isEmpty() || steps.last() != window->lbStep->text()))
                steps << window->lbStep->text();
            if (!pictured && !pictureName.isEmpty() && window->isVisible()) {
                pictured = true;
                saveWindowPicture(*window, pictureName);
            }
            if (!cancels || cancelled || !window->btnCancel->isEnabled()
                || !window->lbStep->text().startsWith(cancelAt))
                return;
            cancelled = true; // showing the window draws the others, this timer among them
            window->showNow();
            if (!pictured && !pictureName.isEmpty())
                saveWindowPicture(*window, pictureName);
            pictured = true;
            window->btnCancel->click();
        });
        m_timer.start(0);
    }

    static ui::ProgressWindow *progressWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<ui::ProgressWindow *>(widget))
                return window;
        return nullptr;
    }

    QStringList steps; // the texts the window showed, in order
    bool cancelled = false;
    bool pictured = false;

private:
    QTimer m_timer;
};
