#include "RecordLockWait.h"

#include "ProgressWindow.h"

#include <QElapsedTimer>
#include <QThread>

namespace ui {

namespace {

const QString Waiting
    = QStringLiteral("The record is locked by another user. Waiting for it to be free...");

} // namespace

RecordLockWait::RecordLockWait(ModalRunner &runner, QWidget *parent)
    : m_runner(runner)
    , m_parent(parent)
{
    if (!db::LockWaiter::current()) {
        db::LockWaiter::setCurrent(this);
        m_installed = true;
    }
}

RecordLockWait::~RecordLockWait()
{
    if (m_installed)
        db::LockWaiter::setCurrent(nullptr);
}

bool RecordLockWait::wait(int attempt, int retries, int milliseconds)
{
    if (!m_window) {
        m_window = std::make_unique<ProgressWindow>(
            m_runner, QStringLiteral("Orvalen - record locked"), m_parent);
        m_window->progress()({ Waiting, 0, retries, true });
        m_window->showNow(); // the wait is short: it shows at once
    }
    const sys::Progress progress = m_window->progress();
    QElapsedTimer waited;
    waited.start();
    for (qint64 left = milliseconds; left > 0; left = milliseconds - waited.elapsed()) {
        if (!progress({ Waiting, attempt + 1, retries, true }))
            return false;
        // the time left is taken once: taken again it may have run out (a sleep of a negative
        // time is one of years)
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, left)));
    }
    return progress({ Waiting, attempt + 1, retries, true });
}

void RecordLockWait::ended()
{
    m_window.reset();
}

} // namespace ui
