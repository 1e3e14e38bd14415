// Keying on a line of a serial device of its own ("RTS:/dev/ttyUSB1"): through a real
// pseudo-terminal, which takes and remembers RTS and DTR requests and hangs up when its
// far end closes, and through a scripted driver for the device's failures.

#include "transmit/deviceptt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "link/commerror.h"
#include "link/posixserialdriver.h"
#include "support/forwardingdriver.h"
#include "support/scripteddriver.h"
#include "support/tempdir.h"
#include "support/transmitrig.h"
#include "transmit/pttfactory.h"
#include "transmit/transmitter.h"

namespace zorvek {
namespace {

using testkit::ForwardingDriver;
using testkit::ScriptedDriver;

// Polls for about five seconds, 500 times 10 ms, and returns as soon as the condition holds; the
// last call catches a change during the final pause. The condition runs on the test's thread while
// the device is watched elsewhere, so counters it reads have to be atomic.
bool Eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Holds the master end of a pseudo-terminal and gives the path of its other end to the code under
// test as the serial device. Closing the master plays the part of unplugging, and device_ lets a
// test read back the line states that were requested.
class DevicePttOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // A skip here leaves out the test body but TearDown still runs, which is why that checks
        // for a descriptor that was never opened.
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) GTEST_SKIP() << "no pseudo-terminals";
        path_ = ::ptsname(master_);
    }
    void TearDown() override
    {
        // A test that closes the master itself sets it to -1, otherwise the number would be closed
        // twice and could by then belong to another file.
        if (master_ >= 0) ::close(master_);
    }
    // The device opened through a driver the test can still read: what the pseudo-terminal remembers.
    std::unique_ptr<DevicePtt> Open(DeviceLine line, std::function<void()> lost = {})
    {
        // The factory captures the fixture, so the returned DevicePtt must be gone before the
        // fixture is. A local variable in the test body meets that.
        return std::make_unique<DevicePtt>(path_, line, std::move(lost),
                                           [this] { return std::make_unique<ForwardingDriver>(device_); });
    }
    LineSettings Remembered()
    {
        // A failed read is recorded as a test failure but does not stop the test; the caller then
        // gets default settings.
        LineSettings s;
        EXPECT_EQ(device_.GetSettings(s), 0);
        return s;
    }

    int master_ = -1;
    std::string path_;
    PosixSerialDriver device_;
};

TEST_F(DevicePttOnPty, EachFormKeysItsLineOnlyAndOpensWithHangUpOnClose)
{
    struct Case {
        const char* Setting;
        bool RtsKeyed, DtrKeyed;
    };
    for (const Case& c : {Case{"RTS:", true, false}, Case{"DTR:", false, true}}) {
        const auto setting = ParsePttSetting(std::string(c.Setting) + path_);
        ASSERT_TRUE(setting) << c.Setting;
        // The factory function wants a port even when the setting names a device of its own. The
        // scripted driver keeps that port away from real hardware.
        TCommPort unused(std::make_unique<ScriptedDriver>(), CommPortEvents{});
        auto ptt = MakePttOutput(*setting, unused, {}, {}, [this] { return std::make_unique<ForwardingDriver>(device_); });
        EXPECT_EQ(Remembered().RtsControl, LineControl::Disable) << "opened with both lines down";
        EXPECT_EQ(Remembered().DtrControl, LineControl::Disable);
        EXPECT_TRUE(Remembered().HangUpOnClose) << "a dying program drops the lines";
        EXPECT_FALSE(Remembered().OutxCtsFlow);
        ptt->SetKeyed(true);
        EXPECT_EQ(Remembered().RtsControl == LineControl::Enable, c.RtsKeyed) << c.Setting;
        EXPECT_EQ(Remembered().DtrControl == LineControl::Enable, c.DtrKeyed) << c.Setting;
        // The cast is unchecked and relies on both the RTS: and the DTR: form producing a
        // DevicePtt.
        EXPECT_TRUE(static_cast<DevicePtt&>(*ptt).LineRaised());
        ptt->SetKeyed(false);
        EXPECT_EQ(Remembered().RtsControl, LineControl::Disable) << c.Setting;
        EXPECT_EQ(Remembered().DtrControl, LineControl::Disable) << c.Setting;
        EXPECT_FALSE(static_cast<DevicePtt&>(*ptt).LineRaised());
    }
}

