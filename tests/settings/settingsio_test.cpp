#include "settings/settingsio.h"

#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "settings/convert.h"
#include "settings/inifile.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

using testkit::ReadBytes;
using testkit::TempDir;
using testkit::WriteBytes;

class SettingsIoTest : public ::testing::Test {
protected:
    TerminalSettings Load()
    {
        TerminalSettings s = SettingsBeforeLoading();
        ReadSettingsFields(ini, s);
        return s;
    }
    std::string Get(const char* section, const char* key)
    {
        return GetStringFromIniFile(ini, section, key, "<missing>");
    }

    TempDir dir;
    std::string ini = dir.File("zorvek.ini");
};

TEST_F(SettingsIoTest, NoFileGivesEveryDefault)
{
    TerminalSettings expected = SettingsBeforeLoading();
    expected.MyCall = "CALL NOT SET";
    expected.ComPort = 0;
    expected.IdleCountMax = 12;
    expected.ASCIIDataBits = "8";
    expected.ASCIIParity = "NONE";
    expected.ASCIIStopBits = "1";
    expected.PTTOffDelay = 200;
    expected.PTTOnDelay = 200;
    expected.CTSDelay = 0;
    expected.RTSPulledUp = false;
    expected.Code = "BAUDOT";
    expected.TXMode = "CONT";
    expected.Rate = "45";
    expected.PrintShift = "OFF";
    expected.ASCIIEOL = "\\r\\n";
    expected.BaudotEOL = "\\r\\n<";
    expected.BaudotSync = "<";
    expected.QBF = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789";
    expected.DateFormat = "dddd, mmmm d, yyyy";
    expected.ZCZC = true;
    expected.CustomMacro = "\\r\\r\\r\\r\\r\\r\\r\\nNNNN";
    expected.Mode = "CHAR";
    expected.USOS = "OFF";
    expected.SYNC = "OFF";
    expected.ECHO = "OFF";
    expected.CTS = "ACTIVE";
    expected.EchoColor = "Red";
    expected.ReceiveText = "Black";
    expected.Receive = "White";
    expected.TransmitText = "Black";
    expected.Transmit = "White";
    expected.TransmitHighLight = "Red";
    expected.TransmitFont = "Arial";
    expected.ReceiveFont = "Arial";
    expected.TransmitFontSize = "10";
    expected.ReceiveFontSize = "10";
    expected.ToolbarDimension = "1X10";
    expected.MainToolbar = "ON";
    expected.HereISToolbar = "ON";
    expected.StatusBar = "ON";
    expected.Ports = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                      "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3"};
    EXPECT_TRUE(Load() == expected);
    EXPECT_FALSE(ReadTXEnabled(ini));
    EXPECT_EQ(ReadIniInteger(ini, kSectionPersistant, "MainWidth", 600), 600);
}

TEST_F(SettingsIoTest, LoadRules)
{
    using Field = std::function<std::string(const TerminalSettings&)>;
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
        const char* section;
        const char* key;
        const char* value;
        Field field;
        const char* expected;
    } cases[] = {
        {"TX Control", "PTTOnDelay", "5", num(&TerminalSettings::PTTOnDelay), "60"},
        {"TX Control", "PTTOnDelay", "19", num(&TerminalSettings::PTTOnDelay), "60"},
        {"TX Control", "PTTOnDelay", "20", num(&TerminalSettings::PTTOnDelay), "20"},
        {"TX Control", "PTTOffDelay", "-1", num(&TerminalSettings::PTTOffDelay), "60"},
        {"TX Control", "PTTOffDelay", "350", num(&TerminalSettings::PTTOffDelay), "350"},
        {"TX Control", "IdleCountMax", "0", num(&TerminalSettings::IdleCountMax), "2"},
        {"TX Control", "IdleCountMax", "1", num(&TerminalSettings::IdleCountMax), "2"},
        {"TX Control", "IdleCountMax", "3", num(&TerminalSettings::IdleCountMax), "3"},
        {"TX Control", "ComPort", "3", num(&TerminalSettings::ComPort), "3"},
        {"TX Control", "CTSDelay", "-40", num(&TerminalSettings::CTSDelay), "-40"},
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
        {"Ports", "COM3", "loop", [](const TerminalSettings& s) { return s.Ports[2]; }, "loop"},
        {"Ports", "com8", "/dev/ttyACM0", [](const TerminalSettings& s) { return s.Ports[7]; }, "/dev/ttyACM0"},
    };
    for (const auto& c : cases) {
        WriteBytes(ini, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        EXPECT_EQ(c.field(Load()), c.expected) << c.section << "/" << c.key << "=" << c.value;
    }
}

