// The ui runner: headless unless a display is given, one QApplication for all tests.
#include <QApplication>

#include "support/sessionbus.h"
#include <cstdlib>
#include <gtest/gtest.h>

#include "transmit/rigctldguard.h"

int main(int argc, char** argv)
{
    // The window's rigctld keying starts this very binary as its guard.
    if (const auto exitCode = zorvek::AnswerRigctldGuard(argc, argv)) return *exitCode;
    zorvek::testkit::UseNoSessionBus();
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
