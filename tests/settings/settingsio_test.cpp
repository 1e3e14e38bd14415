/*
 * Loads and saves the terminal settings through real ini files in a temporary folder and compares
 * the record, the reported errors and the file's contents. The key table drives the broad tests:
 * each entry supplies a section, a key, a default and a rule, from which both the input file and
 * the expected output are built. A load fills a record and separately returns the errors, the
 * window geometry and the transmit switch, so a caller has to hand the geometry back when saving
 * and copy the switch into the record itself. The remaining tests pin single rules, such as
 * limits, written forms and failures.
 */
#include "settings/settingsio.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "settings/convert.h"
#include "settings/inifile.h"
#include "settings/settingskeys.h"
#include "support/filepermissions.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

using testkit::ReadBytes;
using testkit::TempDir;
using testkit::WriteBytes;

class SettingsIoTest : public ::testing::Test {
protected:
    // Loads ini_ into a new record. last_ describes the latest call only, so a test that needs an
    // earlier geometry has to copy it first.
    TerminalSettings Load()
    {
        TerminalSettings s = SettingsBeforeLoading();
        last_ = LoadSettingsFile(ini_, s);
        return s;
    }
    // The fallback "<missing>" tells a key that is absent from one that is present with an empty
    // value.
    std::string Get(const char* section, const char* key)
    {
        return GetStringFromIniFile(ini_, section, key, "<missing>");
    }

    // dir_ has to come before ini_, whose initialiser uses it.
    TempDir dir_;
    std::string ini_ = dir_.File("zorvek.ini");
    SettingsLoad last_;
};

// A value no default has, that every kind of key takes.
std::string DistinctValue(const SettingKey& k)
{
    if (k.Switch) return k.On;
    // The word that is not the default is needed here: a section written only when in use would
    // stay out of the saved file if its value were the default.
    if (k.AudioSwitch || k.LogSwitch) return std::string(k.Default) == k.On ? k.Off : k.On;
    // One above the minimum, so a minimum of 1 gives "2". The cast makes to_string print a whole
    // number without decimals.
    if (k.AudioNumber || k.LogNumber) return std::to_string(static_cast<int>(k.Min) + 1);
    // 37 passes the load rules unchanged, being above the lower limits of 20 for the keying delays
    // and 2 for IdleCountMax.
    if (k.Integer || k.Geometry) return "37";
    if (k.Choices) {
        // The first of its words that is not the default.
        const std::string choices = k.Choices;
        // Walks the words between the bars. For "AB|CD" with default AB, the first word ends at 2
        // and is passed over, at becomes 3, and CD is returned. After the last word at is one past
        // the size, which ends the loop.
        for (std::size_t at = 0; at <= choices.size();) {
            // The last word has no bar after it; min turns the npos that find returns into the end
            // of the text.
            const std::size_t bar = std::min(choices.find('|', at), choices.size());
            if (choices.substr(at, bar - at) != k.Default) return choices.substr(at, bar - at);
            at = bar + 1;
        }
    }
    // Section and key in the text make it different for each key, so a value that lands in another
    // key's place shows up in the comparison.
    return std::string("v ") + k.Section + "/" + k.Key;
}

// Each key of the table, alone in the file, loads and is saved back into its own section,
// while every other key is saved with its default: no key is read from or written to
// another key's place.
TEST_F(SettingsIoTest, EveryKeyLoadsFromItsSectionAndIsSavedBackThere)
{
    for (const SettingKey& k : SettingKeys()) {
        const std::string value = DistinctValue(k);
        WriteBytes(ini_, std::string("[") + k.Section + "]\r\n" + k.Key + "=" + value + "\r\n");
        TerminalSettings s = Load();
        ASSERT_TRUE(last_.Errors.empty()) << k.Key;
        // The transmit switch comes back in the load result and not in the record, so it is copied
        // over by hand before the save; otherwise the saved file would hold OFF.
        if (k.Switch == &TerminalSettings::TXEnabled) {
            EXPECT_TRUE(last_.TXEnabled);
            EXPECT_FALSE(s.TXEnabled) << "applied later, not loaded into the record";
            s.TXEnabled = last_.TXEnabled;
        }
        const std::string saved = dir_.File("saved.ini");
        // A save keeps what it does not write, so a file left from the previous key could still
        // hold that key's section or value.
        std::filesystem::remove(saved);
        ASSERT_TRUE(SaveSettingsFile(saved, s, last_.Geometry).Written);
        for (const SettingKey& other : SettingKeys()) {
            // Entries are told apart by address, as key names repeat: ECHO is in two sections.
            // DefaultText needs the loaded geometry because some defaults follow from it:
            // MainLeft=37 alone puts HereISLeft at 37 + 600 = 637.
            std::string expected = &other == &k ? value : DefaultText(other, last_.Geometry);
            if (expected.empty() && other.Rule == KeyRule::EmptyIsNotSaved) expected = "<missing>";
            // A section written only when in use stays out of a file that does not use it.
            if (other.Rule == KeyRule::SectionWhenUsed && std::string(other.Section) != k.Section)
                expected = "<missing>";
            EXPECT_EQ(GetStringFromIniFile(saved, other.Section, other.Key, "<missing>"), expected)
                << "file holding " << k.Section << "/" << k.Key << ": " << other.Section << "/" << other.Key;
        }
    }
}

