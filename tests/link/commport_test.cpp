#include "link/commport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "support/manualmainthread.h"
#include "support/notificationlog.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::ManualMainThread;
using testkit::NotificationLog;
using testkit::ScriptedDriver;

class CommPortTest : public ::testing::Test {
protected:
    CommPortTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver = scripted.get();
        port = std::make_unique<TCommPort>(
            std::move(scripted),
            CommPortEvents{received.Callback(), mainThread.Poster(),
                           [this](const std::string& text) { messages.push_back(text); }});
    }

    // Runs `op` and returns the code of the ECommError it raised, or -1.
    static int CodeOf(const std::function<void()>& op)
    {
        try {
            op();
        } catch (const ECommError& e) {
            return e.ErrorCode;
        }
        return -1;
    }

    ManualMainThread mainThread;
    NotificationLog received;
    std::vector<std::string> messages;
    ScriptedDriver* driver = nullptr;
    std::unique_ptr<TCommPort> port;
};

TEST_F(CommPortTest, StartsClosedAsCom1WithTheConstructionDefaults)
{
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->DeviceName(), "COM1");
    const LineSettings& s = port->Settings();
    EXPECT_EQ(s.BaudRate, 9600u);
    EXPECT_EQ(s.ByteSize, 8);
    EXPECT_EQ(s.Parity, LineParity::None);
    EXPECT_EQ(s.StopBits, LineStopBits::One);
    EXPECT_TRUE(s.OutxCtsFlow);
    EXPECT_EQ(s.DtrControl, LineControl::Handshake);
    EXPECT_EQ(s.RtsControl, LineControl::Handshake);
    EXPECT_FALSE(s.DsrSensitivity || s.OutX || s.InX);
}

TEST_F(CommPortTest, DeviceOperationsRaiseNotOpenOnAClosedPort)
{
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"WriteText", [&] { port->WriteText("A"); }},
        {"WriteByte", [&] { port->WriteByte('A'); }},
        {"ReceivedCount", [&] { port->ReceivedCount(); }},
        {"TakeReceived", [&] { port->TakeReceived(); }},
        {"PendingWriteCount", [&] { port->PendingWriteCount(); }},
        {"IsCTSOn", [&] { port->IsCTSOn(); }},
        {"PurgePort", [&] { port->PurgePort(); }},
    };
    for (const auto& [name, op] : operations) EXPECT_EQ(CodeOf(op), ceNotOpen) << name;
    EXPECT_TRUE(driver->Calls().empty()) << "a closed port must not reach the driver";
}

TEST_F(CommPortTest, PortNumberChangesOnlyWhileClosed)
{
    port->SetPortNumber(3);
    EXPECT_EQ(port->DeviceName(), "COM3");
    port->OpenPort();
    EXPECT_EQ(CodeOf([&] { port->SetPortNumber(5); }), ceAlreadyOpen);
    EXPECT_EQ(port->DeviceName(), "COM3");
    EXPECT_EQ(driver->Calls().front(), "Open COM3");
}

