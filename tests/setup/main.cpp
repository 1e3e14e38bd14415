// The Setup runner: headless unless a display is given, one QApplication for all tests.
#include <QApplication>

#include "support/sessionbus.h"
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    zorvek::testkit::UseNoSessionBus();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