TEST_F(SettingsIoTest, ValueLongerThan2047CharactersLoadsCut)
{
    WriteBytes(ini, "[Settings]\r\nQBF=" + std::string(3000, 'Q') + "\r\n");
    EXPECT_EQ(Load().QBF, std::string(2047, 'Q'));
}

TEST_F(SettingsIoTest, ConversionErrorStopsLoadingWhereItOccurs)
{
    WriteBytes(ini,
               "[Settings]\r\nMyCall=W1AW\r\nCode=ASCII\r\n"
               "[TX Control]\r\nComPort=abc\r\nIdleCountMax=5\r\n"
               "[Ports]\r\nCOM1=loop\r\n");
    TerminalSettings s = SettingsBeforeLoading();
    try {
        ReadSettingsFields(ini, s);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(s.MyCall, "W1AW");
    EXPECT_EQ(s.Ports[0], "loop");
    EXPECT_EQ(s.Ports[1], "/dev/ttyS1");
    const TerminalSettings before = SettingsBeforeLoading();
    EXPECT_EQ(s.ComPort, before.ComPort);
    EXPECT_EQ(s.IdleCountMax, before.IdleCountMax);
    EXPECT_EQ(s.Code, before.Code);
    EXPECT_EQ(s.PTTOnDelay, 200);
    EXPECT_EQ(s.BaudotSync, "<");
}

TEST_F(SettingsIoTest, SeparateReadsOfIntegersAndTXEnabled)
{
    WriteBytes(ini,
               "[TX Control]\r\nTXEnabled=on\r\n"
               "[Persistant]\r\nMainTop=-8\r\nMainLeft=wide\r\n");
    EXPECT_FALSE(ReadTXEnabled(ini)) << "only ON in upper case";
    EXPECT_EQ(ReadIniInteger(ini, "Persistant", "MainTop", 10), -8);
    EXPECT_EQ(ReadIniInteger(ini, "Persistant", "HereISTop", 77), 77);
    EXPECT_THROW(
        {
            try {
                ReadIniInteger(ini, "Persistant", "MainLeft", 10);
            } catch (const EConvertError& e) {
                EXPECT_STREQ(e.what(), "'wide' is not a valid integer value");
                throw;
            }
        },
        EConvertError);

    WriteBytes(ini, "[TX Control]\r\nTXEnabled=ON\r\n");
    EXPECT_TRUE(ReadTXEnabled(ini));
}

// Section name followed by its keys, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> SectionsAndKeys(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = bytes.substr(start, end - start);
        if (line.empty()) continue;
        if (line.front() == '[')
            out.emplace_back(line.substr(1, line.size() - 2), std::vector<std::string>{});
        else if (!out.empty())
            out.back().second.push_back(line.substr(0, line.find('=')));
    }
    return out;
}

TEST_F(SettingsIoTest, SavesEveryKeyInOrderInItsSection)
{
    ASSERT_TRUE(WriteSettings(ini, Load(), WindowGeometry{}));
    const decltype(SectionsAndKeys("")) expected = {
        {"Settings",
         {"MyCall", "ASCIIDataBits", "ASCIIParity", "ASCIIStopBits", "Code", "Rate", "PrintShift", "ASCIIEOL",
          "BaudotEOL", "BaudotSync", "QBF", "DateFormat", "ZCZC", "CustomMacro"}},
        {"TX Control",
         {"ComPort", "IdleCountMax", "TXEnabled", "PTTOffDelay", "PTTOnDelay", "CTSDelay", "RTSPulledUp", "TXMode",
          "Mode", "USOS", "SYNC", "ECHO", "CTS"}},
        {"Display",
         {"ECHO", "ReceiveText", "Receive", "TransmitText", "Transmit", "TransmitHighLight", "TransmitFont",
          "ReceiveFont", "TransmitFontSize", "ReceiveFontSize", "ToolbarDimension", "MainToolbar", "HereISToolbar",
          "StatusBar"}},
        {"Persistant",
         {"MainTop", "MainLeft", "MainWidth", "MainHeight", "TransmitHeight", "HereISTop", "HereISLeft"}},
        {"Ports", {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}},
    };
    EXPECT_EQ(SectionsAndKeys(ReadBytes(ini)), expected);
}

