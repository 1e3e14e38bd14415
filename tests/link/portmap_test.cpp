/*
 * Checks how a COM name becomes a device and what kind of port is opened behind it. PortDevice is
 * tested alone as a lookup; PortMapDriver is then driven through a TCommPort and directly, for
 * device paths, the loopback plug and sound cards. The map entry decides the kind, so the tests
 * fill a PortDevices first, where entry n - 1 belongs to COMn. A sound port lives from Open to
 * Close and comes from a factory that must be set before the opening.
 */
#include "link/portmap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "link/commport.h"
#include "support/forwardingdriver.h"
#include "support/notificationlog.h"
#include "support/scripteddriver.h"

namespace zorvek {
namespace {

using testkit::NotificationLog;

TEST(PortDevice, MapsComPortsThroughTheSectionAndFallsBackToTheStandardDevices)
{
    // Entry 1 serves COM2 and entry 6 serves COM7. An empty entry falls back by number: COM4 gives
    // ttyS3 (4 - 1) and COM8 gives ttyUSB3 (8 - 5), with the switch from ttyS to ttyUSB at COM5. A
    // name that is no COM port, such as /dev/pts/3, comes back as it is.
    PortDevices ports;
    ports[1] = "loop";
    ports[6] = "/dev/serial/by-id/usb-FTDI-if00";
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"},   {"COM2", "loop"},         {"COM4", "/dev/ttyS3"},
        {"COM5", "/dev/ttyUSB0"}, {"COM7", "/dev/serial/by-id/usb-FTDI-if00"},
        {"COM8", "/dev/ttyUSB3"}, {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& [name, device] : cases) EXPECT_EQ(PortDevice(ports, name), device) << name;
}

TEST(PortMapDriver, PortsThatCannotBeFoundDoNotOpen)
{
    PortDevices ports;
    ports[0] = "/nonexistent/ttyZ0";
    // COM1 has a path that does not exist, while 9 and 0 lie outside COM1 to COM8; all three must
    // surface as the same error code.
    for (const int n : {1, 9, 0}) {
        TCommPort port(std::make_unique<PortMapDriver>(ports), {});
        port.SetPortNumber(n);
        try {
            port.OpenPort();
            ADD_FAILURE() << "COM" << n << " opened";
        } catch (const ECommError& e) {
            EXPECT_EQ(e.ErrorCode, ceCannotOpen) << n;
        }
    }
}

TEST(PortMapDriver, LoopSelectsTheLoopbackPlug)
{
    PortDevices ports;
    ports[1] = kLoopDevice;
    NotificationLog received;
    auto map = std::make_unique<PortMapDriver>();
    // Taken before the move: the port owns the driver afterwards, and the reference stays good
    // while the port lives.
    PortMapDriver& driver = *map;
    driver.SetPorts(ports);  // settings load after the port exists
    TCommPort port(std::move(map), CommPortEvents{received.Callback(), {}, {}});
    port.SetBaudRate(57600);
    port.SetPortNumber(2);
    port.OpenPort();
    EXPECT_EQ(driver.Device(), "loop");
    port.WriteText("CQ CQ DE");
    ASSERT_TRUE(received.AwaitTotal(8));
    EXPECT_EQ(port.TakeReceived(), "CQ CQ DE");
}

} // namespace
} // namespace zorvek

namespace zorvek {
namespace {

// A sound-card port as far as the map is concerned: its line scripted, no modem behind it.
class ScriptedSoundLine final : public testkit::ForwardingDriverTo<SoundLineDriver> {
public:
    using ForwardingDriverTo::ForwardingDriverTo;
    std::vector<std::vector<float>> TakeSpectrumRows() override { return {}; }
    ModemTones Tones() const override { return {}; }
    void SetTones(const ModemTones&) override {}
    double AfcOffsetHz() const override { return 0; }
    double SignalQuality() const override { return 0; }
    bool SquelchOpen() const override { return false; }
    std::string OpenProblem() const override { return {}; }
    std::string Refusal() const override { return {}; }
    std::uint64_t InputOverruns() const override { return 0; }
    std::uint64_t TakeUnderrunNotice() override { return 0; }
};

TEST(PortMapDriver, SoundCardNamesOpenTheDriverTheFactoryMakes)
{
    PortDevices ports;
    ports[2] = "audio:rig.in,rig.out";
    PortMapDriver driver(ports);
    EXPECT_EQ(driver.Open("COM3"), ENODEV) << "no sound backend given";
    EXPECT_EQ(driver.SoundPort(), nullptr);

    int made = 0, told = 0;
    // One scripted line per opening, kept until the test ends.
    std::vector<std::unique_ptr<testkit::ScriptedDriver>> lines;
    testkit::ScriptedDriver* last = nullptr;
    const SoundLineDriver* lastPort = nullptr;
    driver.SetHangUpNotify([&] { ++told; });
    driver.SetSoundPortFactory([&](std::function<void()> hangUp) {
        ++made;
        // Calling it at once shows that the factory is handed a callback that reaches the
        // SetHangUpNotify target, which is why told grows with made.
        hangUp();  // what the port will call when its server goes
        last = lines.emplace_back(std::make_unique<testkit::ScriptedDriver>()).get();
        auto port = std::make_unique<ScriptedSoundLine>(*last);
        // Kept only to compare addresses with SoundPort(); it is not followed.
        lastPort = port.get();
        return port;
    });
    for (int round = 1; round <= 2; ++round) {
        ASSERT_EQ(driver.Open("COM3"), 0);
        EXPECT_EQ(made, round) << "a fresh driver at each opening";
        EXPECT_EQ(told, round);
        EXPECT_TRUE(last->CallMade("Open audio:rig.in,rig.out"));
        EXPECT_EQ(driver.SoundPort(), lastPort);
        EXPECT_EQ(driver.Write("\x1f", 1), 0);
        EXPECT_EQ(last->Written(), "\x1f");
        driver.Close();
        EXPECT_EQ(driver.SoundPort(), nullptr);
    }
    ports[2] = "loop";
    driver.SetPorts(ports);
    ASSERT_EQ(driver.Open("COM3"), 0);
    EXPECT_EQ(driver.SoundPort(), nullptr) << "another kind of port is no sound port";
    driver.Close();
}

} // namespace
} // namespace zorvek
