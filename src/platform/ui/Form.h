#pragma once

#include "Messages.h"
#include "ModalRunner.h"

#include <QDialog>

#include <functional>

namespace ui {

// The base of every window but the main one: a dialog with the system's class name, a help
// file and a help context, run modally through the modal runner.
class Form : public QDialog
{
    Q_OBJECT

public:
    Form(ModalRunner &runner, const QString &formName, QWidget *parent = nullptr);

    const QString &formName() const { return m_formName; }
    ModalRunner &runner() const { return m_runner; }

    const QString &helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    int helpContext() const { return m_helpContext; }
    void setHelpContext(int context) { m_helpContext = context; }

    // Shows the window modally through the runner; returns its result.
    int showModal();

    // A window designed to stand centred on the screen is centred each time it is shown.
    void setCentredOnScreen(bool centred) { m_centredOnScreen = centred; }
    bool centredOnScreen() const { return m_centredOnScreen; }

    // Connects a signal to a handler that runs guarded: an error reaches the standard error box.
    template<typename Sender, typename Signal, typename Handler>
    void on(Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, [this, handler](auto &&...) { guarded(handler); });
    }
    bool guarded(const std::function<void()> &handler)
    {
        return runGuarded(m_runner, handler, this);
    }

    // The message boxes, parented to this window.
    void information(const QString &text) { ui::information(m_runner, text, this); }
    void warning(const QString &text) { ui::warning(m_runner, text, this); }
    void error(const QString &text) { ui::error(m_runner, text, this); }
    bool confirm(const QString &text) { return ui::confirm(m_runner, text, this); }
    bool warningYesNo(const QString &text) { return ui::warningYesNo(m_runner, text, this); }
    void beep() { m_runner.beep(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ModalRunner &m_runner;
    QString m_formName;
    QString m_helpFile;
    int m_helpContext = 0;
    bool m_centredOnScreen = false;
};

// The help context of a control; F1 on it opens this context.
void setHelpContext(QWidget *widget, int context);
int helpContextOf(const QWidget *widget); // the control's, else its window's; 0 when none
// Every help context from the control up to its window, the control's first.
QList<int> helpContextsOf(const QWidget *widget);

} // namespace ui
