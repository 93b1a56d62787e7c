/*
 * Tests ui::ProgressWindow running work through a ScriptedRunner. runInBackground hands the work a
 * sys::Progress, and the tests check its results after it returns. The work reports its steps with
 * sys::tell, and the bool it gets back says whether to go on. A QTimer on the GUI thread acts as
 * the user, looking at the window and pressing Cancel. The expected results are these: quick work
 * never shows the window, Cancel is enabled only for steps that can stop, and an exception thrown
 * by the work comes out of runInBackground.
 */
#include "ProgressWindow.h"
#include "ScriptedRunner.h"
#include "WindowPicture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

void workAWhile()
{
    // Five milliseconds per step makes the full 100000 steps take about 500 s, so the test ends
    // only if the Cancel comes through.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// Work in the background tells its steps; the window appears once the work takes a while, and
// Cancel stops it where the step can stop.
TEST(ProgressWindowTest, ShowsHowFarWorkIsAndStopsItWhereThatIsSafe)
{
    ScriptedRunner runner;
    ui::ProgressWindow window(runner, QStringLiteral("Orvalen - backup"));
    bool cancelWasOffered = false;
    // Once the window shows, the user looks at it and presses Cancel.
    QTimer user;
    // Every 20 ms the timer checks the window. It waits until the window is visible and the bar
    // has reached 100, saves a picture, and then presses Cancel once.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!window.isVisible() || window.pbDone->value() < 100)
            return;
        saveWindowPicture(window, QStringLiteral("progress-window"));
        cancelWasOffered = window.btnCancel->isEnabled();
        window.btnCancel->click();
        user.stop();
    });
    user.start(20);

    int copied = 0;
    window.runInBackground([&](const sys::Progress &progress) {
        for (; copied < 100000; ++copied) {
            // Once a stop has been asked for, tell returns false and the work returns early, which
            // leaves copied below 100000.
            if (!sys::tell(progress,
                           { QStringLiteral("Copying Customers.DAT"), copied, 1000, true }))
                return;
            workAWhile();
        }
    });
    EXPECT_TRUE(cancelWasOffered);
    EXPECT_TRUE(window.stopAsked());
    EXPECT_LT(copied, 100000);
    EXPECT_FALSE(window.isVisible());
    // After the stop the window is hidden, and its step label is left reading "Stopping...".
    EXPECT_EQ(window.lbStep->text(), QStringLiteral("Stopping..."));
}

TEST(ProgressWindowTest, WorkThatCannotStopGoesOnToItsEnd)
{
    ScriptedRunner runner;
    ui::ProgressWindow window(runner, QStringLiteral("Orvalen - restore"));
    QTimer user;
    // cancelEnabled starts out true, so the check below also fails if the timer never sees the
    // window.
    bool cancelEnabled = true;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        cancelEnabled = window.btnCancel->isEnabled();
        window.btnCancel->click(); // does nothing: the button is off
        user.stop();
    });
    user.start(20);
    int steps = 0;
    window.runInBackground([&](const sys::Progress &progress) {
        for (int i = 0; i < 150; ++i) {
            // Steps marked as not stoppable keep tell returning true, even after the click, so all
            // 150 steps are counted. 150 x 5 ms is long enough for the window to appear.
            if (sys::tell(progress,
                          { QStringLiteral("Putting the restored files in place"), i, 0, false }))
                ++steps;
            workAWhile();
        }
    });
    EXPECT_FALSE(cancelEnabled);
    EXPECT_EQ(steps, 150);
    // A total of 0 sets the bar's maximum to 0.
    EXPECT_EQ(window.pbDone->maximum(), 0); // how far is not known: a busy bar
}

TEST(ProgressWindowTest, QuickWorkShowsNothingAndFailuresComeBack)
{
    ScriptedRunner runner;
    ui::ProgressWindow window(runner, QStringLiteral("Orvalen - starting"));
    bool shown = false;
    window.runInBackground([&](const sys::Progress &progress) {
        sys::tell(progress, { QStringLiteral("Checking the indexes of Taxes"), 0, 1, false });
        // The check runs right after the first step, before the work has taken any time, so the
        // window has not appeared yet.
        shown = window.isVisible();
    });
    EXPECT_FALSE(shown);
    // The exception thrown inside the work comes out of runInBackground as its own type.
    EXPECT_THROW(window.runInBackground(
                     [](const sys::Progress &) { throw std::runtime_error("disk full"); }),
                 std::runtime_error);
}
