// The sound-card port's names in section "Ports": every accepted form, and a clear reason
// for each malformed one.
#include <gtest/gtest.h>

#include "soundport/soundportname.h"

namespace zorvek {
namespace {

TEST(AudioPortName, AcceptedFormsGiveTheirParts)
{
    // Want lists its parts in the order input device, output device, serial path:
    // "audio:,alsa_output.usb" leaves the first empty and fills the second.
    const struct {
        const char* Text;
        AudioPortName Want;
    } cases[] = {
        {"audio", {}},
        {"audio:", {}},
        {"audio:alsa_input.usb-0d8c", {"alsa_input.usb-0d8c", "", ""}},
        {"audio:alsa_input.usb,alsa_output.usb", {"alsa_input.usb", "alsa_output.usb", ""}},
        {"audio:,alsa_output.usb", {"", "alsa_output.usb", ""}},
        {"audio:alsa_input.usb?fsk=/dev/ttyUSB0", {"alsa_input.usb", "", "/dev/ttyUSB0"}},
        {"audio:?fsk=/dev/ttyS1", {"", "", "/dev/ttyS1"}},
    };
    for (const auto& c : cases) {
        // The parts start as x, y and z and the problem as "stale", so a parse that leaves any of
        // them untouched fails here. Success has to clear an earlier reason as well as fill in the
        // parts.
        AudioPortName got{"x", "y", "z"};
        std::string problem = "stale";
        EXPECT_TRUE(ParseAudioPortName(c.Text, got, problem)) << c.Text << ": " << problem;
        EXPECT_EQ(got, c.Want) << c.Text;
        EXPECT_EQ(problem, "") << c.Text;
    }
}

TEST(AudioPortName, MalformedNamesAreRefusedWithTheirReason)
{
    const struct {
        const char* Text;
        // Only a fragment of the expected reason, since it is looked up with find; the rest of the
        // wording can change without breaking the test.
        const char* Reason;
    } cases[] = {
        {"audiox", "a sound-card port is named audio"},
        {"/dev/ttyS0", "a sound-card port is named audio"},
        {"audio:a,b,c", "at most two devices"},
        {"audio:a,", "the output's name is missing"},
        {"audio:a?fsk=", "?fsk= needs the serial device's path"},
        {"audio:a?fsk=ttyUSB0", "?fsk= needs the serial device's path"},
        {"audio:a?baud=45", "the only option is ?fsk="},
        {"audio:a,b?fsk=/dev/ttyUSB0", "name no output device"},
        {"audio:my card", "no spaces"},
    };
    for (const auto& c : cases) {
        // The junk parts show that a refusal resets the result: for "audio:a,b,c" the check below
        // wants empty parts, not x, y, z and not a half-parsed a and b.
        AudioPortName got{"x", "y", "z"};
        std::string problem;
        EXPECT_FALSE(ParseAudioPortName(c.Text, got, problem)) << c.Text;
        EXPECT_NE(problem.find(c.Reason), std::string::npos) << c.Text << ": " << problem;
        EXPECT_NE(problem.find(c.Text), std::string::npos) << "the reason names the entry: " << problem;
        EXPECT_EQ(got, AudioPortName{}) << c.Text;
    }
}

TEST(AudioPortName, OnlyAnFskPortHasModemLinesToKeyWith)
{
    // "audio:a,b,c" is refused by the parser above yet still expects true here, so the answer must
    // not depend on a successful parse. Names outside the audio form, such as "loop", expect
    // false.
    const std::pair<const char*, bool> cases[] = {
        {"audio", true}, {"audio:rig.in,rig.out", true}, {"audio:a,b,c", true},
        {"audio:rig.in?fsk=/dev/ttyUSB0", false}, {"/dev/ttyS0", false}, {"loop", false},
    };
    for (const auto& [device, nothing] : cases) EXPECT_EQ(PortLinesKeyNothing(device), nothing) << device;
}

} // namespace
} // namespace zorvek
