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

// Holds both ends of a pseudo-terminal. The port reaches the slave through entry 0 of the port
// map, which is COM1, while the test plays the far device on the master and reads line settings
// back through its own slave descriptor.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[128] = {};
        // Without a pseudo-terminal the test is skipped and port_ stays empty; TearDown copes,
        // since both descriptors are still -1.
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
        device_ = name;
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        port_ = MakePort();
    }

    void TearDown() override
    {
        port_.reset();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }

    std::unique_ptr<SerialDriver> MapDriver()
    {
        PortDevices ports;
        ports[0] = device_;
        return std::make_unique<PortMapDriver>(ports);
    }

    std::unique_ptr<TCommPort> MakePort(std::unique_ptr<SerialDriver> driver = nullptr)
    {
        // A test that needs to watch the driver passes its own wrapper; otherwise the port gets a
        // plain map driver. Ports made here share received_ and messages_.
        return std::make_unique<TCommPort>(
            driver ? std::move(driver) : MapDriver(),
            CommPortEvents{received_.Callback(), mainThread_.Poster(),
                           [this](const std::string& text) { messages_.push_back(text); }});
    }

    void MasterWrite(const std::string& bytes)
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the port sent, once `size` bytes have come (5 s at most).
    std::string MasterRead(std::size_t size)
    {
        std::string got;
        // 500 rounds of at most 10 ms give the 5 s. Running out of time returns what has come so
        // far, so the caller compares the whole string and sees a short read as a mismatch.
        for (int round = 0; round < 500 && got.size() < size; ++round) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master_ = -1;
    int slave_ = -1;  // kept open so the test can read the line settings back
    std::string device_;
    ManualMainThread mainThread_;
    NotificationLog received_;
    std::vector<std::string> messages_;
    std::unique_ptr<TCommPort> port_;
};

TEST_F(PtyTest, BytesTravelBothWays)
{
    port_->OpenPort();
    MasterWrite("RYRY\r\n");
    ASSERT_TRUE(received_.AwaitTotal(6));
    EXPECT_EQ(port_->TakeReceived(), "RYRY\r\n");

    std::string all;
    // All 256 values go out, so a line that translates newlines, swallows control characters or
    // strips the eighth bit shows up here; the CR LF above tests translation on the way in.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    port_->WriteText(all);
    EXPECT_EQ(MasterRead(all.size()), all) << "the line must be 8-bit clean both ways";
}

TEST_F(PtyTest, EachBurstIsAnnouncedOnceWithItsCountAndTheRunningTotal)
{
    port_->OpenPort();
    MasterWrite("0123456789");
    // The second burst is written only after the first is announced; otherwise both could arrive
    // in one read and give a single entry {13, 13}.
    ASSERT_TRUE(received_.Await(1));
    MasterWrite("abc");
    ASSERT_TRUE(received_.Await(2));
    const std::vector<NotificationLog::Entry> expected = {{10, 10}, {3, 13}};
    EXPECT_EQ(received_.Entries(), expected);
    EXPECT_EQ(port_->TakeReceived(), "0123456789abc");
}

TEST_F(PtyTest, TheTotalStartsAgainWithEveryOpening)
{
    port_->OpenPort();
    MasterWrite("abcd");
    ASSERT_TRUE(received_.AwaitTotal(4));
    port_->ClosePort();
    // Only the log is emptied. The four bytes were not taken before the close, so the later take
    // returning just xy shows that they do not carry over, and the total is 2 rather than 6.
    received_.Clear();

    port_->OpenPort();
    MasterWrite("xy");
    ASSERT_TRUE(received_.Await(1));
    EXPECT_EQ(received_.Entries(), (std::vector<NotificationLog::Entry>{{2, 2}}));
    EXPECT_EQ(port_->TakeReceived(), "xy");
}

TEST_F(PtyTest, ASecondOpenOfTheSameDeviceFails)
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
    EXPECT_FALSE(second->IsOpen());

    port_->ClosePort();
    EXPECT_NO_THROW(second->OpenPort()) << "the device is free again once closed";
}

TEST_F(PtyTest, EveryRateReachesTheDeviceAsAWholeNumber)
{
    // 45 is stored while the port is closed and applied at opening. Rates such as 45 and 57 have
    // no constant in classic termios, so the test reads back a number rather than a speed code.
    port_->SetBaudRate(45);
    port_->OpenPort();
    LineSettings back;
    ASSERT_EQ(termios2::ReadLine(slave_, back), 0);
    EXPECT_EQ(back.BaudRate, 45u) << "the rate stored before opening";

    for (const std::uint32_t rate : {30u, 45u, 50u, 57u, 75u, 100u, 110u, 200u, 300u, 600u, 1200u, 2400u,
                                     4800u, 9600u, 19200u, 38400u, 57600u}) {
        port_->SetBaudRate(static_cast<std::int32_t>(rate));
        ASSERT_EQ(termios2::ReadLine(slave_, back), 0);
        EXPECT_EQ(back.BaudRate, rate);
    }
}

