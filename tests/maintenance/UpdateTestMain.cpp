#include "Application.h"
#include "Update.h"

#include <gtest/gtest.h>

// Under the leak checker: what the browser engine (and the font configuration it loads) allocates
// for the life of the process, and leaves to the end of the process, is the engine's own and not
// ours to mend. Only the checked build reads this.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

// Under the address checker: the browser engine frees some of its own objects through a base of
// another size (inside the engine, never through our code). Only the checked build reads this.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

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
