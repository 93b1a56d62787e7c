#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace ui {

// A confirmation asks with a question mark, a warning question with a warning sign; both have
// Yes and No buttons.
enum class MessageKind { Information, Warning, Error, Confirmation, WarningQuestion };
enum class MessageAnswer { Ok, Yes, No };

struct Message
{
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;
};

// Every modal run of the program goes through one runner: windows, message boxes, the preview
// and the printer choice. The program's runner shows them; the tests' runner hands them to
// scripted steps and records every message, so a whole road runs headless.
class ModalRunner
{
public:
    virtual ~ModalRunner() = default;
    // Runs the dialog modally and returns its result code.
    virtual int runDialog(QDialog &dialog) = 0;
    virtual MessageAnswer showMessage(QWidget *parent, const Message &message) = 0;
    virtual void beep() = 0;
};

// The text with one '\n' for each line break of the program's texts: a line feed and carriage
// return pair in either order is one break, as is a lone carriage return or line feed ("\r\r"
// stays two, an empty line between).
QString displayLineBreaks(const QString &text);

// The runner of the running program: real modal dialogs and message boxes.
class ProgramRunner : public ModalRunner
{
public:
    int runDialog(QDialog &dialog) override;
    MessageAnswer showMessage(QWidget *parent, const Message &message) override;
    void beep() override;
};

} // namespace ui
