#include "link/portselect.h"
#include "link/reopenbackoff.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "support/notificationlog.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::NotificationLog;
using testkit::ScriptedDriver;

// The main window around SelectPort: its ComPort, pump, Port menu and message box.
class SelectPortTest : public ::testing::Test {
protected:
    SelectPortTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver = scripted.get();
        port = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{received.Callback(), {}, {}});
        hooks.StopPump = [this] { events.push_back("stop pump"); };
        hooks.StartPump = [this] { events.push_back("start pump"); };
        hooks.CheckPortItem = [this](int item) { checkedItem = item; };
        hooks.ShowError = [this](const std::string& text) { errors.push_back(text); };
        hooks.SettleWait = [this](int ms) { events.push_back("wait " + std::to_string(ms)); };
    }

    bool Select(int n) { return SelectPort(n, *port, ComPort, hooks); }

    NotificationLog received;
    ScriptedDriver* driver = nullptr;
    std::unique_ptr<TCommPort> port;
    PortSelectHooks hooks;
    std::int32_t ComPort = 0;
    int checkedItem = -1;
    std::vector<std::string> events;
    std::vector<std::string> errors;
};

TEST_F(SelectPortTest, MovesTheLinkFromOnePortToAnother)
{
    ASSERT_TRUE(Select(1));
    EXPECT_TRUE(port->Settings().DtrControl == LineControl::Enable);
    driver->ClearCalls();
    events.clear();

    ASSERT_TRUE(Select(3));
    EXPECT_EQ(ComPort, 3);
    EXPECT_EQ(checkedItem, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"stop pump", "start pump"}));
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(port->DeviceName(), "COM3");
    EXPECT_EQ(port->Settings().DtrControl, LineControl::Enable);

    // DTR off on COM1 before it closes, then COM3 opens and gets DTR on.
    const auto calls = driver->Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "SetSettings");
    const auto close = std::find(calls.begin(), calls.end(), "Close");
    const auto open = std::find(calls.begin(), calls.end(), "Open COM3");
    ASSERT_NE(close, calls.end());
    ASSERT_NE(open, calls.end());
    EXPECT_LT(close, open);
    EXPECT_EQ(calls.back(), "SetSettings");
    EXPECT_TRUE(errors.empty());
}

// Where DTR keys the transmitter, a port change must neither key it (DTR on after the
// open) nor drop a keyed transmitter behind the keying's back.
TEST_F(SelectPortTest, ADtrThatKeysIsLeftToTheKeying)
{
    hooks.DtrKeys = [] { return true; };
    for (const bool keyed : {false, true}) {
        port->SetDTRControl(keyed);
        ASSERT_TRUE(Select(1));
        ASSERT_TRUE(Select(2));
        EXPECT_EQ(port->Settings().DtrControl, keyed ? LineControl::Enable : LineControl::Disable)
            << (keyed ? "keyed" : "released");
    }
}

TEST_F(SelectPortTest, AnErrorWhileOpeningIsShownWithThePortAndTheMessage)
{
    const struct {
        const char* what;
        std::function<void(ScriptedDriver&)> script;
        std::int32_t comPortAfter;
        int checkedAfter;
        std::string text;
    } cases[] = {
        {"missing device", [](ScriptedDriver& d) { d.FailOpen(ENOENT); }, 0, 0,
         "Error configuring serial port: COM7\n\nSerial Port Device can not be opened."},
        {"no Baudot framing", [](ScriptedDriver& d) { d.Refuse([](const LineSettings& s) { return s.ByteSize == 5; }); },
         7, -1, "Error configuring serial port: COM7\n\nBaudot Mode not supported by Serial Port Device."},
        {"time-outs refused", [](ScriptedDriver& d) { d.FailTimeouts(EINVAL); }, 0, 0,
         "Error configuring serial port: COM7\n\nError setting Serial Port Device timeouts."},
    };
    for (const auto& c : cases) {
        auto scripted = std::make_unique<ScriptedDriver>();
        c.script(*scripted);
        port = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{});
        port->SetByteSize(5);
        port->SetStopBits(LineStopBits::OneAndHalf);
        events.clear();
        errors.clear();
        checkedItem = -1;

        EXPECT_FALSE(Select(7)) << c.what;
        EXPECT_EQ(ComPort, c.comPortAfter) << c.what;
        EXPECT_EQ(checkedItem, c.checkedAfter) << c.what;
        EXPECT_EQ(errors, std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(events, std::vector<std::string>{"stop pump"}) << c.what << ": no pump may run";
        EXPECT_FALSE(port->IsOpen()) << c.what;
    }
}

