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
    constexpr int Q = StatusPace::kQuietMs;
    const struct {
        const char* refreshes;
        std::vector<int> intervals;
    } cases[] = {
        {".........", {B, B, B, B, B, B, B, B, B}},
        {"..........", {B, B, B, B, B, B, B, B, B, Q}},
        {"...........c.", {B, B, B, B, B, B, B, B, B, Q, Q, B, B}},
        {"..........m", {B, B, B, B, B, B, B, B, B, Q, B}},
        {"....c.........", {B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
    };
    for (const auto& c : cases) {
        StatusPace pace;
        EXPECT_EQ(Refreshes(pace, c.refreshes), c.intervals) << c.refreshes;
    }
}

TEST(StatusPace, AWokenPumpBringsTheBusyPaceBack)
{
    StatusPace pace;
    Refreshes(pace, "..........");
    ASSERT_EQ(pace.Interval(), StatusPace::kQuietMs);
    pace.Stir();
    EXPECT_EQ(pace.Interval(), StatusPace::kBusyMs);
    EXPECT_EQ(Refreshes(pace, "........."), std::vector<int>(9, StatusPace::kBusyMs)) << "ten quiet ones again first";
}

} // namespace
} // namespace zorvek
