// Section "Audio": read with the other settings, a bad value reported naming its key and
// replaced by its default, and saved so that a file without the section keeps its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/inifile.h"
#include "settings/settingsio.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

using testkit::ReadBytes;
using testkit::WriteBytes;

// Load() starts from the settings as they are before any file is read and keeps the whole result
// in last_. Tests read the errors of the latest load from there, and Save() takes the geometry
// from it, so a test loads before it saves.
class AudioKeys : public ::testing::Test {
protected:
    TerminalSettings Load()
    {
        TerminalSettings s = SettingsBeforeLoading();
        last_ = LoadSettingsFile(ini_, s);
        return s;
    }
    // A failed ASSERT returns only from Save(), not from the test that called it; the test is
    // marked as failed but runs on.
    void Save(const TerminalSettings& s) { ASSERT_TRUE(SaveSettingsFile(ini_, s, last_.Geometry).Failure.empty()); }

    testkit::TempDir dir_;
    std::string ini_ = dir_.File("zorvek.ini");
    SettingsLoad last_;
};

// Gives the defaults with a few fields changed. It takes a plain function pointer, so only lambdas
// without captures fit.
AudioSettings With(void (*change)(AudioSettings&))
{
    AudioSettings a;
    change(a);
    return a;
}

// A number out of range or a word not in its list is reported and replaced by the default. A
// switch is never reported: AFC=yes simply reads as off, although AFC is on by default.
TEST_F(AudioKeys, ReadsEachKeyAndReportsABadValueByNameWithItsDefaultTaken)
{
    const struct {
        const char* Lines;  // the [Audio] section's lines
        // Rows that list values give the first eight fields in order, and the others keep their
        // defaults. The transmit level is the file's number divided by 100, so TransmitLevel=80 is
        // expected as 0.8.
        AudioSettings Expected;
        // Messages come in the reader's key order, not in the order of the lines: the last row has
        // Shift at the end of the file but first among its errors. Squelch takes one decimal at
        // most and needs a digit before the point, so 2.5 passes while 2.55 and .5 do not.
        std::vector<std::string> Errors;
    } cases[] = {
        {"", AudioSettings{}, {}},
        {"MarkTone=1275\r\nShift=850\r\nReverse=ON\r\nAFC=OFF\r\nSquelch=2.5\r\nTransmitLevel=80\r\n"
         "InputDevice=alsa_input.usb-radio\r\nOutputDevice=alsa_output.usb-radio\r\n",
         {1275, 850, true, false, 2.5, 0.8, "alsa_input.usb-radio", "alsa_output.usb-radio"},
         {}},
        // The limits themselves are allowed; blanks around a number are, as elsewhere.
        {"MarkTone=300\r\nShift=1000\r\nSquelch=0\r\nTransmitLevel=0\r\n", {300, 1000, false, true, 0, 0, "", ""}, {}},
        {"MarkTone= 2900 \r\nShift=50\r\nSquelch=50\r\nTransmitLevel=100\r\n",
         {2900, 50, false, true, 50, 1.0, "", ""},
         {}},
        // Switches take the file's words exactly, as every other switch does.
        {"Reverse=on\r\nAFC=yes\r\n", With([](AudioSettings& a) { a.Afc = false; }), {}},
        {"MarkTone=abc\r\nShift=425\r\n", With([](AudioSettings& a) { a.ShiftHz = 425; }),
         {"[Audio] MarkTone: 'abc' is not a whole number from 300 to 2900; the default 2125 is used"}},
        {"MarkTone=299\r\n", AudioSettings{},
         {"[Audio] MarkTone: '299' is not a whole number from 300 to 2900; the default 2125 is used"}},
        {"MarkTone=2125.5\r\n", AudioSettings{},
         {"[Audio] MarkTone: '2125.5' is not a whole number from 300 to 2900; the default 2125 is used"}},
        {"Shift=1001\r\nSquelch=-1\r\n", AudioSettings{},
         {"[Audio] Shift: '1001' is not a whole number from 50 to 1000; the default 170 is used",
          "[Audio] Squelch: '-1' is not a number from 0 to 50; the default 4 is used"}},
        {"Squelch=2.55\r\nTransmitLevel=101\r\n", AudioSettings{},
         {"[Audio] Squelch: '2.55' is not a number from 0 to 50; the default 4 is used",
          "[Audio] TransmitLevel: '101' is not a whole number from 0 to 100; the default 50 is used"}},
        // The receiver's choices: words exactly as listed, the AFC's reach in whole Hz.
        {"AFCRange=150\r\nAFCSpeed=SLOW\r\nFilterWidth=NARROW\r\nDecodeTones=MARK\r\n",
         With([](AudioSettings& a) {
             a.AfcRangeHz = 150;
             a.AfcSpeed = "SLOW";
             a.FilterWidth = "NARROW";
             a.DecodeTones = "MARK";
         }),
         {}},
        {"AFCRange=9\r\nAFCSpeed=slow\r\nFilterWidth=WIDEST\r\nDecodeTones=\r\n", AudioSettings{},
         {"[Audio] AFCRange: '9' is not a whole number from 10 to 250; the default 75 is used",
          "[Audio] AFCSpeed: 'slow' is not one of SLOW, NORMAL, FAST; the default NORMAL is used",
          "[Audio] FilterWidth: 'WIDEST' is not one of NARROW, NORMAL, WIDE; the default NORMAL is used",
          "[Audio] DecodeTones: '' is not one of BOTH, MARK, SPACE; the default BOTH is used"}},
        {"Squelch=.5\r\nTransmitLevel=\r\nShift=0x50\r\n", AudioSettings{},
         {"[Audio] Shift: '0x50' is not a whole number from 50 to 1000; the default 170 is used",
          "[Audio] Squelch: '.5' is not a number from 0 to 50; the default 4 is used",
          "[Audio] TransmitLevel: '' is not a whole number from 0 to 100; the default 50 is used"}},
    };
    for (const auto& c : cases) {
        WriteBytes(ini_, std::string("[Settings]\r\nMyCall=W1AW\r\n[Audio]\r\n") + c.Lines);
        const TerminalSettings s = Load();
        EXPECT_EQ(s.Audio, c.Expected) << c.Lines;
        EXPECT_EQ(last_.Errors, c.Errors) << c.Lines;
        EXPECT_EQ(s.MyCall, "W1AW") << "the other keys load as usual: " << c.Lines;
    }
}

