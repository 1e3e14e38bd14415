/*
 * Drives a TCommPort over a ScriptedDriver, which records the calls that reach it and fails or
 * refuses on demand. A typical test scripts the driver, calls the port, then compares the raised
 * code, the stored settings and the settings the driver holds. Received bytes come in through the
 * driver and are announced to a NotificationLog, while the port's messages are posted to a
 * ManualMainThread and appear only when the test runs them.
 */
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
        // The port takes ownership of the driver, so the raw pointer is taken before the move
        // empties scripted, and it is valid only while port_ lives.
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(
            std::move(scripted),
            CommPortEvents{received_.Callback(), mainThread_.Poster(),
                           [this](const std::string& text) { messages_.push_back(text); }});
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

    // Members are destroyed in reverse order, so port_ goes first, while the messages, the log and
    // the main thread its callbacks use still exist.
    ManualMainThread mainThread_;
    NotificationLog received_;
    std::vector<std::string> messages_;
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
};

TEST_F(CommPortTest, StartsClosedAsCom1WithTheConstructionDefaults)
{
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(port_->DeviceName(), "COM1");
    const LineSettings& s = port_->Settings();
    EXPECT_EQ(s.BaudRate, 9600u);
    EXPECT_EQ(s.ByteSize, 8);
    EXPECT_EQ(s.Parity, LineParity::None);
    EXPECT_EQ(s.StopBits, LineStopBits::One);
    // CTS flow with both lines on Handshake is the combination Handshaking::Hardware sets, so a
    // new port starts in hardware handshaking.
    EXPECT_TRUE(s.OutxCtsFlow);
    EXPECT_EQ(s.DtrControl, LineControl::Handshake);
    EXPECT_EQ(s.RtsControl, LineControl::Handshake);
    EXPECT_FALSE(s.DsrSensitivity || s.OutX || s.InX);
}

TEST_F(CommPortTest, DeviceOperationsRaiseNotOpenOnAClosedPort)
{
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"WriteText", [&] { port_->WriteText("A"); }},
        {"WriteByte", [&] { port_->WriteByte('A'); }},
        {"ReceivedCount", [&] { port_->ReceivedCount(); }},
        {"TakeReceived", [&] { port_->TakeReceived(); }},
        {"PendingWriteCount", [&] { port_->PendingWriteCount(); }},
        {"IsCTSOn", [&] { port_->IsCTSOn(); }},
        {"PurgePort", [&] { port_->PurgePort(); }},
    };
    for (const auto& [name, op] : operations) EXPECT_EQ(CodeOf(op), ceNotOpen) << name;
    EXPECT_TRUE(driver_->Calls().empty()) << "a closed port must not reach the driver";
}

TEST_F(CommPortTest, PortNumberChangesOnlyWhileClosed)
{
    port_->SetPortNumber(3);
    EXPECT_EQ(port_->DeviceName(), "COM3");
    port_->OpenPort();
    EXPECT_EQ(CodeOf([&] { port_->SetPortNumber(5); }), ceAlreadyOpen);
    EXPECT_EQ(port_->DeviceName(), "COM3");
    EXPECT_EQ(driver_->Calls().front(), "Open COM3");
}

