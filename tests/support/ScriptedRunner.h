#pragma once

#include "ModalRunner.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

// The tests' modal runner: every dialog the program runs is handed to the next scripted step,
// every message is recorded, and confirmations take the next scripted answer. Anything the
// script did not expect fails the test instead of blocking it.
class ScriptedRunner : public ui::ModalRunner
{
public:
    using Step = std::function<int(QDialog &)>;

    // The next dialog must be of this class name (the form name or the Qt class name).
    void expectDialog(const QString &name, Step step);
    // The next question (a confirmation or a warning with Yes and No) is answered so.
    void answer(bool yes);

    int runDialog(QDialog &dialog) override;
    ui::MessageAnswer showMessage(QWidget *parent, const ui::Message &message) override;
    void beep() override { ++beeps; }

    // What the user saw: every message text in order, and the dialogs run.
    QList<ui::Message> messages;
    QStringList messageTexts() const;
    QStringList dialogsRun;
    int beeps = 0;

    bool finished() const { return m_steps.empty() && m_answers.empty(); }

private:
    struct Expected
    {
        QString name;
        Step step;
    };
    std::deque<Expected> m_steps;
    std::deque<bool> m_answers;
};