TEST_F(AudioKeys, AFileWithoutTheSectionIsSavedByteForByte)
{
    // A file as a save writes it, with a keying line and a hand-made section among them.
    WriteBytes(ini_, "[HERE-IS #1]\r\nCaption=CQ\r\n[Keying]\r\nPTT=DTR\r\n");
    // The argument is evaluated before Save() runs, so last_ already belongs to this load. This
    // first save may still rearrange the hand-written file; only the next one has to keep every
    // byte.
    Save(Load());
    const std::string before = ReadBytes(ini_);
    ASSERT_EQ(before.find("[Audio]"), std::string::npos) << before;

    Save(Load());
    EXPECT_EQ(ReadBytes(ini_), before);
}

TEST_F(AudioKeys, AChangedValueWritesTheWholeSectionWhichStaysOnceThere)
{
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    // One value that differs from its default is enough to bring all the listed keys into the
    // file.
    s.Audio.MarkHz = 1445;
    Save(s);
    // The two device names are present but empty. Reading with "<missing>" as the default tells
    // such a key from one that was not written.
    const struct { const char* Key; const char* Value; } written[] = {
        {"MarkTone", "1445"}, {"Shift", "170"}, {"Reverse", "OFF"}, {"AFC", "ON"},
        {"Squelch", "4"},     {"TransmitLevel", "50"}, {"InputDevice", ""}, {"OutputDevice", ""},
    };
    for (const auto& w : written) EXPECT_EQ(GetStringFromIniFile(ini_, "Audio", w.Key, "<missing>"), w.Value) << w.Key;
    EXPECT_EQ(GetStringFromIniFile(ini_, "Audio", "TuningDisplay", "<missing>"), "<missing>")
        << "no choice made, none written";

    // Back to every default: the operator finds the section with the defaults in it.
    s.Audio = AudioSettings{};
    // All values are defaults again, which alone would write nothing. The section is updated
    // because it is in the file already.
    Save(s);
    EXPECT_EQ(GetStringFromIniFile(ini_, "Audio", "MarkTone", "<missing>"), "2125");
}

TEST_F(AudioKeys, WhatIsSavedLoadsBackTheSame)
{
    // The level is stored as a whole number, 0.35 as 35, and has to compare equal after the way
    // back. The device name "a=b; c" holds characters that mean something elsewhere in an INI
    // file.
    const AudioSettings cases[] = {
        {915, 200, true, false, 0, 0.0, "alsa_input.pci-0000_00_1f.3.analog-stereo", "bluez_sink.00_11"},
        {2125, 170, false, true, 12.5, 0.35, "", ""},
        {2900, 1000, false, true, 50, 1.0, "", "a=b; c"},
    };
    for (const AudioSettings& a : cases) {
        // Each round loads what the round before saved, and the first one loads before any file
        // has been written.
        TerminalSettings s = Load();
        s.Audio = a;
        Save(s);
        EXPECT_EQ(Load().Audio, a) << ReadBytes(ini_);
        // The streamed part runs only when the check fails, and then the list has an entry, so
        // front() is valid.
        EXPECT_TRUE(last_.Errors.empty()) << last_.Errors.front();
    }
}

TEST_F(AudioKeys, TheTuningDisplayChoiceIsWrittenOnlyOnceMade)
{
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    // Empty means that no choice was made, which differs from OFF: OFF is a choice and gets
    // written.
    EXPECT_EQ(s.TuningDisplay, "");
    Save(s);
    EXPECT_EQ(ReadBytes(ini_).find("[Audio]"), std::string::npos);

    s.TuningDisplay = "OFF";
    Save(s);
    EXPECT_EQ(Load().TuningDisplay, "OFF");
    EXPECT_EQ(GetStringFromIniFile(ini_, "Audio", "MarkTone", "<missing>"), "2125") << "the section comes whole";
}

TEST_F(AudioKeys, TheXYScopeIsOffUntilTurnedOnAndOnlyOnTurnsItOn)
{
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    EXPECT_FALSE(s.XYScope);
    Save(s);
    EXPECT_EQ(ReadBytes(ini_).find("[Audio]"), std::string::npos) << "off by default: nothing written";

    // Turning the scope on is a change from the defaults, so a file without the section gets one.
    s.XYScope = true;
    Save(s);
    EXPECT_EQ(GetStringFromIniFile(ini_, "Audio", "XYScope", "<missing>"), "ON");
    EXPECT_TRUE(Load().XYScope);
    // As every switch: the file's word exactly.
    for (const char* word : {"on", "1", "YES", ""}) {
        // Replaces the whole file, so the ON saved above cannot carry over into these rounds.
        WriteBytes(ini_, std::string("[Audio]\r\nXYScope=") + word + "\r\n");
        EXPECT_FALSE(Load().XYScope) << word;
        EXPECT_TRUE(last_.Errors.empty()) << word;
    }
}

} // namespace
} // namespace zorvek
