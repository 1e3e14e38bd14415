// A port on another machine, played by ser2net serving a pseudo-terminal on a local TCP
// port: the test holds the pseudo-terminal's master side as the far end of the line and
// reads the settings ser2net gave the device back from it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <random>

#include "link/commport.h"
#include "link/netaddress.h"
#include "link/portmap.h"
#include "link/termios2line.h"
#include "support/childprocess.h"
#include "support/ser2netserver.h"
#include "support/countingdriver.h"
#include "support/manualmainthread.h"
#include "support/notificationlog.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

using testkit::ChildProcess;
using testkit::CountingDriver;
using testkit::ManualMainThread;
using testkit::NotificationLog;
using testkit::TempDir;

class Ser2NetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testkit::Ser2NetServer::Installed())
            GTEST_SKIP() << "ser2net is not installed (scripts/install-deps installs it)";
        std::string error;
        ASSERT_TRUE(remote.Start(error)) << error;
        port = MakePort();
    }

    void TearDown() override { port.reset(); }

    std::unique_ptr<SerialDriver> MapDriver()
    {
        PortDevices ports;
        ports[0] = address;
        return std::make_unique<PortMapDriver>(ports);
    }

    std::unique_ptr<TCommPort> MakePort(std::unique_ptr<SerialDriver> driver = nullptr)
    {
        return std::make_unique<TCommPort>(
            driver ? std::move(driver) : MapDriver(),
            CommPortEvents{received.Callback(), mainThread.Poster(),
                           [this](const std::string& text) { messages.push_back(text); }});
    }

    void OpenWithoutFlowControl()
    {
        port->SetHandshaking(Handshaking::None);
        port->OpenPort();
    }

    LineSettings DeviceLine()
    {
        LineSettings back;
        EXPECT_EQ(termios2::ReadLine(master, back), 0);
        return back;
    }

    tcflag_t DeviceFlags()
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(master, &t), 0);
        return t.c_cflag;
    }

    // What reached the far end, once `size` bytes have come (5 s at most).
    std::string MasterRead(std::size_t size)
    {
        std::string got;
        for (int round = 0; round < 500 && got.size() < size; ++round) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // The slave end stays open, so the line's settings stay readable between connections.
    testkit::Ser2NetServer remote;
    int& master = remote.master;
    ChildProcess& server = remote.server;
    const std::string& address = remote.address;
    ManualMainThread mainThread;
    NotificationLog received;
    std::vector<std::string> messages;
    std::unique_ptr<TCommPort> port;
};

std::string Pattern(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    for (std::size_t i = 0; i < 256 && i < size; ++i) bytes[i] = static_cast<char>(i);  // every value, 255 too
    return bytes;
}

TEST_F(Ser2NetTest, AMegabyteEachWayArrivesWholeAndInOrder)
{
    port->SetBaudRate(4'000'000);  // the write paces itself by the remote line's rate
    OpenWithoutFlowControl();
    constexpr std::size_t kSize = 1 << 20;
    const std::string out = Pattern(kSize, 1);
    const std::string in = Pattern(kSize, 2);

    port->WriteText(out);
    std::string atFarEnd, atPort;
    std::size_t fed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((atFarEnd.size() < kSize || atPort.size() < kSize) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, static_cast<short>(POLLIN | (fed < kSize ? POLLOUT : 0)), 0};
        ::poll(&p, 1, 5);
        if (p.revents & POLLIN) {
            char buffer[8192];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) atFarEnd.append(buffer, static_cast<std::size_t>(n));
        }
        if ((p.revents & POLLOUT) && fed < kSize) {
            const ssize_t n = ::write(master, in.data() + fed, std::min<std::size_t>(4096, kSize - fed));
            if (n > 0) fed += static_cast<std::size_t>(n);
        }
        atPort += port->TakeReceived();
    }
    ASSERT_EQ(atFarEnd.size(), kSize);
    ASSERT_EQ(atPort.size(), kSize);
    EXPECT_TRUE(atFarEnd == out) << "bytes to the line lost, doubled or reordered";
    EXPECT_TRUE(atPort == in) << "bytes from the line lost, doubled or reordered";
    EXPECT_TRUE(messages.empty());
}

TEST_F(Ser2NetTest, RatesReachTheDeviceAsWholeNumbers)
{
    port->SetBaudRate(45);
    OpenWithoutFlowControl();
    EXPECT_EQ(DeviceLine().BaudRate, 45u) << "the rate stored before opening";
    for (const std::uint32_t rate : {30u, 45u, 50u, 57u, 75u, 100u, 110u, 300u, 1200u, 9600u, 57600u}) {
        port->SetBaudRate(static_cast<std::int32_t>(rate));
        EXPECT_EQ(DeviceLine().BaudRate, rate);
    }
}

