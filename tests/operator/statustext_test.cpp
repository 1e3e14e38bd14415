/*
 * Checks the texts, colour and panel widths that show the state of the terminal. Each function
 * under test works from its arguments alone, so the cases are plain tables of input and expected
 * output.
 */
#include "operator/statustext.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(TransmitStatusText, ShowsKeyingOnAirStateAndCtsWithItsLineOnlyWhenActive)
{
    // ON needs both transmit flags, and is padded to the width of OFF so that the separator keeps
    // its column. The state of the CTS line is shown for "ACTIVE" alone. Keying words are matched
    // by case, and "asr" is shown as CONT.
    const struct { TransmitStatus S; const char* Text; } cases[] = {
        {{"CONT", false, false, "ACTIVE", false}, " TX:  CONT OFF  |  CTS: ACTIVE OFF"},
        {{"CONT", true, true, "ACTIVE", true}, " TX:  CONT ON   |  CTS: ACTIVE ON"},
        {{"ASR", true, false, "IGNORE", true}, " TX:  ASR  OFF  |  CTS: IGNORE"},
        {{"ASR", false, true, "IGNORE", false}, " TX:  ASR  OFF  |  CTS: IGNORE"},
        // An unknown word is shown as it is.
        {{"asr", true, true, "maybe", true}, " TX:  CONT ON   |  CTS: maybe"},
    };
    for (const auto& c : cases) EXPECT_EQ(TransmitStatusText(c.S), c.Text);
}

TEST(ShiftStatusText, OnlyInBaudot)
{
    EXPECT_EQ(ShiftStatusText("BAUDOT", true, "OFF"), " RX Shift: LTRS      Print Shift: OFF");
    EXPECT_EQ(ShiftStatusText("BAUDOT", false, "ON"), " RX Shift: FIGS      Print Shift: ON");
    // Both the ASCII code and an empty code name give an empty text.
    EXPECT_EQ(ShiftStatusText("ASCII", true, "OFF"), "");
    EXPECT_EQ(ShiftStatusText("", false, "ON"), "");
}

TEST(TransmitFrameColor, FollowsTheKeyingTable)
{
    // Disabled is red whatever the keying. When enabled, only ASR looks at Keyed: lime if keyed,
    // yellow if not. The lower-case "asr" is treated as CONT and so is lime without being keyed.
    const Rgb lime{0, 255, 0}, yellow{255, 255, 0}, red{255, 0, 0};
    const struct { const char* Keying; bool Enabled, Keyed; Rgb Color; } cases[] = {
        {"ASR", true, true, lime},   {"ASR", true, false, yellow}, {"ASR", false, true, red},
        {"ASR", false, false, red},  {"CONT", true, false, lime},  {"CONT", true, true, lime},
        {"CONT", false, true, red},  {"CONT", false, false, red},  {"asr", true, false, lime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransmitFrameColor(c.Keying, c.Enabled, c.Keyed), c.Color)
            << c.Keying << " " << c.Enabled << " " << c.Keyed;
}

TEST(ClockStatusText, KeepsTwoBlanksBeforeTheEdge)
{
    // The clock text already ends in one blank, and two more are added.
    EXPECT_EQ(ClockStatusText("14:05:09 UTC "), "14:05:09 UTC   ");
}

// Thirds while each text fits; else no text is cut while another panel has room, and in a
// bar too narrow for all three each keeps a share in proportion to its text.
TEST(StatusPanelWidths, ThirdsWhileTheTextsFitElseByTheirNeeds)
{
    // With 600, a third is 200 and too small for 250, so each text gets its need of 520 in all
    // plus a share of the 80 left: 80 / 3 is 26, and the last panel takes the remainder, 120 + 28
    // = 148. With 260, half of the need, each width is halved. The widths always add up to Total
    // in these cases, as 300, 300 and 301 do for 901.
    const struct {
        int Total;
        std::array<int, 3> Needed, Widths;
    } cases[] = {
        {900, {250, 150, 120}, {300, 300, 300}},
        {901, {250, 150, 120}, {300, 300, 301}},
        {600, {250, 150, 120}, {276, 176, 148}},  // 80 to spare, 26 each
        {520, {250, 150, 120}, {250, 150, 120}},
        {260, {250, 150, 120}, {125, 75, 60}},
        {0, {250, 150, 120}, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusPanelWidths(c.Total, c.Needed), c.Widths) << c.Total;
}

} // namespace
} // namespace zorvek