TEST_F(CommPortTest, OpeningProgramsTheStoredSettingsBuffersTimeoutsAndEventMask)
{
    port->SetBaudRate(45);
    port->SetByteSize(5);
    port->SetStopBits(LineStopBits::OneAndHalf);
    port->SetHandshaking(Handshaking::None);
    EXPECT_TRUE(driver->Calls().empty()) << "settings of a closed port are only stored";

    port->OpenPort();
    EXPECT_TRUE(port->IsOpen());
    const std::vector<std::string> expected = {"Open COM1",    "GetSettings",     "SetSettings",
                                               "SetBuffers 2048 2048", "SetTimeouts", "SetEventMask 1"};
    EXPECT_EQ(driver->Calls(), expected);
    const LineSettings sent = driver->Current();
    EXPECT_EQ(sent, port->Settings());
    EXPECT_EQ(sent.BaudRate, 45u);
    EXPECT_EQ(sent.ByteSize, 5);
    EXPECT_EQ(sent.StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(sent.RtsControl, LineControl::Disable);
    EXPECT_FALSE(sent.ErrorChar || sent.AbortOnError);

    driver->ClearCalls();
    port->OpenPort();
    EXPECT_TRUE(driver->Calls().empty()) << "opening an open port changes nothing";
}

TEST_F(CommPortTest, EachOpeningFailureRaisesItsCodeAndLeavesThePortClosed)
{
    const struct {
        const char* what;
        std::function<void(ScriptedDriver&)> script;
        int code;
    } cases[] = {
        {"device missing", [](ScriptedDriver& d) { d.FailOpen(ENOENT); }, ceCannotOpen},
        {"state unreadable", [](ScriptedDriver& d) { d.FailGetSettings(EIO); }, ceGetState},
        {"settings refused", [](ScriptedDriver& d) { d.Refuse([](const LineSettings&) { return true; }); }, ceBaudotMode},
        // Not a refusal of the framing (a server flooding the line, a network gone): the
        // code must not blame the mode, or the terminal falls back to ASCII for nothing.
        {"settings unanswered", [](ScriptedDriver& d) { d.FailSettings(ETIMEDOUT); }, ceSetState},
        {"line lost while setting", [](ScriptedDriver& d) { d.FailSettings(EIO); }, ceSetState},
        {"buffers refused", [](ScriptedDriver& d) { d.FailBuffers(ENOMEM); }, ceSetState},
        {"time-outs refused", [](ScriptedDriver& d) { d.FailTimeouts(EINVAL); }, ceTimeouts},
    };
    for (const auto& c : cases) {
        auto scripted = std::make_unique<ScriptedDriver>();
        ScriptedDriver& d = *scripted;
        c.script(d);
        TCommPort p(std::move(scripted), {});
        p.SetBaudRate(50);
        const LineSettings before = p.Settings();
        try {
            p.OpenPort();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const ECommError& e) {
            EXPECT_EQ(e.ErrorCode, c.code) << c.what;
            EXPECT_NE(e.SystemError, 0u) << c.what;
            EXPECT_EQ(e.what(), CommErrorMessage(c.code)) << c.what;
        }
        EXPECT_FALSE(p.IsOpen()) << c.what;
        EXPECT_FALSE(d.IsOpen()) << c.what << ": the device was left open";
        EXPECT_EQ(p.Settings(), before) << c.what;
        EXPECT_EQ(CodeOf([&] { p.ReceivedCount(); }), ceNotOpen) << c.what;
    }
}

struct SetterCase {
    const char* name;
    int code;
    std::function<void(TCommPort&)> set;
    std::function<bool(const LineSettings&)> changed;
};

const SetterCase kSetters[] = {
    {"SetBaudRate", ceBaudRate, [](TCommPort& p) { p.SetBaudRate(45); },
     [](const LineSettings& s) { return s.BaudRate == 45; }},
    {"SetByteSize", ceByteSize, [](TCommPort& p) { p.SetByteSize(5); },
     [](const LineSettings& s) { return s.ByteSize == 5; }},
    {"SetParity", ceParity, [](TCommPort& p) { p.SetParity(LineParity::Space); },
     [](const LineSettings& s) { return s.Parity == LineParity::Space; }},
    {"SetStopBits", ceStopBits, [](TCommPort& p) { p.SetStopBits(LineStopBits::Two); },
     [](const LineSettings& s) { return s.StopBits == LineStopBits::Two; }},
    {"SetHandshaking", ceHandshaking, [](TCommPort& p) { p.SetHandshaking(Handshaking::Software); },
     [](const LineSettings& s) { return s.OutX; }},
    {"SetRTSControl", ceRTSControl, [](TCommPort& p) { p.SetRTSControl(true); },
     [](const LineSettings& s) { return s.RtsControl == LineControl::Enable; }},
    {"SetDTRControl", ceDTRControl, [](TCommPort& p) { p.SetDTRControl(true); },
     [](const LineSettings& s) { return s.DtrControl == LineControl::Enable; }},
};

TEST_F(CommPortTest, ARefusedSetterRaisesItsCodeAndKeepsThePreviousValueEverywhere)
{
    port->OpenPort();
    for (const auto& c : kSetters) {
        driver->Refuse([&c](const LineSettings& s) { return c.changed(s); });
        const LineSettings before = port->Settings();
        EXPECT_EQ(CodeOf([&] { c.set(*port); }), c.code) << c.name;
        EXPECT_EQ(port->Settings(), before) << c.name << ": stored value not rolled back";
        EXPECT_EQ(driver->Current(), before) << c.name << ": driver value changed";
    }
}

TEST_F(CommPortTest, ARefusedRateIsToBeReportedOncePerOpening)
{
    port->OpenPort();
    port->SetBaudRate(50);
    EXPECT_FALSE(port->ClaimRateRefusalReport()) << "an accepted rate is no news";
    driver->Refuse([](const LineSettings& s) { return s.BaudRate == 45; });
    EXPECT_EQ(CodeOf([&] { port->SetBaudRate(45); }), ceBaudRate);
    EXPECT_TRUE(port->ClaimRateRefusalReport());
    EXPECT_EQ(CodeOf([&] { port->SetBaudRate(45); }), ceBaudRate);
    EXPECT_FALSE(port->ClaimRateRefusalReport()) << "told once, not at every click";

    port->ClosePort();
    port->OpenPort();
    EXPECT_FALSE(port->ClaimRateRefusalReport());
    EXPECT_EQ(CodeOf([&] { port->SetBaudRate(45); }), ceBaudRate);
    EXPECT_TRUE(port->ClaimRateRefusalReport()) << "a new opening is told again";
}

TEST_F(CommPortTest, ARefusedRtsReleaseStillRecordsRtsOff)
{
    port->OpenPort();
    port->SetRTSControl(true);
    driver->Refuse([](const LineSettings& s) { return s.RtsControl == LineControl::Disable; });
    EXPECT_EQ(CodeOf([&] { port->SetRTSControl(false); }), ceRTSControl);
    EXPECT_FALSE(port->IsRTSOn()) << "a reopening would otherwise key the transmitter";
    port->ClosePort();
    driver->Refuse({});
    port->OpenPort();
    EXPECT_EQ(driver->Current().RtsControl, LineControl::Disable);
}

TEST_F(CommPortTest, AnAcceptedSetterReachesAnOpenPortAtOnceAndAClosedOneOnlyInStore)
{
    for (const auto& c : kSetters) {
        auto scripted = std::make_unique<ScriptedDriver>();
        ScriptedDriver& d = *scripted;
        TCommPort p(std::move(scripted), {});
        c.set(p);
        EXPECT_TRUE(c.changed(p.Settings())) << c.name;
        EXPECT_TRUE(d.Calls().empty()) << c.name;

        TCommPort q(std::make_unique<ScriptedDriver>(), {});
        q.OpenPort();
        auto& qd = static_cast<ScriptedDriver&>(q.Driver());
        c.set(q);
        EXPECT_TRUE(c.changed(q.Settings())) << c.name;
        EXPECT_TRUE(c.changed(qd.Current())) << c.name;
    }
}

TEST_F(CommPortTest, HandshakingSetsEveryFlowAndLineField)
{
    const struct {
        Handshaking mode;
        bool cts, xon;
        LineControl lines;
    } cases[] = {
        {Handshaking::None, false, false, LineControl::Disable},
        {Handshaking::Software, false, true, LineControl::Disable},
        {Handshaking::Hardware, true, false, LineControl::Handshake},
    };
    for (const auto& c : cases) {
        port->SetRTSControl(true);
        port->SetDTRControl(true);
        port->SetHandshaking(c.mode);
        const LineSettings& s = port->Settings();
        EXPECT_EQ(s.OutxCtsFlow, c.cts);
        EXPECT_EQ(s.OutX, c.xon);
        EXPECT_EQ(s.InX, c.xon);
        EXPECT_FALSE(s.DsrSensitivity);
        EXPECT_EQ(s.RtsControl, c.lines);
        EXPECT_EQ(s.DtrControl, c.lines);
    }
    EXPECT_FALSE(port->IsRTSOn()) << "handshake mode is not RTS held on";
}

TEST_F(CommPortTest, RtsIsTheStoredModeAndCtsTheDevicesLine)
{
    port->SetRTSControl(true);
    EXPECT_TRUE(port->IsRTSOn());
    port->SetRTSControl(false);
    EXPECT_FALSE(port->IsRTSOn());

    port->OpenPort();
    driver->SetCTS(true);
    EXPECT_TRUE(port->IsCTSOn());
    driver->SetCTS(false);
    EXPECT_FALSE(port->IsCTSOn());
}

TEST_F(CommPortTest, PurgeDiscardsTheDriverBuffersOrRaisesTwelve)
{
    port->OpenPort();
    port->PurgePort();
    EXPECT_TRUE(driver->CallMade("Purge"));
    driver->FailPurge(EIO);
    EXPECT_EQ(CodeOf([&] { port->PurgePort(); }), cePurge);
}

TEST_F(CommPortTest, ClosingEndsTheReaderThenTheWriterThenTheDevice)
{
    port->ClosePort();  // closed: nothing to do, nothing raised
    EXPECT_TRUE(driver->Calls().empty());

    port->OpenPort();
    driver->ClearCalls();
    port->ClosePort();
    const std::vector<std::string> expected = {"CancelInputWait", "CancelWrite", "Close"};
    EXPECT_EQ(driver->Calls(), expected);
    EXPECT_FALSE(port->IsOpen());
}

TEST_F(CommPortTest, ReceivedBytesWaitUntilTakenAndEachReadIsAnnouncedWithItsCounts)
{
    port->OpenPort();
    driver->Receive("0123456789");
    ASSERT_TRUE(received.AwaitTotal(10));
    driver->Receive("abc");
    ASSERT_TRUE(received.AwaitTotal(13));
    const std::vector<NotificationLog::Entry> expected = {{10, 10}, {3, 13}};
    EXPECT_EQ(received.Entries(), expected);
    EXPECT_EQ(port->ReceivedCount(), 13u);
    EXPECT_EQ(port->TakeReceived(), "0123456789abc");
    EXPECT_EQ(port->ReceivedCount(), 0u);
    EXPECT_EQ(port->TakeReceived(), "");
}

TEST_F(CommPortTest, EveryByteValueIsReceivedAsIs)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    port->OpenPort();
    driver->Receive(all);
    ASSERT_TRUE(received.AwaitTotal(256));
    EXPECT_EQ(port->TakeReceived(), all);
}

TEST_F(CommPortTest, AHungUpDeviceParksTheReaderAndTheWriterReportsTheFailure)
{
    port->OpenPort();
    driver->HangUp();
    ASSERT_TRUE(driver->Await([&] { return driver->HangUpsReportedLocked() >= 1; }));

    // Meanwhile a spinning reader would ask the driver over and over.
    port->WriteText("RY");
    ASSERT_TRUE(mainThread.RunNext());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "writefile error : 5");
    port->ClosePort();
    EXPECT_EQ(driver->InputWaits(), 1);
}

} // namespace
} // namespace zorvek
