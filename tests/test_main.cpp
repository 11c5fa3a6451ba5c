// One QApplication for every test of a binary: widgets, fonts and the canvas
// need it. Tests run on the offscreen platform, on a desktop-sized screen
// unless QT_QPA_PLATFORM names another.
#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MDOF_TEST_SCREEN);
    QApplication application(argc, argv);
    // Settings (the recent projects) go to a test location, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