TEST_F(SettingsIoTest, SavesValuesInTheirWrittenForms)
{
    WriteBytes(ini, "[Settings]\r\nBaudotSync=<<\r\n");
    TerminalSettings s = Load();
    s.TXEnabled = true;
    s.ZCZC = false;
    s.RTSPulledUp = true;
    s.ComPort = 2;
    s.ECHO = "ON";
    s.EchoColor = "Blue";
    s.BaudotSync = "";
    s.Ports[2] = "loop";
    const WindowGeometry g{-8, 1930, 800, 600, 120, 15, -300};
    ASSERT_TRUE(WriteSettings(ini, s, g));

    const struct { const char* section; const char* key; const char* value; } cases[] = {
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
    for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << "/" << c.key;

    s.TXEnabled = false;
    s.ZCZC = true;
    s.RTSPulledUp = false;
    ASSERT_TRUE(WriteSettings(ini, s, g));
    EXPECT_EQ(Get("TX Control", "TXEnabled"), "OFF");
    EXPECT_EQ(Get("Settings", "ZCZC"), "ON");
    EXPECT_EQ(Get("TX Control", "RTSPulledUp"), "DISABLED");
}

TEST_F(SettingsIoTest, LoadedValuesAreSavedAsLoadedAndOtherKeysStay)
{
    WriteBytes(ini,
               "[HERE-IS #1]\r\nCaption=CQ\r\nFile=cq.txt\r\n"
               "[TX Control]\r\nPTTOnDelay=5\r\nPTTOffDelay=20\r\nIdleCountMax=0\r\nRTSPulledUp=enabled\r\n"
               "USOS=maybe\r\nOperatorNote=keep me\r\n"
               "[Settings]\r\nZCZC=yes\r\nBaudotSync=\r\nMyCall= W1AW \r\nQBF=\" padded \"\r\n");
    const TerminalSettings loaded = Load();
    ASSERT_TRUE(WriteSettings(ini, loaded, WindowGeometry{}));

    const struct { const char* section; const char* key; const char* value; } cases[] = {
        {"TX Control", "PTTOnDelay", "60"}, {"TX Control", "PTTOffDelay", "20"},
        {"TX Control", "IdleCountMax", "2"}, {"TX Control", "RTSPulledUp", "DISABLED"},
        {"TX Control", "USOS", "maybe"},    {"TX Control", "OperatorNote", "keep me"},
        {"Settings", "ZCZC", "OFF"},        {"Settings", "BaudotSync", ""},
        {"HERE-IS #1", "Caption", "CQ"},    {"HERE-IS #1", "File", "cq.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_NE(ReadBytes(ini).find("BaudotSync=\r\n"), std::string::npos) << "an empty idle text is not rewritten";
    EXPECT_TRUE(Load() == loaded) << "what was saved loads back the same";
}

TEST_F(SettingsIoTest, EmptyIdleTextIsNotWrittenToANewFile)
{
    TerminalSettings s = Load();
    s.BaudotSync = "";
    ASSERT_TRUE(WriteSettings(ini, s, WindowGeometry{}));
    EXPECT_EQ(Get("Settings", "BaudotSync"), "<missing>");
}

TEST_F(SettingsIoTest, AValueThatCannotBeStoredSkipsOnlyItsKey)
{
    WriteBytes(ini, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    s.MyCall = "TWO\r\nLINES";
    s.Rate = "50";
    EXPECT_FALSE(WriteSettings(ini, s, WindowGeometry{}));
    EXPECT_EQ(Get("Settings", "MyCall"), "W1AW");
    EXPECT_EQ(Get("Settings", "Rate"), "50");
}

TEST_F(SettingsIoTest, SaveThatCannotWriteReportsFalse)
{
    WriteBytes(ini, "not a folder");
    EXPECT_FALSE(WriteSettings(dir.File("zorvek.ini/zorvek.ini"), Load(), WindowGeometry{}));
    EXPECT_EQ(ReadBytes(ini), "not a folder");
}

TEST(DefaultPortDevice, MapsComPortsToLinuxDevices)
{
    const char* expected[] = {"", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                              "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3", ""};
    for (int n = 0; n <= 9; ++n) EXPECT_EQ(DefaultPortDevice(n), expected[n]) << n;
}

} // namespace
} // namespace zorvek
