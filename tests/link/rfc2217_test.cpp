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
        ASSERT_TRUE(remote_.Start(error)) << error;
        port_ = MakePort();
    }

    void TearDown() override { port_.reset(); }

    std::unique_ptr<SerialDriver> MapDriver()
    {
        PortDevices ports;
        ports[0] = address_;
        return std::make_unique<PortMapDriver>(ports);
    }

    std::unique_ptr<TCommPort> MakePort(std::unique_ptr<SerialDriver> driver = nullptr)
    {
        return std::make_unique<TCommPort>(
            driver ? std::move(driver) : MapDriver(),
            CommPortEvents{received_.Callback(), mainThread_.Poster(),
                           [this](const std::string& text) { messages_.push_back(text); }});
    }

    void OpenWithoutFlowControl()
    {
        port_->SetHandshaking(Handshaking::None);
        port_->OpenPort();
    }

    LineSettings DeviceLine()
    {
        LineSettings back;
        EXPECT_EQ(termios2::ReadLine(master_, back), 0);
        return back;
    }

    tcflag_t DeviceFlags()
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(master_, &t), 0);
        return t.c_cflag;
    }

    // What reached the far end, once `size` bytes have come (5 s at most).
    std::string MasterRead(std::size_t size)
    {
        std::string got;
        for (int round = 0; round < 500 && got.size() < size; ++round) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // The slave end stays open, so the line's settings stay readable between connections.
    testkit::Ser2NetServer remote_;
    int& master_ = remote_.Master;
    ChildProcess& server_ = remote_.Server;
    const std::string& address_ = remote_.Address;
    ManualMainThread mainThread_;
    NotificationLog received_;
    std::vector<std::string> messages_;
    std::unique_ptr<TCommPort> port_;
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
    port_->SetBaudRate(4'000'000);  // the write paces itself by the remote line's rate
    OpenWithoutFlowControl();
    constexpr std::size_t kSize = 1 << 20;
    const std::string out = Pattern(kSize, 1);
    const std::string in = Pattern(kSize, 2);

    port_->WriteText(out);
    std::string atFarEnd, atPort;
    std::size_t fed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((atFarEnd.size() < kSize || atPort.size() < kSize) && std::chrono::steady_clock::now() < deadline) {
        pollfd p{master_, static_cast<short>(POLLIN | (fed < kSize ? POLLOUT : 0)), 0};
        ::poll(&p, 1, 5);
        if (p.revents & POLLIN) {
            char buffer[8192];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) atFarEnd.append(buffer, static_cast<std::size_t>(n));
        }
        if ((p.revents & POLLOUT) && fed < kSize) {
            const ssize_t n = ::write(master_, in.data() + fed, std::min<std::size_t>(4096, kSize - fed));
            if (n > 0) fed += static_cast<std::size_t>(n);
        }
        atPort += port_->TakeReceived();
    }
    ASSERT_EQ(atFarEnd.size(), kSize);
    ASSERT_EQ(atPort.size(), kSize);
    EXPECT_TRUE(atFarEnd == out) << "bytes to the line lost, doubled or reordered";
    EXPECT_TRUE(atPort == in) << "bytes from the line lost, doubled or reordered";
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Ser2NetTest, RatesReachTheDeviceAsWholeNumbers)
{
    port_->SetBaudRate(45);
    OpenWithoutFlowControl();
    EXPECT_EQ(DeviceLine().BaudRate, 45u) << "the rate stored before opening";
    for (const std::uint32_t rate : {30u, 45u, 50u, 57u, 75u, 100u, 110u, 300u, 1200u, 9600u, 57600u}) {
        port_->SetBaudRate(static_cast<std::int32_t>(rate));
        EXPECT_EQ(DeviceLine().BaudRate, rate);
    }
}