TEST_F(SelectPortTest, NoneStopsThePumpButLeavesThePortReceiving)
{
    ASSERT_TRUE(Select(2));
    events.clear();

    ASSERT_TRUE(Select(0));
    EXPECT_EQ(ComPort, 0);
    EXPECT_EQ(checkedItem, 0);
    EXPECT_EQ(events, std::vector<std::string>{"stop pump"});
    ASSERT_TRUE(port->IsOpen());
    driver->Receive("CQ");
    ASSERT_TRUE(received.AwaitTotal(2));
    EXPECT_EQ(port->TakeReceived(), "CQ");
}

TEST_F(SelectPortTest, AVanishedDeviceStillClosesSoThePortCanBeChosenAgain)
{
    ASSERT_TRUE(Select(1));
    // Unplugged: the device now fails every change, DTR off included.
    driver->HangUp();
    driver->Refuse([](const LineSettings&) { return true; });
    events.clear();

    // Still unplugged: the old opening is closed, and reopening fails with a report.
    EXPECT_FALSE(Select(1));
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(events, std::vector<std::string>{"stop pump"});

    driver->Refuse({});  // plugged back in
    ASSERT_TRUE(Select(1));
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(port->Settings().DtrControl, LineControl::Enable);
}

TEST_F(SelectPortTest, OpeningSettlesThePortOnlyWhenSomethingWaits)
{
    ASSERT_TRUE(Select(1));
    EXPECT_EQ(std::count(events.begin(), events.end(), "wait 100"), 0);
    EXPECT_FALSE(driver->CallMade("Purge"));
}

TEST(CheckPortMenu, ChecksTheComItemForOneToEightAndNoneOtherwise)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 5}, {8, 8}, {9, 0}, {-1, 0}, {100, 0}};
    for (const auto& [n, item] : cases) EXPECT_EQ(CheckPortMenu(n), item) << n;
}

TEST(PortErrorText, CarriesAnEmptyMessageForACodeOutsideTheTable)
{
    EXPECT_EQ(PortErrorText(2, 22), "Error configuring serial port: COM2\n\n");
    EXPECT_EQ(PortErrorText(4, ceDTRControl), "Error configuring serial port: COM4\n\n"
                                              "Error setting Serial Port Device RTS Control.");
}

class SettlePortTest : public ::testing::Test {
protected:
    SettlePortTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver = scripted.get();
        port = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{received.Callback(), {}, {}});
    }
    void Settle(TCommPort* p)
    {
        SettlePort(p, [this](int ms) { waits.push_back(ms); });
    }

    NotificationLog received;
    ScriptedDriver* driver = nullptr;
    std::unique_ptr<TCommPort> port;
    std::vector<int> waits;
};

TEST_F(SettlePortTest, DoesNothingWithoutAPortOrOnAClosedOne)
{
    Settle(nullptr);
    Settle(port.get());
    EXPECT_TRUE(waits.empty());
    EXPECT_TRUE(driver->Calls().empty());
}

TEST_F(SettlePortTest, ReturnsAtOnceWhenNothingWaits)
{
    port->OpenPort();
    Settle(port.get());
    EXPECT_TRUE(waits.empty());
    EXPECT_FALSE(driver->CallMade("Purge"));
}

TEST_F(SettlePortTest, WaitsAHundredMillisecondsThenPurgesWhenBytesWait)
{
    port->OpenPort();
    driver->Receive("X");
    ASSERT_TRUE(received.AwaitTotal(1));
    Settle(port.get());
    EXPECT_EQ(waits, std::vector<int>{100});
    EXPECT_TRUE(driver->CallMade("Purge"));
    EXPECT_EQ(port->ReceivedCount(), 1u) << "the reader's own buffer is not the driver's";

    driver->FailPurge(EIO);
    Settle(port.get());  // swallowed
    EXPECT_EQ(waits.size(), 2u);
}

// When a lost port is tried again (the window's TPortLink::CheckPortGone).
TEST(ReopenBackoff, DoublesFromOneSecondToThirtyAndStartsAgainAfterAReturn)
{
    ReopenBackoff backoff;
    std::vector<long> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(static_cast<long>(backoff.Next().count()));
    EXPECT_EQ(waits, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    backoff.Reset();
    EXPECT_EQ(backoff.Next().count(), 1000);
}

} // namespace
} // namespace zorvek
