#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // No display on the build machines; the widgets draw into memory.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