TEST_F(PtyTest, APseudoTerminalTakesAnyFramingAndModemLineAndShowsCtsOn)
{
    port_->SetHandshaking(Handshaking::None);
    port_->OpenPort();
    EXPECT_NO_THROW({
        port_->SetByteSize(5);
        port_->SetStopBits(LineStopBits::OneAndHalf);
        port_->SetParity(LineParity::Even);
        port_->SetRTSControl(true);
        port_->SetDTRControl(true);
    });
    // CTS reads on with RTS raised and, below, with it dropped, so it does not follow RTS on such
    // a line.
    EXPECT_TRUE(port_->IsCTSOn());
    port_->SetRTSControl(false);
    EXPECT_TRUE(port_->IsCTSOn());
}

TEST_F(PtyTest, AFramingNoUartHasIsRefusedAndTheLineKeepsItsSettings)
{
    port_->OpenPort();  // 9600 8N1
    try {
        port_->SetStopBits(LineStopBits::OneAndHalf);
        FAIL() << "1.5 stop bits with 8 data bits accepted";
    } catch (const ECommError& e) {
        EXPECT_EQ(e.ErrorCode, ceStopBits);
    }
    EXPECT_EQ(port_->Settings().StopBits, LineStopBits::One);
    LineSettings back;
    ASSERT_EQ(termios2::ReadLine(slave_, back), 0);
    EXPECT_EQ(back.StopBits, LineStopBits::One);
    EXPECT_EQ(back.BaudRate, 9600u);

    // With 5 data bits the same request is Baudot's framing.
    port_->SetByteSize(5);
    EXPECT_NO_THROW(port_->SetStopBits(LineStopBits::OneAndHalf));
}

TEST_F(PtyTest, ThePortIsOpenedToDropItsModemLinesWhenTheProgramEnds)
{
    // The drop itself needs a real UART and a meter; the flag that asks the kernel for it
    // is what can be read back here.
    port_->OpenPort();
    EXPECT_TRUE(termios2::HangsUpOnClose(slave_));
    // Each change writes the line settings again, which must not lose the flag.
    port_->SetBaudRate(45);
    port_->SetByteSize(5);
    EXPECT_TRUE(termios2::HangsUpOnClose(slave_)) << "kept by every later line change";

    // An inverted keying input: the drop at close would key the transmitter.
    port_->SetHangUpOnClose(false);
    EXPECT_FALSE(termios2::HangsUpOnClose(slave_));
    port_->SetBaudRate(50);
    EXPECT_FALSE(termios2::HangsUpOnClose(slave_)) << "kept by every later line change";
    // The choice belongs to the port, not to one opening, so it must survive a close.
    port_->ClosePort();
    port_->OpenPort();
    EXPECT_FALSE(termios2::HangsUpOnClose(slave_)) << "and by the next opening";
}

TEST_F(PtyTest, AHungUpLineNeitherSpinsTheReaderNorBlocksClosing)
{
    auto counting = std::make_unique<CountingDriver>(MapDriver());
    CountingDriver& driver = *counting;
    port_ = MakePort(std::move(counting));
    port_->OpenPort();

    ::close(master_);
    // Stops TearDown from closing the same number twice.
    master_ = -1;
    // The reader notices the hang-up on its own thread, so the test yields until the first report,
    // with a bound on the tries so that a missed one fails instead of hanging.
    for (int i = 0; i < 5'000'000 && driver.HangUpsReported == 0; ++i) std::this_thread::yield();
    ASSERT_EQ(driver.HangUpsReported, 1);
    const int callsAtHangUp = driver.ReaderCalls;

    // A write on the dead line fails and is reported; a spinning reader would keep
    // calling the driver all the while.
    port_->WriteText("RY");
    // The write error is posted to the main thread, and messages_ gets it when the test runs that
    // call by hand.
    ASSERT_TRUE(mainThread_.RunNext());
    EXPECT_EQ(messages_, std::vector<std::string>{"writefile error : " + std::to_string(EIO)});

    port_->ClosePort();
    EXPECT_FALSE(port_->IsOpen());
    // Equal counts across the failed write and the close show that the reader made no further
    // driver call after the hang-up.
    EXPECT_EQ(driver.ReaderCalls, callsAtHangUp);
    EXPECT_EQ(driver.HangUpsReported, 1);
}

} // namespace
} // namespace zorvek