TEST_F(DevicePttOnPty, TheDeviceIsOpenedExclusivelyAndAMissingOneIsNamedByItsError)
{
    // The first object lives to the end of the test, so the second opening meets a device that is
    // still held.
    DevicePtt first(path_, DeviceLine::Rts, {});
    try {
        DevicePtt second(path_, DeviceLine::Rts, {});
        ADD_FAILURE() << "opened twice";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceCannotOpen);
    }
    try {
        DevicePtt missing("/dev/zorvek-no-such-device", DeviceLine::Dtr, {});
        ADD_FAILURE() << "opened a missing device";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceCannotOpen);
        EXPECT_EQ(e.SystemError, static_cast<std::uint32_t>(ENOENT));
    }
}

TEST_F(DevicePttOnPty, AnUnpluggedDeviceIsFoundByTheWatchAndToldOnce)
{
    // Atomic because the loss is told while the test's own thread does nothing but wait.
    std::atomic<int> told{0};
    auto ptt = Open(DeviceLine::Rts, [&] { ++told; });
    ptt->SetKeyed(true);
    ASSERT_TRUE(ptt->LineRaised());
    ::close(master_);  // the far end goes: the device hangs up
    master_ = -1;
    // The owner is told after the device is marked lost (outside the lock): wait for both.
    ASSERT_TRUE(Eventually([&] { return ptt->IsLost() && told > 0; })) << "the watch notices without any keying";
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(ptt->LineRaised());
    EXPECT_TRUE(ptt->FailureReported());
    EXPECT_NO_THROW(ptt->SetKeyed(false)) << "nothing left to release";
    try {
        ptt->SetKeyed(true);
        ADD_FAILURE() << "keyed a lost device";
    } catch (const ECommError& e) {
        // The error code follows the keyed line: a device on RTS reports ceRTSControl, one on DTR
        // ceDTRControl.
        EXPECT_EQ(e.ErrorCode, ceRTSControl);
    }
    // That nothing more happens cannot be polled for, so a fixed pause gives a second call the
    // time to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(told, 1) << "told once, however often it is asked";
}

// A USB serial port unplugged and plugged back comes back under the same name (a udev link
// such as /dev/serial/by-id/...): here a link moved from one pseudo-terminal to another.
TEST(DevicePtt, ADevicePluggedBackUnderItsNameIsOpenedAgainWithItsLinesDown)
{
    auto openPty = [](int& master) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        return master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0;
    };
    int first = -1;
    int second = -1;
    if (!openPty(first)) GTEST_SKIP() << "no pseudo-terminals";
    testkit::TempDir dir;
    // The device is opened through a link so that its name can stay the same while the terminal
    // behind it changes.
    const std::string link = dir.File("ttyUSB1");
    ASSERT_EQ(::symlink(::ptsname(first), link.c_str()), 0);
    std::atomic<int> lost{0};
    std::atomic<int> back{0};
    DevicePtt ptt(link, DeviceLine::Rts, [&] { ++lost; });
    ptt.SetBackNotify([&] { ++back; });
    ptt.SetKeyed(true);

    ::close(first);  // unplugged
    ASSERT_TRUE(openPty(second));
    // A link cannot be made over an existing name, so the old one goes first. An attempt to reopen
    // in between finds no device, and a later attempt has to succeed.
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(::ptsname(second), link.c_str()), 0);  // plugged back
    // Waits for the second notice rather than for IsLost to be false, since that is also the state
    // before the loss is noticed.
    ASSERT_TRUE(Eventually([&] { return back == 1; })) << "the device was not opened again";
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(ptt.IsLost());
    EXPECT_FALSE(ptt.LineRaised()) << "back with its lines down: the keying was released";
    EXPECT_FALSE(ptt.FailureReported()) << "a new loss is news again";
    // The earlier keying is not carried over the loss; it takes a new request to raise the line.
    ptt.SetKeyed(true);
    EXPECT_TRUE(ptt.LineRaised());
    ptt.SetKeyed(false);
    ::close(second);
}

// ---- the device's failures, scripted --------------------------------------------------------

struct ScriptedDevice {
    ScriptedDriver Driver;
    std::atomic<int> Told{0};
    std::unique_ptr<DevicePtt> Open(DeviceLine line = DeviceLine::Rts)
    {
        // Both lambdas hold this object's address, so it must not move and must outlive the
        // DevicePtt it opens.
        return std::make_unique<DevicePtt>("/dev/ttyUSB1", line, [this] { ++Told; },
                                           [this] { return std::make_unique<ForwardingDriver>(Driver); });
    }
};

