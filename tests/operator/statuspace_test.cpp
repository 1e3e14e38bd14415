#include "operator/statuspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorvek {
namespace {

// A run of refreshes, each "c" (something shown changed), "m" (the cycle is moving) or
// "." (nothing changed, the pump rests), and the interval after each.
std::vector<int> Refreshes(StatusPace& pace, const std::string& refreshes)
{
    std::vector<int> intervals;
    for (char r : refreshes) intervals.push_back(pace.AfterRefresh(r == 'c', r != 'm'));
    return intervals;
}

TEST(StatusPace, SlowsOnlyAfterTenQuietRefreshesAndQuickensAtAnyChange)
{
    constexpr int B = StatusPace::kBusyMs;
    constexpr int Q = 1000 + StatusPace::kPastTheSecondMs;  // refreshed at the turn of a second
    const struct {
        const char* Refreshes;
        std::vector<int> Intervals;
    } cases[] = {
        {".........", {B, B, B, B, B, B, B, B, B}},
        {"..........", {B, B, B, B, B, B, B, B, B, Q}},
        {"...........c.", {B, B, B, B, B, B, B, B, B, Q, Q, B, B}},
        {"..........m", {B, B, B, B, B, B, B, B, B, Q, B}},
        {"....c.........", {B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
    };
    for (const auto& c : cases) {
        StatusPace pace;
        EXPECT_EQ(Refreshes(pace, c.Refreshes), c.Intervals) << c.Refreshes;
    }
}

TEST(StatusPace, AWokenPumpBringsTheBusyPaceBack)
{
    StatusPace pace;
    Refreshes(pace, "..........");
    ASSERT_TRUE(pace.Quiet());
    pace.Stir();
    EXPECT_EQ(pace.Interval(), StatusPace::kBusyMs);
    EXPECT_EQ(Refreshes(pace, "........."), std::vector<int>(9, StatusPace::kBusyMs)) << "ten quiet ones again first";
}

// The clock on the bar shows seconds: a quiet refresh comes just after the next one begins,
// wherever in its second the last refresh fell.
TEST(StatusPace, AQuietRefreshComesJustAfterTheNextSecondBegins)
{
    StatusPace pace;
    Refreshes(pace, ".........");
    const struct {
        int MsIntoSecond;
        int Interval;
    } cases[] = {{0, 1005}, {5, 1000}, {300, 705}, {999, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(pace.AfterRefresh(false, true, c.MsIntoSecond), c.Interval) << c.MsIntoSecond;
    EXPECT_EQ(pace.AfterRefresh(true, true, 300), StatusPace::kBusyMs) << "a change is shown at the busy pace";
}

} // namespace
} // namespace zorvek