TEST_F(Ser2NetTest, FramingRequestsAreTakenAndStopBitsReachTheDevice)
{
    OpenWithoutFlowControl();
    // The pseudo-terminal keeps 8 bits and no parity whatever ser2net asks of it; that
    // those requests were acknowledged shows in the setters not raising.
    for (const int bits : {5, 6, 7, 8}) EXPECT_NO_THROW(port->SetByteSize(bits)) << bits;
    for (const auto parity : {LineParity::Odd, LineParity::Even, LineParity::Mark, LineParity::Space, LineParity::None})
        EXPECT_NO_THROW(port->SetParity(parity)) << static_cast<int>(parity);

    port->SetStopBits(LineStopBits::Two);
    EXPECT_NE(DeviceFlags() & CSTOPB, 0u);
    port->SetStopBits(LineStopBits::One);
    EXPECT_EQ(DeviceFlags() & CSTOPB, 0u);

    // Baudot: 5 data bits with 1.5 stop bits, which the device runs as 5 bits with CSTOPB.
    port->SetByteSize(5);
    EXPECT_NO_THROW(port->SetStopBits(LineStopBits::OneAndHalf));
    EXPECT_NE(DeviceFlags() & CSTOPB, 0u);
    EXPECT_EQ(port->Settings().StopBits, LineStopBits::OneAndHalf);

    // With 8 data bits no UART has 1.5 stop bits: refused, and the line keeps 1.
    port->SetStopBits(LineStopBits::One);
    port->SetByteSize(8);
    try {
        port->SetStopBits(LineStopBits::OneAndHalf);
        ADD_FAILURE() << "1.5 stop bits with 8 data bits accepted";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceStopBits);
    }
    EXPECT_EQ(port->Settings().StopBits, LineStopBits::One);
    EXPECT_EQ(DeviceFlags() & CSTOPB, 0u);
}

TEST_F(Ser2NetTest, ModemLinesPurgeAndCtsFollowTheServer)
{
    OpenWithoutFlowControl();
    EXPECT_NO_THROW({
        port->SetRTSControl(true);
        port->SetDTRControl(true);
        port->SetRTSControl(false);
        port->SetDTRControl(false);
        port->PurgePort();
    });
    // ser2net reports the modem inputs of a line without them: CTS off.
    EXPECT_FALSE(port->IsCTSOn());
}

TEST_F(Ser2NetTest, TheRemotePortOpensOnceOnly)
{
    port->OpenPort();
    auto second = MakePort();
    try {
        second->OpenPort();
        FAIL() << "opened twice";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceCannotOpen);
        EXPECT_STREQ(e.what(), "Serial Port Device can not be opened.");
    }
    port->ClosePort();
    EXPECT_NO_THROW(second->OpenPort()) << "free again once closed";
}

TEST_F(Ser2NetTest, APortAnotherClientHoldsDoesNotOpen)
{
    // Another program is on the server: ser2net tells a second client it is busy.
    int other = -1;
    ASSERT_EQ(ConnectTcp(*ParseNetAddress(address, "rfc2217"), 2000, other), 0);
    char banner[256];
    pollfd p{other, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0);
    ASSERT_GT(::recv(other, banner, sizeof banner, 0), 0);  // the server took it
    auto map = MapDriver();
    std::atomic<int> dropsNotified{0};
    static_cast<PortMapDriver&>(*map).SetHangUpNotify([&dropsNotified] { ++dropsNotified; });
    port = MakePort(std::move(map));
    EXPECT_THROW(port->OpenPort(), ECommError);
    EXPECT_FALSE(port->IsOpen());
    port.reset();
    EXPECT_EQ(dropsNotified, 0) << "a port that never opened did not drop";
    ::close(other);
}

TEST_F(Ser2NetTest, NoServerMeansTheDeviceCannotBeOpened)
{
    server.Kill();
    try {
        port->OpenPort();
        FAIL() << "opened without a server";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceCannotOpen);
        EXPECT_STREQ(e.what(), "Serial Port Device can not be opened.");
    }
}

TEST_F(Ser2NetTest, AServerKilledMidStreamIsAHangUpReportedOnceWithoutSpinning)
{
    auto map = MapDriver();
    std::atomic<int> dropsNotified{0};
    static_cast<PortMapDriver&>(*map).SetHangUpNotify([&dropsNotified] { ++dropsNotified; });
    auto counting = std::make_unique<CountingDriver>(std::move(map));
    CountingDriver& driver = *counting;
    port = MakePort(std::move(counting));
    OpenWithoutFlowControl();

    const std::string burst(4096, 'R');
    ASSERT_EQ(::write(master, burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
    ASSERT_TRUE(received.Await(1));
    server.Kill();
    for (int i = 0; i < 5'000'000 && driver.hangUpsReported == 0; ++i) std::this_thread::yield();
    ASSERT_EQ(driver.hangUpsReported, 1);
    const int callsAtHangUp = driver.readerCalls;

    // A write on the dead link fails and is reported; a spinning reader would keep
    // calling the driver all the while.
    port->WriteText("RY");
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_EQ(messages, std::vector<std::string>{"writefile error : " + std::to_string(EIO)});
    EXPECT_THROW(port->SetRTSControl(true), ECommError);
    EXPECT_FALSE(port->IsCTSOn());

    port->ClosePort();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(driver.readerCalls, callsAtHangUp);
    EXPECT_EQ(driver.hangUpsReported, 1);
    EXPECT_EQ(dropsNotified, 1) << "the owner hears of the drop once";
}

} // namespace
} // namespace zorvek
