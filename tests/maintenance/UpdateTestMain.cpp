#include "Application.h"
#include "Update.h"

#include <gtest/gtest.h>

// The update page's tests run a real browser, headless: no graphics card, and no sandbox where
// the tests run as root.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage");
    maintenance::prepareBrowser();
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvalen"));
    app.setApplicationDisplayName(QStringLiteral("Orvalen"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