// No file is written before the load, and its absence is not an error.
TEST_F(SettingsIoTest, NoFileGivesTheDefaults)
{
    const TerminalSettings s = Load();
    EXPECT_TRUE(last_.Errors.empty());
    EXPECT_FALSE(last_.TXEnabled);
    EXPECT_EQ(s.MyCall, "CALL NOT SET");
    EXPECT_EQ(s.IdleCountMax, 12);
    EXPECT_EQ(s.PTTOnDelay, 200);
    EXPECT_TRUE(s.ZCZC);
    EXPECT_FALSE(s.RTSPulledUp);
    EXPECT_EQ(s.ASCIIEOL, "\\r\\n");
    EXPECT_EQ(s.BaudotSync, "<");
    EXPECT_EQ(s.EchoColor, "Red");
    EXPECT_EQ(s.ECHO, "OFF");
    EXPECT_EQ(s.Ports[0], "/dev/ttyS0");
    EXPECT_EQ(s.Ports[7], "/dev/ttyUSB3");
    // The Here-Is bar stands against the main window's right edge, level with its top.
    EXPECT_EQ(last_.Geometry, (WindowGeometry{10, 10, 600, 460, 81, 10, 610}));
    // The bar's position is held twice, in the geometry and in the record, and both have to agree
    // after a load.
    EXPECT_EQ(s.HereISTop, 10);
    EXPECT_EQ(s.HereISLeft, 610);
}

