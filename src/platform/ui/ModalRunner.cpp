/*
 * Implements the program's real runner: dialogs run through exec(), messages through a QMessageBox
 * built on the stack, and beep through QApplication. Message text first has its line breaks
 * normalised by displayLineBreaks.
 */
#include "ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace ui {

// Each break becomes one '\n', and a CR/LF pair in either order counts as one break. For example,
// "a\r\nb\n\rc\r\rd" gives "a\nb\nc\n\nd": the two lone carriage returns stay two breaks.
QString displayLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            result += c;
            continue;
        }
        result += QLatin1Char('\n');
        const QChar partner = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
        // The bounds check keeps a break at the very end of the text from reading past it.
        if (i + 1 < text.size() && text[i + 1] == partner)
            ++i;
    }
    return result;
}

namespace {

// The buttons say what they do; the platform style's pictures on them (a tick on OK) only
// distract beside the box's own icon.
void plainButtons(QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons())
        button->setIcon(QIcon());
}

} // namespace

int ProgramRunner::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

MessageAnswer ProgramRunner::showMessage(QWidget *parent, const Message &message)
{
    QMessageBox box(parent);
    // An empty caption falls back to the application's display name.
    box.setWindowTitle(message.caption.isEmpty() ? QApplication::applicationDisplayName()
                                                 : message.caption);
    box.setText(displayLineBreaks(message.text));
    switch (message.kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
    case MessageKind::WarningQuestion:
        box.setIcon(message.kind == MessageKind::Confirmation ? QMessageBox::Question
                                                              : QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        plainButtons(box);
        // Question kinds return here and skip the OK setup below. Any result other than Yes counts
        // as No.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    // Only Information, Warning and Error reach this point, and they always answer Ok.
    box.setStandardButtons(QMessageBox::Ok);
    plainButtons(box);
    box.exec();
    return MessageAnswer::Ok;
}

void ProgramRunner::beep()
{
    QApplication::beep();
}

} // namespace ui
