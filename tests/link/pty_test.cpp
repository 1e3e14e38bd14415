// The real serial path on a pseudo-terminal: the test holds the master side, the port
// opens the slave through the COM1 entry of the port map.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include "link/commport.h"
#include "support/countingdriver.h"
#include "support/manualmainthread.h"
#include "support/notificationlog.h"
#include "link/portmap.h"
#include "link/termios2line.h"

namespace zorvek {
namespace {

using testkit::CountingDriver;
using testkit::ManualMainThread;
using testkit::NotificationLog;

class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[128] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
        device = name;
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        port = MakePort();
    }

    void TearDown() override
    {
        port.reset();
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }

    std::unique_ptr<SerialDriver> MapDriver()
    {
        PortDevices ports;
        ports[0] = device;
        return std::make_unique<PortMapDriver>(ports);
    }

    std::unique_ptr<TCommPort> MakePort(std::unique_ptr<SerialDriver> driver = nullptr)
    {
        return std::make_unique<TCommPort>(
            driver ? std::move(driver) : MapDriver(),
            CommPortEvents{received.Callback(), mainThread.Poster(),
                           [this](const std::string& text) { messages.push_back(text); }});
    }

    void MasterWrite(const std::string& bytes)
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the port sent, once `size` bytes have come (5 s at most).
    std::string MasterRead(std::size_t size)
    {
        std::string got;
        for (int round = 0; round < 500 && got.size() < size; ++round) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master = -1;
    int slave = -1;  // kept open so the test can read the line settings back
    std::string device;
    ManualMainThread mainThread;
    NotificationLog received;
    std::vector<std::string> messages;
    std::unique_ptr<TCommPort> port;
};

TEST_F(PtyTest, BytesTravelBothWays)
{
    port->OpenPort();
    MasterWrite("RYRY\r\n");
    ASSERT_TRUE(received.AwaitTotal(6));
    EXPECT_EQ(port->TakeReceived(), "RYRY\r\n");

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    port->WriteText(all);
    EXPECT_EQ(MasterRead(all.size()), all) << "the line must be 8-bit clean both ways";
}

TEST_F(PtyTest, EachBurstIsAnnouncedOnceWithItsCountAndTheRunningTotal)
{
    port->OpenPort();
    MasterWrite("0123456789");
    ASSERT_TRUE(received.Await(1));
    MasterWrite("abc");
    ASSERT_TRUE(received.Await(2));
    const std::vector<NotificationLog::Entry> expected = {{10, 10}, {3, 13}};
    EXPECT_EQ(received.Entries(), expected);
    EXPECT_EQ(port->TakeReceived(), "0123456789abc");
}

TEST_F(PtyTest, TheTotalStartsAgainWithEveryOpening)
{
    port->OpenPort();
    MasterWrite("abcd");
    ASSERT_TRUE(received.AwaitTotal(4));
    port->ClosePort();
    received.Clear();

    port->OpenPort();
    MasterWrite("xy");
    ASSERT_TRUE(received.Await(1));
    EXPECT_EQ(received.Entries(), (std::vector<NotificationLog::Entry>{{2, 2}}));
    EXPECT_EQ(port->TakeReceived(), "xy");
}

TEST_F(PtyTest, ASecondOpenOfTheSameDeviceFails)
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
    EXPECT_FALSE(second->IsOpen());

    port->ClosePort();
    EXPECT_NO_THROW(second->OpenPort()) << "the device is free again once closed";
}

TEST_F(PtyTest, EveryRateReachesTheDeviceAsAWholeNumber)
{
    port->SetBaudRate(45);
    port->OpenPort();
    LineSettings back;
    ASSERT_EQ(termios2::ReadLine(slave, back), 0);
    EXPECT_EQ(back.BaudRate, 45u) << "the rate stored before opening";

    for (const std::uint32_t rate : {30u, 45u, 50u, 57u, 75u, 100u, 110u, 200u, 300u, 600u, 1200u, 2400u,
                                     4800u, 9600u, 19200u, 38400u, 57600u}) {
        port->SetBaudRate(static_cast<std::int32_t>(rate));
        ASSERT_EQ(termios2::ReadLine(slave, back), 0);
        EXPECT_EQ(back.BaudRate, rate);
    }
}

TEST_F(PtyTest, APseudoTerminalTakesAnyFramingAndModemLineAndShowsCtsOn)
{
    port->SetHandshaking(Handshaking::None);
    port->OpenPort();
    EXPECT_NO_THROW({
        port->SetByteSize(5);
        port->SetStopBits(LineStopBits::OneAndHalf);
        port->SetParity(LineParity::Even);
        port->SetRTSControl(true);
        port->SetDTRControl(true);
    });
    EXPECT_TRUE(port->IsCTSOn());
    port->SetRTSControl(false);
    EXPECT_TRUE(port->IsCTSOn());
}

TEST_F(PtyTest, AFramingNoUartHasIsRefusedAndTheLineKeepsItsSettings)
{
    port->OpenPort();  // 9600 8N1
    try {
        port->SetStopBits(LineStopBits::OneAndHalf);
        FAIL() << "1.5 stop bits with 8 data bits accepted";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceStopBits);
    }
    EXPECT_EQ(port->Settings().StopBits, LineStopBits::One);
    LineSettings back;
    ASSERT_EQ(termios2::ReadLine(slave, back), 0);
    EXPECT_EQ(back.StopBits, LineStopBits::One);
    EXPECT_EQ(back.BaudRate, 9600u);

    // With 5 data bits the same request is Baudot's framing.
    port->SetByteSize(5);
    EXPECT_NO_THROW(port->SetStopBits(LineStopBits::OneAndHalf));
}

TEST_F(PtyTest, ThePortIsOpenedToDropItsModemLinesWhenTheProgramEnds)
{
    // The drop itself needs a real UART and a meter; the flag that asks the kernel for it
    // is what can be read back here.
    port->OpenPort();
    EXPECT_TRUE(termios2::HangsUpOnClose(slave));
    port->SetBaudRate(45);
    port->SetByteSize(5);
    EXPECT_TRUE(termios2::HangsUpOnClose(slave)) << "kept by every later line change";

    // An inverted keying input: the drop at close would key the transmitter.
    port->SetHangUpOnClose(false);
    EXPECT_FALSE(termios2::HangsUpOnClose(slave));
    port->SetBaudRate(50);
    EXPECT_FALSE(termios2::HangsUpOnClose(slave)) << "kept by every later line change";
    port->ClosePort();
    port->OpenPort();
    EXPECT_FALSE(termios2::HangsUpOnClose(slave)) << "and by the next opening";
}

TEST_F(PtyTest, AHungUpLineNeitherSpinsTheReaderNorBlocksClosing)
{
    auto counting = std::make_unique<CountingDriver>(MapDriver());
    CountingDriver& driver = *counting;
    port = MakePort(std::move(counting));
    port->OpenPort();

    ::close(master);
    master = -1;
    for (int i = 0; i < 5'000'000 && driver.hangUpsReported == 0; ++i) std::this_thread::yield();
    ASSERT_EQ(driver.hangUpsReported, 1);
    const int callsAtHangUp = driver.readerCalls;

    // A write on the dead line fails and is reported; a spinning reader would keep
    // calling the driver all the while.
    port->WriteText("RY");
    ASSERT_TRUE(mainThread.RunNext());
    EXPECT_EQ(messages, std::vector<std::string>{"writefile error : " + std::to_string(EIO)});

    port->ClosePort();
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(driver.readerCalls, callsAtHangUp);
    EXPECT_EQ(driver.hangUpsReported, 1);
}

} // namespace
} // namespace zorvek
