/*
 * Checks that Delay lets Qt handle events while it waits: a queued call runs even when the
 * argument is 0, and a timer fires during a longer wait.
 */
#include "ui/support/delay.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(Delay, ZeroStillHandlesWhatIsPending)
{
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    Delay(0);
    EXPECT_TRUE(ran);
}

TEST(Delay, TimersFireWhileWaiting)
{
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    timer.start(1);
    Delay(30);
    EXPECT_GT(fired, 0);
}

} // namespace
} // namespace zorvek
