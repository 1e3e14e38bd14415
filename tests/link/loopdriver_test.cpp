/*
 * Checks LoopDriver, which hands sent characters back as input after the time they would take on a
 * serial line. Time comes from a FakeClock: tests set it, and the driver's own waits move it
 * forward, so expected times are exact to the nanosecond. Transmit queues characters and returns
 * at once, while Write returns when its last one has left. The last test runs a whole TCommPort
 * over the loop.
 */
#include "link/loopdriver.h"

#include <gtest/gtest.h>

#include "link/commport.h"
#include "support/fakeclock.h"
#include "support/notificationlog.h"

namespace zorvek {
namespace {

using namespace std::chrono;
using testkit::FakeClock;
using testkit::NotificationLog;

LineSettings Framing(std::uint32_t rate, std::uint8_t bits, LineParity parity, LineStopBits stop)
{
    LineSettings s;
    s.BaudRate = rate;
    s.ByteSize = bits;
    s.Parity = parity;
    s.StopBits = stop;
    return s;
}

class LoopDriverTest : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed open is
    // only recorded.
    LoopDriverTest() { EXPECT_EQ(loop_.Open("loop"), 0); }

    std::size_t Arrived()
    {
        std::size_t n = 0;
        EXPECT_EQ(loop_.InputCount(n), 0);
        return n;
    }
    std::string ReadAll()
    {
        char buffer[256];
        std::size_t got = 0;
        EXPECT_EQ(loop_.Read(buffer, sizeof buffer, got), 0);
        return std::string(buffer, got);
    }