TEST_F(CommPortTest, OpeningProgramsTheStoredSettingsBuffersTimeoutsAndEventMask)
{
    // Rate, size and stop bits all differ from the defaults (9600, 8, One), so an opening that
    // sent the defaults would be noticed below.
    port_->SetBaudRate(45);
    port_->SetByteSize(5);
    port_->SetStopBits(LineStopBits::OneAndHalf);
    port_->SetHandshaking(Handshaking::None);
    EXPECT_TRUE(driver_->Calls().empty()) << "settings of a closed port are only stored";

    port_->OpenPort();
    EXPECT_TRUE(port_->IsOpen());
    // The whole list is compared, so an extra, missing or reordered call fails too: settings are
    // read before they are written, and the event mask comes last.
    const std::vector<std::string> expected = {"Open COM1",    "GetSettings",     "SetSettings",
                                               "SetBuffers 2048 2048", "SetTimeouts", "SetEventMask 1"};
    EXPECT_EQ(driver_->Calls(), expected);
    const LineSettings sent = driver_->Current();
    EXPECT_EQ(sent, port_->Settings());
    EXPECT_EQ(sent.BaudRate, 45u);
    EXPECT_EQ(sent.ByteSize, 5);
    EXPECT_EQ(sent.StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(sent.RtsControl, LineControl::Disable);
    EXPECT_FALSE(sent.ErrorChar || sent.AbortOnError);

    driver_->ClearCalls();
    port_->OpenPort();
    EXPECT_TRUE(driver_->Calls().empty()) << "opening an open port changes nothing";
}

TEST_F(CommPortTest, EachOpeningFailureRaisesItsCodeAndLeavesThePortClosed)
{
    // Script prepares the driver before the port owns it, and Code is what OpenPort must raise. A
    // refusal of the settings gives ceBaudotMode, whereas the same step failing with ETIMEDOUT or
    // EIO gives ceSetState.
    const struct {
        const char* What;
        std::function<void(ScriptedDriver&)> Script;
        int Code;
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
        c.Script(d);
        TCommPort p(std::move(scripted), {});
        // A rate other than the default 9600 lets the comparison with before catch a failed
        // opening that resets the stored settings.
        p.SetBaudRate(50);
        const LineSettings before = p.Settings();
        try {
            p.OpenPort();
            ADD_FAILURE() << c.What << ": opened";
        } catch (const ECommError& e) {
            EXPECT_EQ(e.ErrorCode, c.Code) << c.What;
            EXPECT_NE(e.SystemError, 0u) << c.What;
            EXPECT_EQ(e.what(), CommErrorMessage(c.Code)) << c.What;
        }
        EXPECT_FALSE(p.IsOpen()) << c.What;
        EXPECT_FALSE(d.IsOpen()) << c.What << ": the device was left open";
        EXPECT_EQ(p.Settings(), before) << c.What;
        EXPECT_EQ(CodeOf([&] { p.ReceivedCount(); }), ceNotOpen) << c.What;
    }
}

// One setter, the code its refusal raises, and a predicate that is true once the new value is in
// place. Changed serves twice: as the condition on which the driver refuses, and as the check that
// an accepted value arrived.
struct SetterCase {
    const char* Name;
    int Code;
    std::function<void(TCommPort&)> Set;
    std::function<bool(const LineSettings&)> Changed;
};

// Each value differs from the construction default, for example 45 against 9600 or Space against
// None, so Changed is false until Set has worked. A new row has to keep to that, or its checks
// prove nothing.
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
    port_->OpenPort();
    for (const auto& c : kSetters) {
        // Only settings carrying the new value are refused. As each setter is rolled back, the
        // next row starts from the same settings.
        driver_->Refuse([&c](const LineSettings& s) { return c.Changed(s); });
        const LineSettings before = port_->Settings();
        EXPECT_EQ(CodeOf([&] { c.Set(*port_); }), c.Code) << c.Name;
        EXPECT_EQ(port_->Settings(), before) << c.Name << ": stored value not rolled back";
        EXPECT_EQ(driver_->Current(), before) << c.Name << ": driver value changed";
    }
}

