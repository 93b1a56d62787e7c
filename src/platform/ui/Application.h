#pragma once

#include <QApplication>

namespace ui {

class ModalRunner;

// The application object: an error that escapes an event handler reaches the standard error
// box instead of ending the program.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    // The runner that shows the standard error box (not owned); none: errors are written to stderr.
    void setRunner(ModalRunner *runner) { m_runner = runner; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    ModalRunner *m_runner = nullptr;
};

} // namespace ui
