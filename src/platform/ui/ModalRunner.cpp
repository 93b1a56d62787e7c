#include "ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace ui {

int ProgramRunner::runDialog(QDialog &dialog)
{
    return dialog.exec();
}

MessageAnswer ProgramRunner::showMessage(QWidget *parent, const Message &message)
{
    QMessageBox box(parent);
    box.setWindowTitle(message.caption.isEmpty() ? QApplication::applicationDisplayName() : message.caption);
    // the program's texts break lines with carriage returns, as the message boxes always have
    QString text = message.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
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
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

void ProgramRunner::beep()
{
    QApplication::beep();
}

} // namespace ui