TEST_F(CommPortTest, ARefusedRateIsToBeReportedOncePerOpening)
{
    port_->OpenPort();
    port_->SetBaudRate(50);
    EXPECT_FALSE(port_->ClaimRateRefusalReport()) << "an accepted rate is no news";
    driver_->Refuse([](const LineSettings& s) { return s.BaudRate == 45; });
    EXPECT_EQ(CodeOf([&] { port_->SetBaudRate(45); }), ceBaudRate);
    EXPECT_TRUE(port_->ClaimRateRefusalReport());
    // The setter raises on each refusal; only the claim is limited, being true once and then false
    // until a refusal after the next opening.
    EXPECT_EQ(CodeOf([&] { port_->SetBaudRate(45); }), ceBaudRate);
    EXPECT_FALSE(port_->ClaimRateRefusalReport()) << "told once, not at every click";

    port_->ClosePort();
    port_->OpenPort();
    // The refused 45 was rolled back, so the port reopens with the accepted 50 and there is no
    // refusal to report yet.
    EXPECT_FALSE(port_->ClaimRateRefusalReport());
    EXPECT_EQ(CodeOf([&] { port_->SetBaudRate(45); }), ceBaudRate);
    EXPECT_TRUE(port_->ClaimRateRefusalReport()) << "a new opening is told again";
}

// Switching RTS off is the exception to the rollback: the error is raised, yet the stored mode
// stays Disable. The kSetters table only switches RTS on, so this case is not covered there.
TEST_F(CommPortTest, ARefusedRtsReleaseStillRecordsRtsOff)
{
    port_->OpenPort();
    port_->SetRTSControl(true);
    driver_->Refuse([](const LineSettings& s) { return s.RtsControl == LineControl::Disable; });
    EXPECT_EQ(CodeOf([&] { port_->SetRTSControl(false); }), ceRTSControl);
    EXPECT_FALSE(port_->IsRTSOn()) << "a reopening would otherwise key the transmitter";
    port_->ClosePort();
    // An empty predicate lifts the refusal; otherwise the reopening, which sends the stored
    // Disable, would be refused as well.
    driver_->Refuse({});
    port_->OpenPort();
    EXPECT_EQ(driver_->Current().RtsControl, LineControl::Disable);
}

TEST_F(CommPortTest, AnAcceptedSetterReachesAnOpenPortAtOnceAndAClosedOneOnlyInStore)
{
    for (const auto& c : kSetters) {
        auto scripted = std::make_unique<ScriptedDriver>();
        ScriptedDriver& d = *scripted;
        TCommPort p(std::move(scripted), {});
        c.Set(p);
        EXPECT_TRUE(c.Changed(p.Settings())) << c.Name;
        EXPECT_TRUE(d.Calls().empty()) << c.Name;

        TCommPort q(std::make_unique<ScriptedDriver>(), {});
        q.OpenPort();
        auto& qd = static_cast<ScriptedDriver&>(q.Driver());
        c.Set(q);
        EXPECT_TRUE(c.Changed(q.Settings())) << c.Name;
        EXPECT_TRUE(c.Changed(qd.Current())) << c.Name;
    }
}

TEST_F(CommPortTest, HandshakingSetsEveryFlowAndLineField)
{
    const struct {
        Handshaking Mode;
        bool Cts, Xon;
        LineControl Lines;
    } cases[] = {
        {Handshaking::None, false, false, LineControl::Disable},
        {Handshaking::Software, false, true, LineControl::Disable},
        {Handshaking::Hardware, true, false, LineControl::Handshake},
    };
    for (const auto& c : cases) {
        // Both lines are first forced to Enable, a value no row expects, so a mode that left them
        // untouched would be caught.
        port_->SetRTSControl(true);
        port_->SetDTRControl(true);
        port_->SetHandshaking(c.Mode);
        const LineSettings& s = port_->Settings();
        EXPECT_EQ(s.OutxCtsFlow, c.Cts);
        EXPECT_EQ(s.OutX, c.Xon);
        EXPECT_EQ(s.InX, c.Xon);
        EXPECT_FALSE(s.DsrSensitivity);
        EXPECT_EQ(s.RtsControl, c.Lines);
        EXPECT_EQ(s.DtrControl, c.Lines);
    }
    EXPECT_FALSE(port_->IsRTSOn()) << "handshake mode is not RTS held on";
}

