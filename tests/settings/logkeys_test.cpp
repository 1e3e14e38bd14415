// Section "Log": read with the other settings, a port out of range reported by name with its
// default taken, and a file without the section saved without it.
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

// The members are declared in a needed order: they are initialised from top to bottom, and ini_
// asks dir_ for its path.
class LogKeys : public ::testing::Test {
protected:
    // Each call starts from a new SettingsBeforeLoading record, so nothing carries over from the
    // row before; errors and geometry stay in last_ until the next call overwrites them.
    TerminalSettings Load()
    {
        TerminalSettings s = SettingsBeforeLoading();
        last_ = LoadSettingsFile(ini_, s);
        return s;
    }

    testkit::TempDir dir_;
    std::string ini_ = dir_.File("zorvek.ini");
    SettingsLoad last_;
};

// Gives the default record with one change applied. The parameter is a plain function pointer, so
// a lambda passed here must capture nothing.
LogSettings LogWith(void (*change)(LogSettings&))
{
    LogSettings l;
    change(l);
    return l;
}

// Both ends of the range are tried: 65535 is taken, while 0 and 65536 each give one error and port
// 2333. UDP=yes leaves Udp at its default and is not reported.
TEST_F(LogKeys, ReadsEachKeyAndReportsAPortOutOfRangeWithItsDefaultTaken)
{
    const struct {
        const char* Lines;  // the [Log] section's lines
        LogSettings Expected;
        std::vector<std::string> Errors;
    } cases[] = {
        {"", LogSettings{}, {}},
        {"File=/srv/log/k9xyz.adi\r\nUDP=ON\r\nUDPHost=192.168.1.20\r\nUDPPort=12060\r\n",
         LogWith([](LogSettings& l) {
             l.File = "/srv/log/k9xyz.adi";
             l.Udp = true;
             l.UdpHost = "192.168.1.20";
             l.UdpPort = 12060;
         }),
         {}},
        {"UDP=yes\r\nUDPPort=65535\r\n", LogWith([](LogSettings& l) { l.UdpPort = 65535; }), {}},
        {"UDPPort=0\r\n", LogSettings{}, {"[Log] UDPPort: '0' is not a whole number from 1 to 65535; the default 2333 is used"}},
        {"UDPPort=65536\r\n", LogSettings{},
         {"[Log] UDPPort: '65536' is not a whole number from 1 to 65535; the default 2333 is used"}},
        {"UDPPort=http\r\n", LogSettings{},
         {"[Log] UDPPort: 'http' is not a whole number from 1 to 65535; the default 2333 is used"}},
    };
    for (const auto& c : cases) {
        WriteBytes(ini_, std::string("[Settings]\r\nMyCall=W1AW\r\n[Log]\r\n") + c.Lines);
        const TerminalSettings s = Load();
        EXPECT_EQ(s.Log, c.Expected) << c.Lines;
        EXPECT_EQ(last_.Errors, c.Errors) << c.Lines;
        EXPECT_EQ(s.MyCall, "W1AW") << c.Lines;
    }
}

TEST_F(LogKeys, ASectionIsWrittenOnlyOnceUsedAndLoadsBackTheSame)
{
    WriteBytes(ini_, "[Settings]\r\nMyCall=W1AW\r\n");
    TerminalSettings s = Load();
    ASSERT_TRUE(SaveSettingsFile(ini_, s, last_.Geometry).Failure.empty());
    EXPECT_EQ(ReadBytes(ini_).find("[Log]"), std::string::npos) << "UDP off, log beside the settings: nothing to write";

    // One value in use brings in the whole section: UDPHost was not touched, yet it is written
    // with its default 127.0.0.1.
    s.Log.Udp = true;
    s.Log.UdpPort = 52001;
    ASSERT_TRUE(SaveSettingsFile(ini_, s, last_.Geometry).Failure.empty());
    EXPECT_EQ(GetStringFromIniFile(ini_, "Log", "UDP", "<missing>"), "ON");
    EXPECT_EQ(GetStringFromIniFile(ini_, "Log", "UDPHost", "<missing>"), "127.0.0.1");
    EXPECT_EQ(Load().Log, s.Log);
}

} // namespace
} // namespace zorvek
