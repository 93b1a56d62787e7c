/*
 * Wraps ModalRunner::showMessage in the program's message functions, each captioned with the
 * application's display name. The Yes/No functions return true only for MessageAnswer::Yes.
 * runGuarded runs an action under a RecordLockWait and turns a thrown std::exception into a false
 * result.
 */
#include "Messages.h"

#include "EngineError.h"
#include "RecordLockWait.h"

#include <QApplication>

namespace ui {

namespace {

void show(ModalRunner &runner, MessageKind kind, const QString &text, QWidget *parent)
{
    runner.showMessage(parent, Message { kind, QApplication::applicationDisplayName(), text });
}

} // namespace

void information(ModalRunner &runner, const QString &text, QWidget *parent)
{
    show(runner, MessageKind::Information, text, parent);
}

void warning(ModalRunner &runner, const QString &text, QWidget *parent)
{
    show(runner, MessageKind::Warning, text, parent);
}

void error(ModalRunner &runner, const QString &text, QWidget *parent)
{
    show(runner, MessageKind::Error, text, parent);
}

bool confirm(ModalRunner &runner, const QString &text, QWidget *parent)
{
    return runner.showMessage(
               parent,
               Message { MessageKind::Confirmation, QApplication::applicationDisplayName(), text })
        == MessageAnswer::Yes;
}

bool warningYesNo(ModalRunner &runner, const QString &text, QWidget *parent)
{
    const Message message { MessageKind::WarningQuestion, QApplication::applicationDisplayName(),
                            text };
    return runner.showMessage(parent, message) == MessageAnswer::Yes;
}

QString exceptionText(const std::exception &e)
{
    // An engine error gives its own message rather than what(). Any other exception's what() is
    // read as UTF-8.
    if (const auto *engine = dynamic_cast<const db::EngineError *>(&e))
        return engine->message();
    return QString::fromUtf8(e.what());
}

void showException(ModalRunner &runner, const std::exception &e, QWidget *parent)
{
    error(runner, exceptionText(e), parent);
}

bool runGuarded(ModalRunner &runner, const std::function<void()> &action, QWidget *parent)
{
    // The lock wait is built before the action and lives until runGuarded returns, so it also
    // covers the error box shown in the handler.
    const RecordLockWait lockWait(runner, parent);
    try {
        action();
        return true;
    } catch (const db::AbortError &) {
        return false;
    } catch (const std::exception &e) {
        showException(runner, e, parent);
        return false;
    }
}

} // namespace ui
