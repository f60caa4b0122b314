// GoogleTest main for drawing tests: a GUI application on the offscreen platform.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("VireoW");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
