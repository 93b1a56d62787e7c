#include <QGuiApplication>

#include <gtest/gtest.h>

// Texts are measured with real fonts, which need the GUI application; no widgets are involved.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
