// The shift presets and whether the tuning display shows when the operator has not chosen.
#include "options/audiooptions.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(AudioOptions, ShiftPresetsAreFoundAndOthersAreCustom)
{
    const struct { double shift; int index; } cases[] = {
        {170, 0}, {200, 1}, {425, 2}, {450, 3}, {850, 4}, {171, -1}, {170.4, -1}, {50, -1}, {1000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftPresetIndex(c.shift), c.index) << c.shift;
}

TEST(AudioOptions, TheDisplayFollowsThePortUntilTheOperatorChooses)
{
    const struct {
        int comPort;
        const char* device;  // of COM2
        const char* choice;
        bool shown;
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
        s.ComPort = c.comPort;
        s.Ports[0] = "/dev/ttyS0";
        s.Ports[1] = c.device;
        s.TuningDisplay = c.choice;
        EXPECT_EQ(TuningDisplayShown(s), c.shown) << c.comPort << " " << c.device << " " << c.choice;
    }
}

} // namespace
} // namespace zorvek
