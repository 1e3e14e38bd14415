#include "receive/receivepacer.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using TimePoint = ReceivePacer::TimePoint;

const TimePoint kStart = TimePoint{} + 1000s;
constexpr auto kInterval = ReceivePacer::kInterval;

TEST(ReceivePacer, ShowsAtOnceAfterAQuietSpellElseWhenTheIntervalIsOver)
{
    const struct {
        std::chrono::microseconds LastShownAgo;  // negative: nothing shown yet
        std::chrono::milliseconds Delay;
    } cases[] = {
        {-1us, 0ms},         // the first bytes since the port opened
        {0us, kInterval},                // just shown
        {1ms, kInterval - 1ms},
        {100us, kInterval},              // a part of a millisecond left still waits for it whole
        {kInterval - 1ms + 1us, 1ms},
        {kInterval, 0ms},
        {2s, 0ms},
    };
    for (const auto& c : cases) {
        ReceivePacer pacer;
        const TimePoint now = kStart + 10s;
        if (c.LastShownAgo >= 0us) pacer.Shown(now - c.LastShownAgo);
        EXPECT_EQ(pacer.DelayFor(now), c.Delay) << c.LastShownAgo.count() << " us ago";
        EXPECT_LE(pacer.DelayFor(now), ReceivePacer::kInterval) << "no byte waits longer than the interval";
    }
}

TEST(ReceivePacer, AClockThatWentBackWaitsForNothing)
{
    ReceivePacer pacer;
    pacer.Shown(kStart);
    EXPECT_EQ(pacer.DelayFor(kStart - 5ms), 0ms);
}

// A read every millisecond for a second, shown whenever the pacer says so: a bounded
// number of showings, and no read waits longer than the interval.
TEST(ReceivePacer, AReadEveryMillisecondIsShownOncePerInterval)
{
    ReceivePacer pacer;
    int showings = 0;
    std::chrono::milliseconds longestWait{0};
    TimePoint due = TimePoint::max();
    TimePoint firstWaiting = TimePoint::max();
    for (auto t = 0ms; t <= 1000ms; ++t) {
        const TimePoint now = kStart + t;
        if (due <= now) {
            longestWait = std::max(longestWait, std::chrono::duration_cast<std::chrono::milliseconds>(now - firstWaiting));
            pacer.Shown(now);
            ++showings;
            due = TimePoint::max();
            firstWaiting = TimePoint::max();
        }
        // Bytes arrive; when no showing is due yet, the pacer says when.
        if (firstWaiting == TimePoint::max()) firstWaiting = now;
        if (due == TimePoint::max()) {
            due = now + pacer.DelayFor(now);
            if (due == now) {
                pacer.Shown(now);
                ++showings;
                due = TimePoint::max();
                firstWaiting = TimePoint::max();
            }
        }
    }
    // The first read at once, then one showing per interval.
    const auto perSecond = static_cast<int>(1000ms / kInterval);
    EXPECT_LE(showings, perSecond + 2);
    EXPECT_GE(showings, perSecond);
    EXPECT_LE(longestWait, ReceivePacer::kInterval);
}

} // namespace
} // namespace zorvek
