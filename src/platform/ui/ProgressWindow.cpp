#include "ProgressWindow.h"

#include "FormParts.h"

#include <QApplication>
#include <QLabel>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <chrono>
#include <exception>
#include <thread>

namespace ui {

namespace {

const QSize WindowSize(420, 120);
constexpr int DrawEveryMs = 40;

} // namespace

ProgressWindow::ProgressWindow(ModalRunner &runner, const QString &title, QWidget *parent)
    : Form(runner, QStringLiteral("TfmProgress"), parent)
{
    setWindowTitle(title);
    setFixedSize(WindowSize);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    lbStep = placeLabel(this, QStringLiteral("lbStep"), QString(), QRect(16, 14, 388, 20));
    pbDone = new QProgressBar(this);
    pbDone->setObjectName(QStringLiteral("pbDone"));
    pbDone->setGeometry(16, 40, 388, 22);
    btnCancel = placeButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"),
                            QRect((WindowSize.width() - 90) / 2, 78, 90, 28));
    btnCancel->setEnabled(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_stop = true;
        btnCancel->setEnabled(false);
        lbStep->setText(QStringLiteral("Stopping..."));
    });
    m_started.start();
}

ProgressWindow::~ProgressWindow() = default;

sys::Progress ProgressWindow::progress()
{
    return [this](const sys::ProgressStep &step) {
        bool newPart = false; // a part of the work counted otherwise (gathering, then pages)
        {
            const QMutexLocker lock(&m_mutex);
            newPart = step.total != m_latest.total;
            m_latest = step;
            m_fresh = true;
        }
        if (QThread::currentThread() == thread())
            keepDrawn(newPart);
        return !(step.canStop && m_stop);
    };
}

void ProgressWindow::showNow()
{
    if (!isVisible()) {
        show();
        centreOnScreen(*this);
    }
    showLatest();
    QApplication::processEvents();
}

void ProgressWindow::showLatest()
{
    sys::ProgressStep step;
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_fresh)
            return;
        step = m_latest;
        m_fresh = false;
    }
    if (!m_stop)
        lbStep->setText(step.what);
    if (step.total > 0) {
        // The bar counts in thousandths, so counts beyond an int fit.
        pbDone->setRange(0, 1000);
        pbDone->setValue(int(std::min<qint64>(1000, step.done * 1000 / step.total)));
    } else {
        pbDone->setRange(0, 0); // busy: how far is not known
    }
    btnCancel->setEnabled(step.canStop && !m_stop);
}

void ProgressWindow::keepDrawn(bool now)
{
    // the first step of each part is drawn at once, later ones every little while
    if (!now && m_lastDrawn.isValid() && m_lastDrawn.elapsed() < DrawEveryMs)
        return;
    m_lastDrawn.start();
    if (!isVisible() && m_started.elapsed() >= ShowAfterMs) {
        show();
        centreOnScreen(*this);
    }
    showLatest();
    // Shown, the window is modal: the user reaches only its Cancel; the others are redrawn. Not
    // yet shown, it keeps the user's input for later, so no other window is worked in meanwhile.
    QApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
}

void ProgressWindow::runInBackground(const std::function<void(const sys::Progress &)> &work)
{
    std::exception_ptr failure;
    std::atomic<bool> finished { false };
    const sys::Progress told = progress();
    std::thread worker([&] {
        try {
            work(told);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    while (!finished) {
        keepDrawn();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    hide();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ui