    // clock_ has to be declared before loop_, which is initialised with it and must not outlive
    // it.
    FakeClock clock_;
    LoopDriver loop_{clock_};
};

TEST_F(LoopDriverTest, EachCharacterTakesStartDataParityAndStopBitsAtTheRate)
{
    // Bits per character are 1 start, the data, 1 for parity if used, and the stop bits. At 45
    // baud 1 + 5 + 1.5 is 7.5 bits, or 166,666,666 ns; at 110 baud 1 + 7 + 1 + 2 is 11 bits, or
    // 100 ms.
    const struct {
        LineSettings Framing;
        nanoseconds PerCharacter;
    } cases[] = {
        {Framing(45, 5, LineParity::None, LineStopBits::OneAndHalf), nanoseconds(7'500'000'000 / 45)},
        {Framing(110, 7, LineParity::Even, LineStopBits::Two), nanoseconds(11'000'000'000 / 110)},
        {Framing(9600, 8, LineParity::None, LineStopBits::One), nanoseconds(10'000'000'000 / 9600)},
        {Framing(57, 5, LineParity::Mark, LineStopBits::OneAndHalf), nanoseconds(8'500'000'000 / 57)},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(loop_.SetSettings(c.Framing), 0);
        ASSERT_EQ(loop_.Purge(), 0);
        const auto start = clock_.Now();
        loop_.Transmit("\x03\x1B", 2);  // Baudot A and FIGS
        const auto tick = c.PerCharacter;
        clock_.Set(start + tick - nanoseconds(1));
        EXPECT_EQ(Arrived(), 0u) << c.Framing.BaudRate;
        clock_.Set(start + tick);
        EXPECT_EQ(Arrived(), 1u) << c.Framing.BaudRate;
        clock_.Set(start + 2 * tick - nanoseconds(1));
        EXPECT_EQ(Arrived(), 1u) << c.Framing.BaudRate;
        clock_.Set(start + 2 * tick);
        EXPECT_EQ(Arrived(), 2u) << c.Framing.BaudRate;
        EXPECT_EQ(ReadAll(), "\x03\x1B");
    }
}

TEST_F(LoopDriverTest, AWriteFinishesWhenItsLastCharacterHasLeftAndTheNextQueuesBehindIt)
{
    ASSERT_EQ(loop_.SetSettings(Framing(45, 5, LineParity::None, LineStopBits::OneAndHalf)), 0);
    const auto tick = loop_.CharacterTime();
    const auto start = clock_.Now();
    loop_.Transmit("\x01\x02\x03", 3);  // still on the line when the write below starts
    ASSERT_EQ(loop_.Write("\x04\x05", 2), 0);
    // Three characters are ahead of the two written, so the write ends after 5 ticks of
    // 166,666,666 ns, about 0.83 s.
    EXPECT_EQ(clock_.Now(), start + 5 * tick);
    EXPECT_EQ(Arrived(), 5u);
    EXPECT_EQ(ReadAll(), "\x01\x02\x03\x04\x05");
}

TEST_F(LoopDriverTest, WaitingForInputLastsUntilTheFirstCharacterArrives)
{
    ASSERT_EQ(loop_.SetSettings(Framing(50, 5, LineParity::None, LineStopBits::OneAndHalf)), 0);
    const auto start = clock_.Now();
    EXPECT_EQ(loop_.WaitForInput(5), WaitResult::TimedOut);
    EXPECT_EQ(clock_.Now(), start + milliseconds(5));

    loop_.Transmit("XY", 2);
    EXPECT_EQ(loop_.WaitForInput(-1), WaitResult::Ready);
    // At 50 baud a character of 7.5 bits takes 150 ms. Sent at 5 ms, the first arrives at 155 ms
    // and ends the wait, with the second still on the line.
    EXPECT_EQ(clock_.Now(), start + milliseconds(5) + loop_.CharacterTime());
    EXPECT_EQ(Arrived(), 1u);

    // The cancel comes before the wait and still ends it, although the first character is unread
    // and would otherwise make it Ready.
    loop_.CancelInputWait();
    EXPECT_EQ(loop_.WaitForInput(-1), WaitResult::Cancelled);
}

TEST_F(LoopDriverTest, CharactersAreCutToTheDataBits)
{
    const std::pair<std::uint8_t, char> cases[] = {{5, '\x1F'}, {7, '\x7F'}, {8, '\xFF'}};
    for (const auto& [bits, expected] : cases) {
        ASSERT_EQ(loop_.SetSettings(Framing(9600, bits, LineParity::None,
                                           bits == 5 ? LineStopBits::OneAndHalf : LineStopBits::One)), 0);
        ASSERT_EQ(loop_.Write("\xFF", 1), 0);
        EXPECT_EQ(ReadAll(), std::string(1, expected)) << int(bits);
    }
}

TEST_F(LoopDriverTest, CtsFollowsRtsAndDsrFollowsDtr)
{
    LineSettings s;
    // All four combinations are tried, so a status bit that followed the wrong line would show.
    for (const auto rts : {LineControl::Disable, LineControl::Enable}) {
        for (const auto dtr : {LineControl::Disable, LineControl::Enable}) {
            s.RtsControl = rts;
            s.DtrControl = dtr;
            ASSERT_EQ(loop_.SetSettings(s), 0);
            unsigned status = 0;
            ASSERT_EQ(loop_.GetModemStatus(status), 0);
            EXPECT_EQ((status & kModemCTS) != 0, rts == LineControl::Enable);
            EXPECT_EQ((status & kModemDSR) != 0, dtr == LineControl::Enable);
        }
    }
}

TEST_F(LoopDriverTest, APurgeDropsWhatIsStillOnTheLine)
{
    loop_.Transmit("ABC", 3);
    ASSERT_EQ(loop_.Purge(), 0);
    // Even at 45 baud three Baudot characters take only half a second, so ten seconds would bring
    // them in had the purge left them.
    clock_.Advance(seconds(10));
    EXPECT_EQ(Arrived(), 0u);
}

TEST(LoopPlug, WhatGoesOutThroughThePortComesBackInOrder)
{
    FakeClock clock;
    NotificationLog received;
    TCommPort port(std::make_unique<LoopDriver>(clock), CommPortEvents{received.Callback(), {}, {}});
    port.SetBaudRate(45);
    port.SetByteSize(5);
    port.SetStopBits(LineStopBits::OneAndHalf);
    // With no handshaking RTS is off, and the loop ties CTS to it, which is why CTS reads off
    // below until RTS is set.
    port.SetHandshaking(Handshaking::None);
    port.OpenPort();

    std::string sent;
    // Values 0 to 31 fit 5 data bits, so the loop's cut changes none. Pieces of 7 make 29 writes,
    // the last of 4, and must still join in order.
    for (int i = 0; i < 200; ++i) sent += static_cast<char>(i % 32);
    for (std::size_t i = 0; i < sent.size(); i += 7) port.WriteText(sent.substr(i, 7));
    ASSERT_TRUE(received.AwaitTotal(sent.size()));
    EXPECT_EQ(port.TakeReceived(), sent);

    EXPECT_FALSE(port.IsCTSOn());
    port.SetRTSControl(true);
    EXPECT_TRUE(port.IsCTSOn());
}

} // namespace
} // namespace zorvek
