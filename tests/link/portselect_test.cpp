/*
 * Covers the change from one port to another: SelectPort closes the old opening, opens the new one
 * and reports a failure, with helpers for the menu item, the error text and settling, and
 * ReopenBackoff for the time between retries. Two fixtures put a TCommPort over a ScriptedDriver,
 * which records its calls and fails on demand. SelectPort acts on the window through hooks that
 * here write into members, so a test selects a port and then compares events, checked item, errors
 * and driver calls.
 */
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
    // driver_ is taken before the port receives ownership, so it is valid only as long as this
    // port_ lives. DtrKeys stays unset here; the keying test sets it itself.
    SelectPortTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{received_.Callback(), {}, {}});
        hooks_.StopPump = [this] { events_.push_back("stop pump"); };
        hooks_.StartPump = [this] { events_.push_back("start pump"); };
        hooks_.CheckPortItem = [this](int item) { checkedItem_ = item; };
        hooks_.ShowError = [this](const std::string& text) { errors_.push_back(text); };
        hooks_.SettleWait = [this](int ms) { events_.push_back("wait " + std::to_string(ms)); };
    }

    bool Select(int n) { return SelectPort(n, *port_, comPort_, hooks_); }

    // Declared before port_, so it is destroyed after the port that calls into it.
    NotificationLog received_;
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
    PortSelectHooks hooks_;
    std::int32_t comPort_ = 0;
    // -1 means the hook was not called, as 0 is the item for no port.
    int checkedItem_ = -1;
    std::vector<std::string> events_;
    std::vector<std::string> errors_;
};

TEST_F(SelectPortTest, MovesTheLinkFromOnePortToAnother)
{
    ASSERT_TRUE(Select(1));
    EXPECT_TRUE(port_->Settings().DtrControl == LineControl::Enable);
    // From here only the second selection is recorded, so the first driver call seen is the one
    // that turns DTR off on COM1.
    driver_->ClearCalls();
    events_.clear();

    ASSERT_TRUE(Select(3));
    EXPECT_EQ(comPort_, 3);
    EXPECT_EQ(checkedItem_, 3);
    EXPECT_EQ(events_, (std::vector<std::string>{"stop pump", "start pump"}));
    EXPECT_TRUE(port_->IsOpen());
    EXPECT_EQ(port_->DeviceName(), "COM3");
    EXPECT_EQ(port_->Settings().DtrControl, LineControl::Enable);

    // DTR off on COM1 before it closes, then COM3 opens and gets DTR on.
    const auto calls = driver_->Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "SetSettings");
    const auto close = std::find(calls.begin(), calls.end(), "Close");
    const auto open = std::find(calls.begin(), calls.end(), "Open COM3");
    ASSERT_NE(close, calls.end());
    ASSERT_NE(open, calls.end());
    EXPECT_LT(close, open);
    EXPECT_EQ(calls.back(), "SetSettings");
    EXPECT_TRUE(errors_.empty());
}

// Where DTR keys the transmitter, a port change must neither key it (DTR on after the
// open) nor drop a keyed transmitter behind the keying's back.
TEST_F(SelectPortTest, ADtrThatKeysIsLeftToTheKeying)
{
    hooks_.DtrKeys = [] { return true; };
    // The first round starts on a closed port and the second on COM2 still open. DTR must come out
    // as it was set before: Disable for false, Enable for true.
    for (const bool keyed : {false, true}) {
        port_->SetDTRControl(keyed);
        ASSERT_TRUE(Select(1));
        ASSERT_TRUE(Select(2));
        EXPECT_EQ(port_->Settings().DtrControl, keyed ? LineControl::Enable : LineControl::Disable)
            << (keyed ? "keyed" : "released");
    }
}

TEST_F(SelectPortTest, AnErrorWhileOpeningIsShownWithThePortAndTheMessage)
{
    // A port that cannot be opened, or refuses its time-outs, resets the choice to 0 and checks
    // item 0. A refused framing differs: comPort_ stays 7 and the menu is not touched, so
    // checkedItem_ keeps its -1. The port ends closed in all three.
    const struct {
        const char* What;
        std::function<void(ScriptedDriver&)> Script;
        std::int32_t ComPortAfter;
        int CheckedAfter;
        std::string Text;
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
        c.Script(*scripted);
        // Replacing port_ destroys the driver that driver_ points at, so this test scripts the new
        // one through c.Script before the move and leaves driver_ alone.
        port_ = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{});
        // Five data bits and 1.5 stop bits are stored while the port is closed, so they first
        // reach the driver during Select, where the second case refuses them.
        port_->SetByteSize(5);
        port_->SetStopBits(LineStopBits::OneAndHalf);
        events_.clear();
        errors_.clear();
        checkedItem_ = -1;

        EXPECT_FALSE(Select(7)) << c.What;
        EXPECT_EQ(comPort_, c.ComPortAfter) << c.What;
        EXPECT_EQ(checkedItem_, c.CheckedAfter) << c.What;
        EXPECT_EQ(errors_, std::vector<std::string>{c.Text}) << c.What;
        EXPECT_EQ(events_, std::vector<std::string>{"stop pump"}) << c.What << ": no pump may run";
        EXPECT_FALSE(port_->IsOpen()) << c.What;
    }
}

