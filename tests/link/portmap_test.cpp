#include "link/portmap.h"

#include <gtest/gtest.h>

#include "link/commport.h"
#include "support/notificationlog.h"

namespace zorvek {
namespace {

using testkit::NotificationLog;

TEST(PortDevice, MapsComPortsThroughTheSectionAndFallsBackToTheStandardDevices)
{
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
