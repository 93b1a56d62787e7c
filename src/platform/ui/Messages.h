#pragma once

#include "ModalRunner.h"

#include <exception>
#include <functional>

namespace ui {

// The message boxes of the program, with OK or Yes/No buttons and the program's caption.
void information(ModalRunner &runner, const QString &text, QWidget *parent = nullptr);
void warning(ModalRunner &runner, const QString &text, QWidget *parent = nullptr);
void error(ModalRunner &runner, const QString &text, QWidget *parent = nullptr);
// True when the user answers Yes.
bool confirm(ModalRunner &runner, const QString &text, QWidget *parent = nullptr);
// A warning with Yes and No buttons ("Save the invoice?"); true when the user answers Yes.
bool warningYesNo(ModalRunner &runner, const QString &text, QWidget *parent = nullptr);

// The application's standard error box: the exception's own text.
void showException(ModalRunner &runner, const std::exception &e, QWidget *parent = nullptr);
QString exceptionText(const std::exception &e);

// Runs an action as an event handler does: an error is shown in the standard error box and
// stops the action; a silent abort stops it without a word. Returns false when it failed.
bool runGuarded(ModalRunner &runner,
                const std::function<void()> &action,
                QWidget *parent = nullptr);

} // namespace ui
