/*
 * Keeps one LockWaiter per thread and wraps a lock attempt in a retry loop, handing each pause
 * between tries to that waiter, or sleeping when the thread has none, and telling the waiter once
 * the waiting is over.
 */
#include "LockWait.h"

#include "Session.h"

#include <QScopeGuard>
#include <QThread>

namespace db {

namespace {

thread_local LockWaiter *currentWaiter = nullptr;

} // namespace

LockWaiter *LockWaiter::current()
{
    return currentWaiter;
}

void LockWaiter::setCurrent(LockWaiter *waiter)
{
    currentWaiter = waiter;
}

bool tryWhileLocked(const Session &session, const std::function<bool()> &tryOnce)
{
    LockWaiter *waiter = currentWaiter;
    bool waited = false;
    // The guard runs on every exit, including an exception from tryOnce, but calls ended() only if
    // at least one wait was spent.
    const auto endWait = qScopeGuard([&] {
        if (waited && waiter)
            waiter->ended();
    });
    const int retries = session.lockRetryCount();
    for (int attempt = 0;; ++attempt) {
        if (tryOnce())
            return true;
        // With retries 2, tryOnce runs at most three times (attempts 0, 1 and 2); a retry count of
        // 0 or less gives a single try.
        if (attempt >= retries)
            return false;
        waited = true;
        if (!waiter)
            QThread::msleep(static_cast<unsigned long>(session.lockWaitTime()));
        else if (!waiter->wait(attempt, retries, session.lockWaitTime()))
            return false;
    }
}

} // namespace db