TEST_F(SelectPortTest, NoneStopsThePumpButLeavesThePortReceiving)
{
    ASSERT_TRUE(Select(2));
    events_.clear();

    ASSERT_TRUE(Select(0));
    EXPECT_EQ(comPort_, 0);
    EXPECT_EQ(checkedItem_, 0);
    EXPECT_EQ(events_, std::vector<std::string>{"stop pump"});
    ASSERT_TRUE(port_->IsOpen());
    driver_->Receive("CQ");
    ASSERT_TRUE(received_.AwaitTotal(2));
    EXPECT_EQ(port_->TakeReceived(), "CQ");
}

TEST_F(SelectPortTest, AVanishedDeviceStillClosesSoThePortCanBeChosenAgain)
{
    ASSERT_TRUE(Select(1));
    // Unplugged: the device now fails every change, DTR off included.
    driver_->HangUp();
    // With every change refused, turning DTR off fails too; that must not stop the close, and it
    // adds no report of its own, hence the single error below.
    driver_->Refuse([](const LineSettings&) { return true; });
    events_.clear();

    // Still unplugged: the old opening is closed, and reopening fails with a report.
    EXPECT_FALSE(Select(1));
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(events_, std::vector<std::string>{"stop pump"});

    driver_->Refuse({});  // plugged back in
    ASSERT_TRUE(Select(1));
    EXPECT_TRUE(port_->IsOpen());
    EXPECT_EQ(port_->Settings().DtrControl, LineControl::Enable);
}

TEST_F(SelectPortTest, OpeningSettlesThePortOnlyWhenSomethingWaits)
{
    ASSERT_TRUE(Select(1));
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "wait 100"), 0);
    EXPECT_FALSE(driver_->CallMade("Purge"));
}

TEST(CheckPortMenu, ChecksTheComItemForOneToEightAndNoneOtherwise)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {5, 5}, {8, 8}, {9, 0}, {-1, 0}, {100, 0}};
    for (const auto& [n, item] : cases) EXPECT_EQ(CheckPortMenu(n), item) << n;
}

TEST(PortErrorText, CarriesAnEmptyMessageForACodeOutsideTheTable)
{
    // Code 22 has no entry, so the text ends after the blank line; the port is still named.
    EXPECT_EQ(PortErrorText(2, 22), "Error configuring serial port: COM2\n\n");
    EXPECT_EQ(PortErrorText(4, ceDTRControl), "Error configuring serial port: COM4\n\n"
                                              "Error setting Serial Port Device RTS Control.");
}

// Runs SettlePort alone, with the wait replaced by a recorder, so the tests spend no real time in
// it and can count the waits.
class SettlePortTest : public ::testing::Test {
protected:
    SettlePortTest()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        port_ = std::make_unique<TCommPort>(std::move(scripted), CommPortEvents{received_.Callback(), {}, {}});
    }
    void Settle(TCommPort* p)
    {
        SettlePort(p, [this](int ms) { waits_.push_back(ms); });
    }

    NotificationLog received_;
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<TCommPort> port_;
    std::vector<int> waits_;
};

TEST_F(SettlePortTest, DoesNothingWithoutAPortOrOnAClosedOne)
{
    Settle(nullptr);
    Settle(port_.get());
    EXPECT_TRUE(waits_.empty());
    EXPECT_TRUE(driver_->Calls().empty());
}

TEST_F(SettlePortTest, ReturnsAtOnceWhenNothingWaits)
{
    port_->OpenPort();
    Settle(port_.get());
    EXPECT_TRUE(waits_.empty());
    EXPECT_FALSE(driver_->CallMade("Purge"));
}

TEST_F(SettlePortTest, WaitsAHundredMillisecondsThenPurgesWhenBytesWait)
{
    port_->OpenPort();
    driver_->Receive("X");
    ASSERT_TRUE(received_.AwaitTotal(1));
    Settle(port_.get());
    EXPECT_EQ(waits_, std::vector<int>{100});
    EXPECT_TRUE(driver_->CallMade("Purge"));
    EXPECT_EQ(port_->ReceivedCount(), 1u) << "the reader's own buffer is not the driver's";

    driver_->FailPurge(EIO);
    // The byte is still in the reader's buffer, so this call waits again before the purge fails,
    // which gives the second entry in waits_.
    Settle(port_.get());  // swallowed
    EXPECT_EQ(waits_.size(), 2u);
}

// When a lost port is tried again (the window's TPortLink::CheckPortGone).
TEST(ReopenBackoff, DoublesFromOneSecondToThirtyAndStartsAgainAfterAReturn)
{
    // Waits are in milliseconds and double up to a cap: 16000 would give 32000, so the sixth and
    // later ones are 30000. Reset brings the next back to 1000.
    ReopenBackoff backoff;
    std::vector<long> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(static_cast<long>(backoff.Next().count()));
    EXPECT_EQ(waits, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    backoff.Reset();
    EXPECT_EQ(backoff.Next().count(), 1000);
}

} // namespace
} // namespace zorvek
