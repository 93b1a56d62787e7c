#pragma once

#include "LockWait.h"

#include <memory>

class QWidget;

namespace ui {

class ModalRunner;
class ProgressWindow;

// While it lives, the waits of this thread for a record another user holds show in the progress
// window: it says that the record is locked and that the program waits for it, through the
// session's tries, and Cancel stops waiting (the work then ends with the engine's "Record locked
// by another user"). Every window command runs under one; an inner one leaves the outer in place.
class RecordLockWait : public db::LockWaiter
{
public:
    RecordLockWait(ModalRunner &runner, QWidget *parent);
    ~RecordLockWait() override;
    RecordLockWait(const RecordLockWait &) = delete;
    RecordLockWait &operator=(const RecordLockWait &) = delete;

    bool wait(int attempt, int retries, int milliseconds) override;
    void ended() override;

private:
    ModalRunner &m_runner;
    QWidget *m_parent;
    bool m_installed = false;
    std::unique_ptr<ProgressWindow> m_window;
};

} // namespace ui