TEST_F(Ser2NetTest, FramingRequestsAreTakenAndStopBitsReachTheDevice)
{
    OpenWithoutFlowControl();
    // The pseudo-terminal keeps 8 bits and no parity whatever ser2net asks of it; that
    // those requests were acknowledged shows in the setters not raising.
    for (const int bits : {5, 6, 7, 8}) EXPECT_NO_THROW(port_->SetByteSize(bits)) << bits;
    for (const auto parity : {LineParity::Odd, LineParity::Even, LineParity::Mark, LineParity::Space, LineParity::None})
        EXPECT_NO_THROW(port_->SetParity(parity)) << static_cast<int>(parity);

    port_->SetStopBits(LineStopBits::Two);
    EXPECT_NE(DeviceFlags() & CSTOPB, 0u);
    port_->SetStopBits(LineStopBits::One);
    EXPECT_EQ(DeviceFlags() & CSTOPB, 0u);

    // Baudot: 5 data bits with 1.5 stop bits, which the device runs as 5 bits with CSTOPB.
    port_->SetByteSize(5);
    EXPECT_NO_THROW(port_->SetStopBits(LineStopBits::OneAndHalf));
    EXPECT_NE(DeviceFlags() & CSTOPB, 0u);
    EXPECT_EQ(port_->Settings().StopBits, LineStopBits::OneAndHalf);

    // With 8 data bits no UART has 1.5 stop bits: refused, and the line keeps 1.
    port_->SetStopBits(LineStopBits::One);
    port_->SetByteSize(8);
    try {
        port_->SetStopBits(LineStopBits::OneAndHalf);
        ADD_FAILURE() << "1.5 stop bits with 8 data bits accepted";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceStopBits);
    }
    EXPECT_EQ(port_->Settings().StopBits, LineStopBits::One);
    EXPECT_EQ(DeviceFlags() & CSTOPB, 0u);
}

TEST_F(Ser2NetTest, ModemLinesPurgeAndCtsFollowTheServer)
{
    OpenWithoutFlowControl();
    EXPECT_NO_THROW({
        port_->SetRTSControl(true);
        port_->SetDTRControl(true);
        port_->SetRTSControl(false);
        port_->SetDTRControl(false);
        port_->PurgePort();
    });
    // ser2net reports the modem inputs of a line without them: CTS off.
    EXPECT_FALSE(port_->IsCTSOn());
}

TEST_F(Ser2NetTest, TheRemotePortOpensOnceOnly)
{
    port_->OpenPort();
    auto second = MakePort();
    try {
        second->OpenPort();
        FAIL() << "opened twice";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceCannotOpen);
        EXPECT_STREQ(e.what(), "Serial Port Device can not be opened.");
    }
    port_->ClosePort();
    EXPECT_NO_THROW(second->OpenPort()) << "free again once closed";
}

TEST_F(Ser2NetTest, APortAnotherClientHoldsDoesNotOpen)
{
    // Another program is on the server: ser2net tells a second client it is busy.
    int other = -1;
    ASSERT_EQ(ConnectTcp(*ParseNetAddress(address_, "rfc2217"), 2000, other), 0);
    char banner[256];
    pollfd p{other, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 5000), 0);
    ASSERT_GT(::recv(other, banner, sizeof banner, 0), 0);  // the server took it
    auto map = MapDriver();
    std::atomic<int> dropsNotified{0};
    static_cast<PortMapDriver&>(*map).SetHangUpNotify([&dropsNotified] { ++dropsNotified; });
    port_ = MakePort(std::move(map));
    EXPECT_THROW(port_->OpenPort(), ECommError);
    EXPECT_FALSE(port_->IsOpen());
    port_.reset();
    EXPECT_EQ(dropsNotified, 0) << "a port that never opened did not drop";
    ::close(other);
}

TEST_F(Ser2NetTest, NoServerMeansTheDeviceCannotBeOpened)
{
    server_.Kill();
    try {
        port_->OpenPort();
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
    port_ = MakePort(std::move(counting));
    OpenWithoutFlowControl();

    const std::string burst(4096, 'R');
    ASSERT_EQ(::write(master_, burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
    ASSERT_TRUE(received_.Await(1));
    server_.Kill();
    for (int i = 0; i < 5'000'000 && driver.HangUpsReported == 0; ++i) std::this_thread::yield();
    ASSERT_EQ(driver.HangUpsReported, 1);
    const int callsAtHangUp = driver.ReaderCalls;

    // A write on the dead link fails and is reported; a spinning reader would keep
    // calling the driver all the while.
    port_->WriteText("RY");
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_EQ(messages_, std::vector<std::string>{"writefile error : " + std::to_string(EIO)});
    EXPECT_THROW(port_->SetRTSControl(true), ECommError);
    EXPECT_FALSE(port_->IsCTSOn());

    port_->ClosePort();
    EXPECT_FALSE(port_->IsOpen());
    EXPECT_EQ(driver.ReaderCalls, callsAtHangUp);
    EXPECT_EQ(driver.HangUpsReported, 1);
    EXPECT_EQ(dropsNotified, 1) << "the owner hears of the drop once";
}

} // namespace
} // namespace zorvek
