#include "Application.h"

#include <gtest/gtest.h>

// Window tests need the application object; it runs headless on the offscreen platform.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvalen"));
    app.setApplicationDisplayName(QStringLiteral("Orvalen"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
