#pragma once

#include "Form.h"
#include "Progress.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The window of long work: what is being done, how far, and Cancel while the work is at a step
// where stopping leaves everything whole. It blocks the other windows and keeps them drawn. It
// appears only once the work has taken a moment, so quick work shows nothing.
class ProgressWindow : public Form
{
    Q_OBJECT

public:
    ProgressWindow(ModalRunner &runner, const QString &title, QWidget *parent = nullptr);
    ~ProgressWindow() override;

    // The seam handed to the work. Called in the window's thread, it also keeps the windows
    // drawn; called from another thread, the window shows it at its next turn.
    sys::Progress progress();

    // Runs work that touches no window in a thread of its own while this window and the others
    // stay drawn; rethrows what the work threw. The window closes when the work ends.
    void runInBackground(const std::function<void(const sys::Progress &)> &work);

    // Shows the window at once (for work that cannot tell how far it is while it runs).
    void showNow();
    // Whether the user asked to stop.
    bool stopAsked() const { return m_stop; }

    QLabel *lbStep = nullptr;
    QProgressBar *pbDone = nullptr;
    QPushButton *btnCancel = nullptr;

    // How long work runs before the window appears.
    static constexpr int ShowAfterMs = 400;

private:
    void showLatest(); // in the window's thread
    void keepDrawn(bool now = false);

    QMutex m_mutex;
    sys::ProgressStep m_latest;
    bool m_fresh = false;
    std::atomic<bool> m_stop { false };
    QElapsedTimer m_started;
    QElapsedTimer m_lastDrawn;
};

} // namespace ui
