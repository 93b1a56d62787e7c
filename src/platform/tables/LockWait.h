#pragma once

#include <functional>

namespace db {

class Session;

// Spends the waits between the tries for a record lock another user holds. A program with
// windows puts one in place for the work a window does, to show the wait and let the user stop
// it; without one the thread sleeps between the tries.
class LockWaiter
{
public:
    virtual ~LockWaiter() = default;
    // Waits `milliseconds` before try `attempt` + 1 of the `retries` more; false stops trying.
    virtual bool wait(int attempt, int retries, int milliseconds) = 0;
    // The tries are over, the lock had or not.
    virtual void ended() = 0;

    // The waiter of this thread, or none: each thread waits in its own way.
    static LockWaiter *current();
    static void setCurrent(LockWaiter *waiter);
};

// Tries `tryOnce` until it succeeds or the session's retries are spent (or the waiter stops);
// whether it succeeded.
bool tryWhileLocked(const Session &session, const std::function<bool()> &tryOnce);

} // namespace db