TEST(DevicePtt, AFailureAtTheNextKeyingIsItsReportAndTheLaterHangUpIsNotToldAgain)
{
    ScriptedDevice d;
    auto ptt = d.Open(DeviceLine::Dtr);
    // An I/O error while keying marks the device lost, unlike the refusal in the next test, which
    // leaves it usable.
    d.Driver.FailSettings(EIO);
    try {
        ptt->SetKeyed(true);
        ADD_FAILURE() << "keyed a failing device";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceDTRControl);
        EXPECT_EQ(e.SystemError, static_cast<std::uint32_t>(EIO));
    }
    EXPECT_TRUE(ptt->FailureReported());
    EXPECT_TRUE(ptt->IsLost());
    d.Driver.HangUp();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The exception from SetKeyed was already the report, so the callback stays silent when the
    // hang-up follows.
    EXPECT_EQ(d.Told, 0);
}

TEST(DevicePtt, ARefusedKeyingLeavesTheDeviceInUse)
{
    ScriptedDevice d;
    auto ptt = d.Open();
    // Only settings that raise RTS are turned down, so a request to lower it still gets through.
    // An empty function later lifts the refusal.
    d.Driver.Refuse([](const LineSettings& s) { return s.RtsControl == LineControl::Enable; });
    EXPECT_THROW(ptt->SetKeyed(true), ECommError);
    EXPECT_FALSE(ptt->IsLost());
    d.Driver.Refuse({});
    ptt->SetKeyed(true);
    EXPECT_EQ(d.Driver.Current().RtsControl, LineControl::Enable);
    EXPECT_FALSE(ptt->FailureReported()) << "a keying that worked clears the failure";
}

TEST(DevicePtt, GoingAwayLowersTheLineThenClosesTheDevice)
{
    ScriptedDevice d;
    auto ptt = d.Open();
    ptt->SetKeyed(true);
    ASSERT_EQ(d.Driver.Current().RtsControl, LineControl::Enable);
    ptt.reset();
    // The driver belongs to the test and not to the DevicePtt, so its last settings can be read
    // after the device is closed.
    EXPECT_EQ(d.Driver.Current().RtsControl, LineControl::Disable);
    EXPECT_FALSE(d.Driver.IsOpen());
}

// ---- the transmitter's safety rules on the device -------------------------------------------

struct DeviceRig {
    // The order of the members matters: Ptt is opened from Device, and Tx refers to both Ptt and
    // Rig. Destruction runs backwards, so the transmitter goes first and the scripted driver
    // outlives its user.
    ScriptedDevice Device;
    std::unique_ptr<DevicePtt> Ptt = Device.Open();
    testkit::TransmitRig Rig;
    Transmitter Tx{Rig.Settings, Rig.State, *Ptt, Rig.Link, Rig.Delay(), Rig.Displays};
    bool Keyed() { return Device.Driver.Current().RtsControl == LineControl::Enable; }
};

TEST(DevicePttKeying, TheDeadManTimerReleasesTheDevice)
{
    DeviceRig r;
    r.Tx.ApplyTXEnabled(true);  // CONT
    ASSERT_TRUE(r.Keyed());
    // The timer is called by hand and no time passes. Two ticks with nothing sent between them
    // release the line and switch TX off in the settings.
    r.Tx.DeadManTimerTimer();
    r.Tx.DeadManTimerTimer();
    EXPECT_FALSE(r.Keyed());
    EXPECT_FALSE(r.Rig.Settings.TXEnabled);
}

TEST(DevicePttKeying, ExitReleasesTheDevice)
{
    DeviceRig r;
    r.Tx.ApplyTXEnabled(true);
    ASSERT_TRUE(r.Keyed());
    bool pumpStopped = false;
    // The callback must have been run by the time the call returns, and the line must be down as
    // well.
    r.Tx.ReleaseForExit([&] { pumpStopped = true; });
    EXPECT_TRUE(pumpStopped);
    EXPECT_FALSE(r.Keyed());
}

TEST(DevicePttKeying, AKeyingOnALostDeviceShowsNothingKeyedAndIsNotToldTwice)
{
    DeviceRig r;
    r.Device.Driver.HangUp();
    ASSERT_TRUE(Eventually([&] { return r.Ptt->IsLost(); }));
    EXPECT_EQ(r.Device.Told, 1);
    // SetKeyed throws on a lost device. The transmitter has to absorb that, leave PTTApplied false
    // and add no error of its own, because the loss was reported through the callback.
    r.Tx.ApplyTXEnabled(true);
    EXPECT_FALSE(r.Rig.State.PTTApplied);
    EXPECT_FALSE(r.Tx.OnAir()) << "nothing may be sent";
    EXPECT_TRUE(r.Rig.Errors.empty()) << "the loss was told already";
}

} // namespace
} // namespace zorvek
