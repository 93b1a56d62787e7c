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
// it shows are noted; once Cancel can be pressed, the window is shown, saved as a picture (when
// a name is given) and Cancel is pressed.
class ProgressUser
{
public:
    explicit ProgressUser(bool cancels, const QString &pictureName = QString())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, cancels, pictureName] {
            ui::ProgressWindow *window = progressWindow();
            if (!window)
                return;
            if (!window->lbStep->text().isEmpty()
                && (steps.isEmpty() || steps.last() != window->lbStep->text()))
                steps << window->lbStep->text();
            if (!cancels || cancelled || !window->btnCancel->isEnabled())
                return;
            cancelled = true; // showing the window draws the others, this timer among them
            window->showNow();
            if (!pictureName.isEmpty())
                saveWindowPicture(*window, pictureName);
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

private:
    QTimer m_timer;
};
