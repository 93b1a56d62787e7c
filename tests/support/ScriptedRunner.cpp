/*
 * Plays the user for every modal dialog and message the program raises. expectDialog and answer
 * fill two queues that runDialog and showMessage consume from the front, so the test must script
 * dialogs and answers in the order the program raises them. A dialog or question that finds its
 * queue empty fails the test and returns Rejected or No, so the program carries on.
 */
#include "ScriptedRunner.h"

#include "Form.h"

#include <QApplication>

#include <gtest/gtest.h>

void ScriptedRunner::expectDialog(const QString &name, Step step)
{
    m_steps.push_back(Expected { name, std::move(step) });
}

void ScriptedRunner::answer(bool yes)
{
    m_answers.push_back(yes);
}

QStringList ScriptedRunner::messageTexts() const
{
    QStringList texts;
    for (const ui::Message &m : messages)
        texts << m.text;
    return texts;
}

int ScriptedRunner::runDialog(QDialog &dialog)
{
    const auto *form = qobject_cast<const ui::Form *>(&dialog);
    // Dialogs that are forms go by their form name, all others by their Qt class name, which is
    // what expectDialog must be given.
    const QString name
        = form ? form->formName() : QString::fromLatin1(dialog.metaObject()->className());
    dialogsRun << name;
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected dialog " << name.toStdString();
        return QDialog::Rejected;
    }
    Expected next = std::move(m_steps.front());
    m_steps.pop_front();
    EXPECT_EQ(next.name, name) << "a different dialog ran than the script expected";
    // Rejected is preset so the dialog reads as rejected unless the step accepts it. Showing it
    // and handling pending events lets it lay out before the step acts.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    const int result = next.step(dialog);
    dialog.hide();
    return result;
}

ui::MessageAnswer ScriptedRunner::showMessage(QWidget *, const ui::Message &message)
{
    messages << message;
    // Only confirmations and warning questions use a scripted answer. Other kinds are answered Ok
    // and leave the queue untouched.
    if (message.kind != ui::MessageKind::Confirmation
        && message.kind != ui::MessageKind::WarningQuestion)
        return ui::MessageAnswer::Ok;
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << message.text.toStdString();
        return ui::MessageAnswer::No;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes ? ui::MessageAnswer::Yes : ui::MessageAnswer::No;
}
