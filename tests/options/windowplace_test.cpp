/*
 * Checks that a window rectangle is shrunk and moved until it fits the available screen area, or
 * is centred there.
 */
#include "options/windowplace.h"

#include <gtest/gtest.h>

#include <climits>

namespace zorvek {
namespace {

const ScreenRect kArea{0, 30, 1920, 1050};  // below a top panel

TEST(WindowPlace, AWindowIsKeptWhollyOnTheAvailableArea)
{
    const struct {
        ScreenRect Window;
        ScreenRect Want;
    } cases[] = {
        {{100, 100, 600, 460}, {100, 100, 600, 460}},            // already on it: untouched
        {{100, 100, 600, 100000}, {100, 30, 600, 1050}},         // MainHeight=100000
        {{100, 100, 100000, 460}, {0, 100, 1920, 460}},          // MainWidth=100000
        {{5000, 4000, 610, 81}, {1310, 999, 610, 81}},           // a bar left on a screen that is gone
        {{-700, -50, 610, 81}, {0, 30, 610, 81}},
        {{INT_MAX, INT_MIN, 610, 81}, {1310, 30, 610, 81}},
        {{10, 10, -5, -5}, {10, 30, 0, 0}},
    };
    // The area ends at 1920 across and 30 + 1050 = 1080 down, so a 610 by 81 bar goes no further
    // than 1310 and 999. Negative sizes become 0.
    for (const auto& c : cases) {
        const ScreenRect got = KeptOnScreen(c.Window, kArea);
        EXPECT_EQ(got, c.Want) << c.Window.Left << "," << c.Window.Top << " " << c.Window.Width << "x" << c.Window.Height;
    }
}

TEST(WindowPlace, TheMainWindowIsCentredAtASizeTheAreaHolds)
{
    // Left is (1920 - 600) / 2 = 660, top 30 + (1050 - 460) / 2 = 325.
    EXPECT_EQ(CentredOnScreen({0, 0, 600, 460}, kArea), (ScreenRect{660, 325, 600, 460}));
    EXPECT_EQ(CentredOnScreen({0, 0, 600, 100000}, kArea), (ScreenRect{660, 30, 600, 1050}));
}

} // namespace
} // namespace zorvek