// One key at a time, at the edges of its rule. A keying delay that is too low does not go to the
// nearest limit: 19 becomes 60, while 20 stays 20. IdleCountMax is raised to 2 from 0 or 1, and a
// CTSDelay outside its range becomes 0. Switch words are compared exactly, so ZCZC=on loads as
// false, whereas key names are not: com8 fills the eighth port.
TEST_F(SettingsIoTest, LoadRules)
{
    using Field = std::function<std::string(const TerminalSettings&)>;
    // These helpers turn a member pointer into a reader that gives text, so numbers, flags and
    // texts fit one table. The inner lambda copies f, since it outlives the helper's call.
    auto num = [](std::int32_t TerminalSettings::*f) -> Field {
        return [f](const TerminalSettings& s) { return std::to_string(s.*f); };
    };
    auto flag = [](bool TerminalSettings::*f) -> Field {
        return [f](const TerminalSettings& s) { return std::string(s.*f ? "true" : "false"); };
    };
    auto text = [](std::string TerminalSettings::*f) -> Field {
        return [f](const TerminalSettings& s) { return s.*f; };
    };
    const struct {
        const char* Section;
        const char* Key;
        // A std::string rather than a char pointer, because the MyCall row carries a zero byte
        // that has to reach the file; the load then stops at it and gives "AB".
        std::string Value;
        Field ReadField;
        const char* Expected;
    } cases[] = {
        {"TX Control", "PTTOnDelay", "5", num(&TerminalSettings::PTTOnDelay), "60"},
        {"TX Control", "PTTOnDelay", "19", num(&TerminalSettings::PTTOnDelay), "60"},
        {"TX Control", "PTTOnDelay", "20", num(&TerminalSettings::PTTOnDelay), "20"},
        {"TX Control", "PTTOnDelay", "10000", num(&TerminalSettings::PTTOnDelay), "10000"},  // the longest
        {"TX Control", "PTTOffDelay", "-1", num(&TerminalSettings::PTTOffDelay), "60"},
        {"TX Control", "PTTOffDelay", "350", num(&TerminalSettings::PTTOffDelay), "350"},
        {"TX Control", "IdleCountMax", "0", num(&TerminalSettings::IdleCountMax), "2"},
        {"TX Control", "IdleCountMax", "1", num(&TerminalSettings::IdleCountMax), "2"},
        {"TX Control", "IdleCountMax", "3", num(&TerminalSettings::IdleCountMax), "3"},
        {"TX Control", "ComPort", "3", num(&TerminalSettings::ComPort), "3"},
        // CTSDelay is waited with the transmitter keyed: out of 0..10000 it is a bad value.
        {"TX Control", "CTSDelay", "-40", num(&TerminalSettings::CTSDelay), "0"},
        {"TX Control", "CTSDelay", "10000", num(&TerminalSettings::CTSDelay), "10000"},
        {"TX Control", "CTSDelay", "2147483647", num(&TerminalSettings::CTSDelay), "0"},
        {"TX Control", "RTSPulledUp", "ENABLED", flag(&TerminalSettings::RTSPulledUp), "true"},
        {"TX Control", "RTSPulledUp", "enabled", flag(&TerminalSettings::RTSPulledUp), "false"},
        {"Settings", "ZCZC", "OFF", flag(&TerminalSettings::ZCZC), "false"},
        {"Settings", "ZCZC", "yes", flag(&TerminalSettings::ZCZC), "false"},
        {"Settings", "ZCZC", "on", flag(&TerminalSettings::ZCZC), "false"},
        {"Settings", "ASCIIEOL", "", text(&TerminalSettings::ASCIIEOL), "\\r\\n"},
        {"Settings", "ASCIIEOL", "\\n", text(&TerminalSettings::ASCIIEOL), "\\n"},
        {"Settings", "BaudotEOL", "", text(&TerminalSettings::BaudotEOL), "\\r\\n<"},
        {"Settings", "BaudotSync", "", text(&TerminalSettings::BaudotSync), ""},
        {"Settings", "CustomMacro", "", text(&TerminalSettings::CustomMacro), ""},
        {"Settings", "Code", "Baudot", text(&TerminalSettings::Code), "Baudot"},
        {"Settings", "Rate", "46", text(&TerminalSettings::Rate), "46"},
        {"TX Control", "ECHO", "ON", text(&TerminalSettings::ECHO), "ON"},
        {"Display", "ECHO", "Blue", text(&TerminalSettings::EchoColor), "Blue"},
        {"Display", "ECHO", "Blue", text(&TerminalSettings::ECHO), "OFF"},
        {"Settings", "MyCall", std::string("AB\0CD", 5), text(&TerminalSettings::MyCall), "AB"},
        {"Ports", "COM3", "loop", [](const TerminalSettings& s) { return s.Ports[2]; }, "loop"},
        {"Ports", "com8", "/dev/ttyACM0", [](const TerminalSettings& s) { return s.Ports[7]; }, "/dev/ttyACM0"},
    };
    for (const auto& c : cases) {
        WriteBytes(ini_, std::string("[") + c.Section + "]\r\n" + c.Key + "=" + c.Value + "\r\n");
        // PrintToString keeps a zero byte in the value visible in the failure message.
        EXPECT_EQ(c.ReadField(Load()), c.Expected) << c.Section << "/" << c.Key << "=" << ::testing::PrintToString(c.Value);
    }
}

// Of the 3000 characters the first 2047 are kept and the other 953 are dropped.
TEST_F(SettingsIoTest, ValueLongerThan2047CharactersLoadsCut)
{
    WriteBytes(ini_, "[Settings]\r\nQBF=" + std::string(3000, 'Q') + "\r\n");
    EXPECT_EQ(Load().QBF, std::string(2047, 'Q'));
}

