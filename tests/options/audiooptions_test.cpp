// The shift presets and whether the tuning display shows when the operator has not chosen.
#include "options/audiooptions.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(AudioOptions, ShiftPresetsAreFoundAndOthersAreCustom)
{
    const struct { double Shift; int Index; } cases[] = {
        {170, 0}, {200, 1}, {425, 2}, {450, 3}, {850, 4}, {171, -1}, {170.4, -1}, {50, -1}, {1000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftPresetIndex(c.Shift), c.Index) << c.Shift;
}

TEST(AudioOptions, TheDisplayFollowsThePortUntilTheOperatorChooses)
{
    const struct {
        int ComPort;
        const char* Device;  // of COM2
        const char* Choice;
        bool Shown;
    } cases[] = {
        {2, "audio", "", true},
        {2, "audio:alsa_input.usb,alsa_output.usb", "", true},
        {2, "/dev/ttyUSB0", "", false},
        {2, "loop", "", false},
        {2, "audiophile", "", false},
        {0, "audio", "", false},  // no port chosen
        {1, "audio", "", false},  // COM2 is a sound card, COM1 is chosen
        {2, "audio", "OFF", false},
        {2, "/dev/ttyS1", "ON", true},
        {2, "/dev/ttyS1", "on", false},  // a word of its own: as if none were chosen
        {9, "audio", "", false},
    };
    for (const auto& c : cases) {
        TerminalSettings s;
        s.ComPort = c.ComPort;
        s.Ports[0] = "/dev/ttyS0";
        s.Ports[1] = c.Device;
        s.TuningDisplay = c.Choice;
        EXPECT_EQ(TuningDisplayShown(s), c.Shown) << c.ComPort << " " << c.Device << " " << c.Choice;
    }
}

// A mistyped number is brought to the nearest end of its range and said so, in the box's own
// units; a number in range is taken as typed, without a word.
TEST(TypedNumber, OutOfRangeComesToTheNearestBoundWithANote)
{
    struct Case {
        const char* Field;
        double Typed, Min, Max;
        int Decimals;
        const char* Unit;
        double Value;
        const char* Note;
    };
    for (const Case& c : {
             Case{"Mark tone", 5000, 300, 2900, 0, "Hz", 2900, "Mark tone 5000 Hz is above 2900 Hz: 2900 Hz is set"},
             Case{"Mark tone", 30, 300, 2900, 0, "Hz", 300, "Mark tone 30 Hz is below 300 Hz: 300 Hz is set"},
             Case{"Transmit level", 150, 0, 100, 0, "%", 100, "Transmit level 150% is above 100%: 100% is set"},
             Case{"Squelch", 75.5, 0, 50, 1, "", 50, "Squelch 75.5 is above 50.0: 50.0 is set"},
             Case{"Mark tone", 2900, 300, 2900, 0, "Hz", 2900, ""},
             Case{"Squelch", 0, 0, 50, 1, "", 0, ""},
         }) {
        const TypedNumber bound = BoundTypedNumber(c.Field, c.Typed, c.Min, c.Max, c.Decimals, c.Unit);
        EXPECT_EQ(bound.Value, c.Value) << c.Field << " " << c.Typed;
        EXPECT_EQ(bound.Note, c.Note);
    }
}

} // namespace
} // namespace zorvek
