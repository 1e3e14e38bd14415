// The [Keying] value and the keying outputs on the port's own lines.

#include <gtest/gtest.h>

#include "link/commport.h"
#include "support/scripteddriver.h"
#include "transmit/keyingconfig.h"
#include "transmit/lineptt.h"
#include "transmit/pttfactory.h"

namespace zorvek {
namespace {

using testkit::ScriptedDriver;

// Exercises push-to-talk keying in two stages: text is parsed into a PttSetting and written back,
// and outputs built on an open port drive its RTS and DTR lines. The setting tests work on text
// alone. The line tests share a fixture that opens a TCommPort over a ScriptedDriver; they key
// through the port and read the resulting levels from the driver.
TEST(PttSetting, EachValueReadsAsItsOutputAndIsWrittenBackTheSame)
{
    const std::pair<const char*, PttSetting> cases[] = {
        {"RTS", {PttKind::Rts, {}, {}}},
        {"DTR", {PttKind::Dtr, {}, {}}},
        {"RTS-INVERTED", {PttKind::RtsInverted, {}, {}}},
        {"rigctld://localhost:4532", {PttKind::Rigctld, {"localhost", "4532"}, {}}},
        {"rigctld://192.168.1.20:4532", {PttKind::Rigctld, {"192.168.1.20", "4532"}, {}}},
        {"rigctld://[::1]:4532", {PttKind::Rigctld, {"::1", "4532"}, {}}},
        {"NONE", {PttKind::None, {}, {}}},
        {"RTS:/dev/ttyUSB1", {PttKind::DeviceRts, {}, "/dev/ttyUSB1"}},
        {"DTR:/dev/ttyUSB1", {PttKind::DeviceDtr, {}, "/dev/ttyUSB1"}},
        {"RTS:/dev/serial/by-id/usb-Silicon_Labs_CP2102_0001-if00-port0",
         {PttKind::DeviceRts, {}, "/dev/serial/by-id/usb-Silicon_Labs_CP2102_0001-if00-port0"}},
        {"DTR:/dev/pts/7", {PttKind::DeviceDtr, {}, "/dev/pts/7"}},
    };
    for (const auto& [text, setting] : cases) {
        const auto parsed = ParsePttSetting(text);
        // Must stop the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, setting) << text;
        EXPECT_EQ(PttSettingText(setting), text);
    }
    EXPECT_EQ(ParsePttSetting(""), PttSetting{}) << "no key: RTS, as files without the section";
}

TEST(PttSetting, OtherTextsAreNotTaken)
{
    // Mostly near misses of accepted texts: wrong case, stray blanks, ports 0 and 99999 outside 1
    // to 65535, and device paths that lack /dev/ or name nothing after it. The inverted form takes
    // no device path.
    for (const char* text : {"rts", "Dtr", "RTS ", "CAT", "rigctld://", "rigctld://host", "rigctld://host:0",
                             "rigctld://host:99999", "RIGCTLD://host:4532", "rfc2217://host:4532", "none", "NONE ",
                             "VOX", "RTS:", "DTR:", "RTS:ttyUSB1", "rts:/dev/ttyUSB1", "RTS-INVERTED:/dev/ttyUSB1",
                             "CTS:/dev/ttyUSB1", "RTS: /dev/ttyUSB1", "RTS:/dev/ttyUSB1 ", "RTS:/dev/tty USB1",
                             "RTS:/", "DTR:/dev/", "RTS:/dev/ttyUSB1\t", "RTS/dev/ttyUSB1"})
        EXPECT_FALSE(ParsePttSetting(text)) << text;
}

class LinePttTest : public ::testing::Test {
protected:
    LinePttTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        // Take the raw pointer before the move empties the unique_ptr. It does not own the driver,
        // so use it only while port_ is alive.
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{});
        port_->SetHandshaking(Handshaking::None);
        port_->OpenPort();
    }
    // Any control value other than Enable reads as false.
    bool Rts() const { return driver_->Current().RtsControl == LineControl::Enable; }
    bool Dtr() const { return driver_->Current().DtrControl == LineControl::Enable; }

    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
};

TEST_F(LinePttTest, EachLineKeysAtItsLevel)
{
    struct Case {
        PttKind Kind;
        bool RtsKeyed, DtrKeyed, RtsReleased, DtrReleased;
    };
    const Case cases[] = {
        {PttKind::Rts, true, false, false, false},
        {PttKind::Dtr, false, true, false, false},
        {PttKind::RtsInverted, false, false, true, false},
    };
    // All rows share one port, so each starts from the levels the last one left. RtsInverted works
    // backwards: keying drops RTS and releasing raises it.
    for (const Case& c : cases) {
        auto ptt = MakePttOutput({c.Kind, {}, {}}, *port_, {});
        ptt->SetKeyed(true);
        EXPECT_EQ(Rts(), c.RtsKeyed) << static_cast<int>(c.Kind);
        EXPECT_EQ(Dtr(), c.DtrKeyed) << static_cast<int>(c.Kind);
        ptt->SetKeyed(false);
        EXPECT_EQ(Rts(), c.RtsReleased) << static_cast<int>(c.Kind);
        EXPECT_EQ(Dtr(), c.DtrReleased) << static_cast<int>(c.Kind);
    }
}

TEST_F(LinePttTest, ARefusedLineRaisesItsCodeAndStaysAsItWas)
{
    // The predicate accepts any settings, so every change is refused. It is installed after the
    // fixture has opened the port.
    driver_->Refuse([](const LineSettings&) { return true; });
    const std::pair<PttLine, std::uint8_t> cases[] = {
        {PttLine::Rts, ceRTSControl}, {PttLine::Dtr, ceDTRControl}, {PttLine::RtsInverted, ceRTSControl}};
    for (const auto& [line, code] : cases) {
        LinePtt ptt(*port_, line);
        try {
            ptt.SetKeyed(true);
            // Reached only when nothing was thrown; without it, a silent success would pass.
            ADD_FAILURE() << "keyed on a refusing port";
        } catch (const ECommError& e) {
            // RtsInverted expects the RTS code, as it drives the same line.
            EXPECT_EQ(e.ErrorCode, code);
        }
        EXPECT_FALSE(Rts());
        EXPECT_FALSE(Dtr());
    }
}

} // namespace
} // namespace zorvek