// Every key of the table with a value no default has; one key may hold something else.
std::string FullFile(const SettingKey* replaced = nullptr, const std::string& replacement = {})
{
    std::string bytes;
    const char* section = "";
    for (const SettingKey& k : SettingKeys()) {
        // A header goes in whenever the section differs from that of the key before; the
        // assignment inside the expression remembers it for the next key.
        if (std::string(section) != k.Section) bytes += std::string("[") + (section = k.Section) + "]\r\n";
        // With no replacement asked for, replaced is null and matches no entry, so each key gets
        // its DistinctValue.
        bytes += std::string(k.Key) + "=" + (&k == replaced ? replacement : DistinctValue(k)) + "\r\n";
    }
    return bytes;
}

// A number key that holds no number is reported and takes its default; every other key
// loads as usual, so answering Yes at exit writes back what the file held.
TEST_F(SettingsIoTest, ABadNumberTakesItsDefaultAndASaveKeepsEverythingElse)
{
    for (const SettingKey& bad : SettingKeys()) {
        // Only these two kinds give the short message expected below; a bad [Log] port, for one,
        // is reported with its section and key.
        if (!bad.Integer && !bad.Geometry) continue;
        WriteBytes(ini_, FullFile(&bad, "abc"));
        TerminalSettings s = Load();
        EXPECT_EQ(last_.Errors, std::vector<std::string>{"'abc' is not a valid integer value"}) << bad.Key;
        // Without this copy the save would write OFF over the ON that the file held.
        s.TXEnabled = last_.TXEnabled;
        ASSERT_TRUE(SaveSettingsFile(ini_, s, last_.Geometry).Written);
        for (const SettingKey& k : SettingKeys()) {
            const std::string expected = &k == &bad ? DefaultText(k, last_.Geometry) : DistinctValue(k);
            EXPECT_EQ(Get(k.Section, k.Key), expected) << "bad " << bad.Key << ": " << k.Section << "/" << k.Key;
        }
    }
}

// The errors follow the order in which the loader reads the keys, not their order in the file:
// CTSDelay stands first in its section but is reported after ComPort and PTTOffDelay. A delay that
// is too low is corrected without a message, one that is too high is reported.
TEST_F(SettingsIoTest, EveryBadNumberIsReportedInReadingOrder)
{
    WriteBytes(ini_,
               "[Settings]\r\nMyCall=W1AW\r\nRate=300\r\n"
               "[TX Control]\r\nCTSDelay=later\r\nComPort=abc\r\nPTTOnDelay=5\r\nPTTOffDelay=600000\r\n"
               "[Persistant]\r\nMainLeft=20\r\nMainWidth=wide\r\nHereISTop= 7 \r\n"
               "[Display]\r\nReceive=Navy\r\n");
    const TerminalSettings s = Load();
    EXPECT_EQ(last_.Errors, (std::vector<std::string>{"'abc' is not a valid integer value",
                                                     "'600000' is not a valid delay (at most 10000 ms)",
                                                     "'later' is not a valid integer value",
                                                     "'wide' is not a valid integer value"}));
    EXPECT_EQ(s.ComPort, 0);
    EXPECT_EQ(s.CTSDelay, 0);
    EXPECT_EQ(s.PTTOnDelay, 60) << "the other numbers keep their load rules";
    EXPECT_EQ(s.PTTOffDelay, 200) << "a keying wait of ten minutes takes its default";
    EXPECT_EQ(s.MyCall, "W1AW");
    EXPECT_EQ(s.Rate, "300");
    EXPECT_EQ(s.Receive, "Navy");
    // The bad width counts as 600, so the bar stands at 20 + 600 = 620, and " 7 " is read as 7
    // despite its blanks.
    EXPECT_EQ(last_.Geometry, (WindowGeometry{10, 20, 600, 460, 81, 7, 620}));
}