TEST_F(CommPortTest, RtsIsTheStoredModeAndCtsTheDevicesLine)
{
    // No port is open here: RTS is answered from the stored mode, while CTS below has to be asked
    // of the open device.
    port_->SetRTSControl(true);
    EXPECT_TRUE(port_->IsRTSOn());
    port_->SetRTSControl(false);
    EXPECT_FALSE(port_->IsRTSOn());

    port_->OpenPort();
    driver_->SetCTS(true);
    EXPECT_TRUE(port_->IsCTSOn());
    driver_->SetCTS(false);
    EXPECT_FALSE(port_->IsCTSOn());
}

TEST_F(CommPortTest, PurgeDiscardsTheDriverBuffersOrRaisesTwelve)
{
    port_->OpenPort();
    port_->PurgePort();
    EXPECT_TRUE(driver_->CallMade("Purge"));
    driver_->FailPurge(EIO);
    EXPECT_EQ(CodeOf([&] { port_->PurgePort(); }), cePurge);
}

TEST_F(CommPortTest, ClosingEndsTheReaderThenTheWriterThenTheDevice)
{
    port_->ClosePort();  // closed: nothing to do, nothing raised
    EXPECT_TRUE(driver_->Calls().empty());

    port_->OpenPort();
    driver_->ClearCalls();
    port_->ClosePort();
    const std::vector<std::string> expected = {"CancelInputWait", "CancelWrite", "Close"};
    EXPECT_EQ(driver_->Calls(), expected);
    EXPECT_FALSE(port_->IsOpen());
}

TEST_F(CommPortTest, ReceivedBytesWaitUntilTakenAndEachReadIsAnnouncedWithItsCounts)
{
    port_->OpenPort();
    driver_->Receive("0123456789");
    // Waiting here keeps the two arrivals apart; otherwise the reader could take them in one read
    // and announce {13, 13} once. Each entry holds the bytes of that read, then the total waiting.
    ASSERT_TRUE(received_.AwaitTotal(10));
    driver_->Receive("abc");
    ASSERT_TRUE(received_.AwaitTotal(13));
    const std::vector<NotificationLog::Entry> expected = {{10, 10}, {3, 13}};
    EXPECT_EQ(received_.Entries(), expected);
    EXPECT_EQ(port_->ReceivedCount(), 13u);
    EXPECT_EQ(port_->TakeReceived(), "0123456789abc");
    EXPECT_EQ(port_->ReceivedCount(), 0u);
    EXPECT_EQ(port_->TakeReceived(), "");
}

TEST_F(CommPortTest, EveryByteValueIsReceivedAsIs)
{
    std::string all;
    // The string includes the zero byte and the values above 127, so handling that stops at a
    // terminator would show as a shorter result.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    port_->OpenPort();
    driver_->Receive(all);
    ASSERT_TRUE(received_.AwaitTotal(256));
    EXPECT_EQ(port_->TakeReceived(), all);
}

TEST_F(CommPortTest, AHungUpDeviceParksTheReaderAndTheWriterReportsTheFailure)
{
    port_->OpenPort();
    driver_->HangUp();
    // The write must not start before the reader has met the hang-up, or the test would not show
    // that the reader is parked.
    ASSERT_TRUE(driver_->Await([&] { return driver_->HangUpsReportedLocked() >= 1; }));

    // Meanwhile a spinning reader would ask the driver over and over.
    port_->WriteText("RY");
    // The writer's message is posted to the main thread, so messages_ stays empty until the posted
    // call is run.
    ASSERT_TRUE(mainThread_.RunNext());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "writefile error : 5");
    port_->ClosePort();
    // Read after closing, when the reader has ended, so the count is final; one wait means it did
    // not ask again after the hang-up.
    EXPECT_EQ(driver_->InputWaits(), 1);
}

} // namespace
} // namespace zorvek
