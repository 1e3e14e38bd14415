#include "receive/receivepacer.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

using namespace std::chrono_literals;
using TimePoint = ReceivePacer::TimePoint;

const TimePoint kStart = TimePoint{} + 1000s;

TEST(ReceivePacer, ShowsAtOnceAfterAQuietSpellElseWhenTheIntervalIsOver)
{
    const struct {
        std::chrono::microseconds lastShownAgo;  // negative: nothing shown yet
        std::chrono::milliseconds delay;
    } cases[] = {
        {-1us, 0ms},         // the first bytes since the port opened
        {0us, 40ms},         // just shown
        {1ms, 39ms},
        {100us, 40ms},       // a part of a millisecond left still waits for it whole
        {39ms + 1us, 1ms},
        {40ms, 0ms},
        {2s, 0ms},
    };
    for (const auto& c : cases) {
        ReceivePacer pacer;
        const TimePoint now = kStart + 10s;
        if (c.lastShownAgo >= 0us) pacer.Shown(now - c.lastShownAgo);
        EXPECT_EQ(pacer.DelayFor(now), c.delay) << c.lastShownAgo.count() << " us ago";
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
TEST(ReceivePacer, AReadEveryMillisecondIsShownAboutTwentyFiveTimesASecond)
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
    EXPECT_LE(showings, 27);
    EXPECT_GE(showings, 24);
    EXPECT_LE(longestWait, ReceivePacer::kInterval);
}

} // namespace
} // namespace zorvek