// A missing Here-Is position is worked out from the window: left -20 and width 700 give 680, and
// its top is MainTop. A key that is present but empty is an error, a missing one is not. In the
// last row 2147483000 + 1000 does not fit 32 bits, so the result stops at 2147483647.
TEST(ReadWindowGeometry, EachKeyTakesItsDefaultAloneWhenItHoldsNoNumber)
{
    const struct {
        const char* File;
        WindowGeometry Expected;
        std::vector<std::string> Errors;
    } cases[] = {
        {"", {10, 10, 600, 460, 81, 10, 610}, {}},
        {"MainTop=50\r\nMainLeft=-20\r\nMainWidth=700\r\nMainHeight=500\r\nTransmitHeight=120",
         {50, -20, 700, 500, 120, 50, 680}, {}},
        {"MainTop=50\r\nMainLeft=20\r\nMainWidth=700\r\nHereISTop=1\r\nHereISLeft=2", {50, 20, 700, 460, 81, 1, 2}, {}},
        {"MainTop=x\r\nMainWidth=700\r\nTransmitHeight=200", {10, 10, 700, 460, 200, 10, 710},
         {"'x' is not a valid integer value"}},
        {"MainWidth=\r\nMainHeight=big\r\nTransmitHeight=150\r\nHereISLeft=3", {10, 10, 600, 460, 150, 10, 3},
         {"'' is not a valid integer value", "'big' is not a valid integer value"}},
        {"MainLeft=2147483000\r\nMainWidth=1000", {10, 2147483000, 1000, 460, 81, 10, 2147483647}, {}},
    };
    for (const auto& c : cases) {
        const GeometryLoad load = ReadWindowGeometry(IniDocument(std::string("[Persistant]\r\n") + c.File + "\r\n"));
        EXPECT_EQ(load.Geometry, c.Expected) << c.File;
        EXPECT_EQ(load.Errors, c.Errors) << c.File;
    }
}

// Section name followed by its keys, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> SectionsAndKeys(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::size_t start = 0;
    // Only lines ended by CR LF are seen; a last line without one is left out. The step of 2
    // passes over both characters.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        if (line.empty()) continue;
        // Both brackets are cut off, so "[Ports]" gives "Ports". A key line ahead of the first
        // header belongs to no section and is dropped.
        if (line.front() == '[')
            out.emplace_back(line.substr(1, line.size() - 2), std::vector<std::string>{});
        else if (!out.empty())
            out.back().second.push_back(line.substr(0, line.find('=')));
    }
    return out;
}

// The expected layout is built from the table with the same rules of omission as the save, then
// compared with the names found in a file that did not exist before.
TEST_F(SettingsIoTest, SavesEveryKeyInOrderInItsSection)
{
    ASSERT_TRUE(SaveSettingsFile(ini_, Load(), WindowGeometry{}).Failure.empty());
    // decltype only takes the function's return type; the call inside is not made.
    decltype(SectionsAndKeys("")) expected;
    for (const SettingKey& k : SettingKeys()) {
        // [Keying] stays out of a file that never named a keying output.
        if (k.Rule == KeyRule::EmptyIsNotSaved && DefaultText(k, WindowGeometry{}).empty()) continue;
        // Nor [Audio] while every value there is its default.
        if (k.Rule == KeyRule::SectionWhenUsed) continue;
        auto section = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == k.Section; });
        // insert can move the elements and leave the old iterator invalid, so its returned
        // iterator is the one used on the next line.
        if (section == expected.end()) section = expected.insert(expected.end(), {k.Section, {}});
        section->second.push_back(k.Key);
    }
    EXPECT_EQ(SectionsAndKeys(ReadBytes(ini_)), expected);
    // A new file holds the four sections of the terminal, then the port devices.
    std::vector<std::string> sections;
    for (const auto& e : expected) sections.push_back(e.first);
    EXPECT_EQ(sections, (std::vector<std::string>{"Settings", "TX Control", "Display", "Persistant", "Ports"}));
    EXPECT_EQ(Get("Settings", "MyCall"), "CALL NOT SET");
    // Index 3 is [Persistant], as the check of the section names above establishes.
    EXPECT_EQ(expected[3].second.size(), 7u) << "the seven geometry keys";
}

