#include "RecordLockWait.h"

#include "EngineError.h"
#include "ProgressWindow.h"
#include "Table.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <memory>

namespace ui {

namespace {

const QString Waiting
    = QStringLiteral("The record is locked by another user. Waiting for it to be free...");

} // namespace

void editWaitingForLock(ModalRunner &runner, db::Dataset &dataset, QWidget *parent)
{
    auto *table = dynamic_cast<db::Table *>(&dataset);
    if (!table || table->session().lockRetryCount() == 0) {
        dataset.edit();
        return;
    }
    // The tries are made here, one at a time, so that the wait between them can be shown.
    db::Session &session = table->session();
    const int retries = session.lockRetryCount();
    const int waitMs = session.lockWaitTime();
    session.setLockRetryCount(0);
    const auto restoreRetries = qScopeGuard([&] { session.setLockRetryCount(retries); });

    std::unique_ptr<ProgressWindow> window;
    for (int attempt = 0;; ++attempt) {
        try {
            dataset.edit();
            return;
        } catch (const db::EngineError &e) {
            if (e.code() != db::ErrorCode::RecordLocked || attempt == retries)
                throw;
            if (!window) {
                window = std::make_unique<ProgressWindow>(
                    runner, QStringLiteral("Orvalen - record locked"), parent);
                window->progress()({ Waiting, 0, retries, true });
                window->showNow(); // the wait is short: it shows at once
            }
            const sys::Progress progress = window->progress();
            QElapsedTimer waited;
            waited.start();
            for (qint64 left = waitMs; left > 0; left = waitMs - waited.elapsed()) {
                if (!progress({ Waiting, attempt + 1, retries, true }))
                    throw; // the user stopped waiting: the lock's own message
                // the time left is taken once: taken again it may have run out (a sleep of
                // a negative time is one of years)
                QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, left)));
            }
        }
    }
}

} // namespace ui