// BaudotSync is emptied in the record while the file holds "<<", and the save leaves the file's
// text alone: for this key an empty value means "do not write".
TEST_F(SettingsIoTest, SavesValuesInTheirWrittenForms)
{
    WriteBytes(ini_, "[Settings]\r\nBaudotSync=<<\r\n");
    TerminalSettings s = Load();
    s.TXEnabled = true;
    s.ZCZC = false;
    s.RTSPulledUp = true;
    s.ComPort = 2;
    s.ECHO = "ON";
    s.EchoColor = "Blue";
    s.BaudotSync = "";
    s.Ports[2] = "loop";
    // The order is top, left, width, height, transmit height, then the bar's top and left, so -8
    // is MainTop and 1930 is MainLeft. Negative positions have to survive the round trip.
    const WindowGeometry g{-8, 1930, 800, 600, 120, 15, -300};
    ASSERT_TRUE(SaveSettingsFile(ini_, s, g).Failure.empty());

    const struct { const char* Section; const char* Key; const char* Value; } cases[] = {
        {"TX Control", "TXEnabled", "ON"},     {"Settings", "ZCZC", "OFF"},
        {"TX Control", "RTSPulledUp", "ENABLED"}, {"TX Control", "ComPort", "2"},
        {"TX Control", "ECHO", "ON"},          {"Display", "ECHO", "Blue"},
        {"Settings", "BaudotSync", "<<"},      {"Settings", "ASCIIEOL", "\\r\\n"},
        {"Persistant", "MainTop", "-8"},       {"Persistant", "MainLeft", "1930"},
        {"Persistant", "MainWidth", "800"},    {"Persistant", "MainHeight", "600"},
        {"Persistant", "TransmitHeight", "120"}, {"Persistant", "HereISTop", "15"},
        {"Persistant", "HereISLeft", "-300"},  {"Ports", "COM3", "loop"},
        {"Ports", "COM5", "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;

    // The second save goes to the same file and has to replace the values of the first.
    // RTSPulledUp has its own pair of words, ENABLED and DISABLED.
    s.TXEnabled = false;
    s.ZCZC = true;
    s.RTSPulledUp = false;
    ASSERT_TRUE(SaveSettingsFile(ini_, s, g).Failure.empty());
    EXPECT_EQ(Get("TX Control", "TXEnabled"), "OFF");
    EXPECT_EQ(Get("Settings", "ZCZC"), "ON");
    EXPECT_EQ(Get("TX Control", "RTSPulledUp"), "DISABLED");
}

// What is saved is the value after the load rules, not the text that was read: PTTOnDelay=5 comes
// back as 60 and RTSPulledUp=enabled as DISABLED. Keys and sections outside the table, such as
// OperatorNote and [HERE-IS #1], are kept.
TEST_F(SettingsIoTest, LoadedValuesAreSavedAsLoadedAndOtherKeysStay)
{
    WriteBytes(ini_,
               "[HERE-IS #1]\r\nCaption=CQ\r\nFile=cq.txt\r\n"
               "[TX Control]\r\nPTTOnDelay=5\r\nPTTOffDelay=20\r\nIdleCountMax=0\r\nRTSPulledUp=enabled\r\n"
               "USOS=maybe\r\nOperatorNote=keep me\r\n"
               "[Settings]\r\nZCZC=yes\r\nBaudotSync=\r\nMyCall= W1AW \r\nQBF=\" padded \"\r\n");
    const TerminalSettings loaded = Load();
    // Copied because the second Load below overwrites last_, which is then compared with this
    // value.
    const WindowGeometry geometry = last_.Geometry;
    ASSERT_TRUE(SaveSettingsFile(ini_, loaded, geometry).Failure.empty());

    const struct { const char* Section; const char* Key; const char* Value; } cases[] = {
        {"TX Control", "PTTOnDelay", "60"}, {"TX Control", "PTTOffDelay", "20"},
        {"TX Control", "IdleCountMax", "2"}, {"TX Control", "RTSPulledUp", "DISABLED"},
        {"TX Control", "USOS", "maybe"},    {"TX Control", "OperatorNote", "keep me"},
        {"Settings", "ZCZC", "OFF"},        {"Settings", "BaudotSync", ""},
        {"HERE-IS #1", "Caption", "CQ"},    {"HERE-IS #1", "File", "cq.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;
    EXPECT_NE(ReadBytes(ini_).find("BaudotSync=\r\n"), std::string::npos) << "an empty idle text is not rewritten";
    EXPECT_TRUE(Load() == loaded) << "what was saved loads back the same";
    EXPECT_EQ(last_.Geometry, geometry);
}

// The same rule in a file without the key: the empty text adds no line at all.
TEST_F(SettingsIoTest, EmptyIdleTextIsNotWrittenToANewFile)
{
    TerminalSettings s = Load();
    s.BaudotSync = "";
    ASSERT_TRUE(SaveSettingsFile(ini_, s, WindowGeometry{}).Failure.empty());
    EXPECT_EQ(Get("Settings", "BaudotSync"), "<missing>");
}

// A line break cannot be held in a one-line value, so MyCall keeps its old text in the file. The
// save still stores Rate, but reports a failure.
TEST_F(SettingsIoTest, AValueThatCannotBeStoredSkipsOnlyItsKey)
{
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    s.MyCall = "TWO\r\nLINES";
    s.Rate = "50";
    EXPECT_FALSE(SaveSettingsFile(ini_, s, WindowGeometry{}).Failure.empty());
    EXPECT_EQ(Get("Settings", "MyCall"), "W1AW");
    EXPECT_EQ(Get("Settings", "Rate"), "50");
}

// A plain file stands where the path needs a folder, so the save fails whatever rights the user
// has.
TEST_F(SettingsIoTest, ASaveThatFailsSaysSoNamingTheFile)
{
    WriteBytes(ini_, "not a folder");
    const std::string inside = dir_.File("zorvek.ini/zorvek.ini");
    const SettingsSave save = SaveSettingsFile(inside, Load(), WindowGeometry{});
    EXPECT_FALSE(save.Written);
    EXPECT_NE(save.Failure.find(inside), std::string::npos) << save.Failure;
    EXPECT_FALSE(SaveSettingsFile(inside, Load(), WindowGeometry{}).Failure.empty());
    EXPECT_EQ(ReadBytes(ini_), "not a folder");

    TerminalSettings s = Load();
    s.MyCall = "TWO\r\nLINES";
    // The assignment moves the fixture to a new file within the call. Written and Failure answer
    // different questions: here the file is written and Failure still names the skipped key, so a
    // caller has to look at both.
    const SettingsSave skipped = SaveSettingsFile(ini_ = dir_.File("other.ini"), s, WindowGeometry{});
    EXPECT_TRUE(skipped.Written);
    EXPECT_EQ(skipped.SkippedKeys, std::vector<std::string>{"MyCall"});
    EXPECT_NE(skipped.Failure.find("MyCall"), std::string::npos) << skipped.Failure;
}

// Skipped where file permissions do not hold, since the refusals below depend on them.
TEST_F(SettingsIoTest, AReadOnlyFolderStillSavesAndAReadOnlyFileIsReported)
{
    testkit::FilePermissionsHold permissions(dir_.path());
    if (!permissions.Hold()) GTEST_SKIP() << permissions.WhyNot();
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    // The file has to exist before this line, as nothing can be created in the folder afterwards.
    // A save that needs a new file beside the old one cannot work here, yet writing to the
    // existing file is still allowed.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    TerminalSettings s = Load();
    s.Rate = "50";
    const SettingsSave save = SaveSettingsFile(ini_, s, WindowGeometry{});
    EXPECT_TRUE(save.Written);
    EXPECT_EQ(save.Failure, "");
    EXPECT_EQ(Get("Settings", "Rate"), "50");

    std::filesystem::permissions(ini_, std::filesystem::perms::owner_read);
    s.Rate = "75";
    const SettingsSave refused = SaveSettingsFile(ini_, s, WindowGeometry{});
    EXPECT_FALSE(refused.Written);
    EXPECT_NE(refused.Failure.find(ini_), std::string::npos) << refused.Failure;
    EXPECT_EQ(Get("Settings", "Rate"), "50");

    // The file can now be written but not read. The save has to refuse, because it could not keep
    // the keys it does not know.
    std::filesystem::permissions(ini_, std::filesystem::perms::owner_write);
    const SettingsSave unreadable = SaveSettingsFile(ini_, s, WindowGeometry{});
    EXPECT_FALSE(unreadable.Written);
    EXPECT_NE(unreadable.Failure.find(ini_), std::string::npos) << unreadable.Failure;
}

// COM1 to COM4 map to ttyS with the number less 1, COM5 to COM8 to ttyUSB with the number less 5,
// so 5 gives /dev/ttyUSB0. Outside 1 to 8 the result is empty.
TEST(DefaultPortDevice, MapsComPortsToLinuxDevices)
{
    const char* expected[] = {"", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                              "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3", ""};
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(DefaultPortDevice(n), expected[n]) << n;
}

} // namespace
} // namespace zorvek
