// The transmit engine end to end through the loopback plug, in real (short) time: what
// is typed comes back as the right codes, and the plug's record shows RTS raised
// PTTOnDelay before the first start bit and dropped PTTOffDelay after the last stop bit.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "codes/baudotencoder.h"
#include "link/commport.h"
#include "link/loopdriver.h"
#include "transmit/commportline.h"
#include "transmit/iocycle.h"
#include "transmit/lineptt.h"
#include "support/transmitrig.h"

namespace zorvek {
namespace {

using namespace std::chrono;
using testkit::FakePane;
using testkit::RigSettings;

constexpr int kSettleMs = 60;

void RealDelay(int ms)
{
    std::this_thread::sleep_for(milliseconds(ms));
}

class LoopbackTransmit : public ::testing::TestWithParam<const char*> {};

TEST_P(LoopbackTransmit, TypedTextComesBackWithTheKeyingAroundIt)
{
    auto driver = std::make_unique<LoopDriver>();
    LoopDriver& plug = *driver;
    TCommPort port(std::move(driver), {});
    port.SetHandshaking(Handshaking::None);
    port.SetBaudRate(300);  // fast enough for a unit test, the same pacing as 45 Bd
    port.SetByteSize(5);
    port.SetStopBits(LineStopBits::OneAndHalf);
    port.OpenPort();

    TerminalSettings settings = RigSettings();
    settings.Code = "BAUDOT";
    settings.TXMode = GetParam();
    settings.PTTOnDelay = settings.PTTOffDelay = kSettleMs;
    TransmitState state;
    FakePane pane;
    CommPortLine line(port, [](int ms) { RealDelay(ms); });
    LinePtt ptt(port, PttLine::Rts);
    Transmitter transmitter(settings, state, ptt, line, RealDelay, {});
    TransmitCycle cycle(settings, state, transmitter, line, pane, RealDelay, {});

    const std::string typed = "CQ CQ DE K9XYZ 599";
    BaudotEncoder fresh;
    const std::string expected = fresh.EncodeTransmitText(typed + "\r\n<");
    transmitter.ApplyTXEnabled(true);
    pane.Type(typed + "\n");

    std::string back;
    const auto end = steady_clock::now() + seconds(10);
    while (steady_clock::now() < end && (back.size() < expected.size() || state.PTTKeyed)) {
        if (cycle.IoCycle()) RealDelay(10);  // the pump's pause after an idle cycle
        back += port.TakeReceived();
        if (back.size() >= expected.size() && settings.TXMode == "CONT") transmitter.ApplyTXEnabled(false);
    }
    back += port.TakeReceived();
    EXPECT_EQ(back, expected) << "every code came back, the last one too";

    const auto rts = plug.RtsRecord();
    const auto chars = plug.LineRecord();
    ASSERT_EQ(rts.size(), 2u);
    ASSERT_TRUE(rts[0].On);
    ASSERT_FALSE(rts[1].On);
    ASSERT_EQ(chars.size(), expected.size());
    EXPECT_GE(chars.front().Start - rts[0].At, milliseconds(kSettleMs)) << "PTTOnDelay before the first start bit";
    EXPECT_GE(rts[1].At - chars.back().End, milliseconds(kSettleMs)) << "PTTOffDelay after the last stop bit";
    EXPECT_LT(rts[1].At - chars.back().End, milliseconds(kSettleMs + 2000)) << "and not much later";
    port.ClosePort();
}

INSTANTIATE_TEST_SUITE_P(Keying, LoopbackTransmit, ::testing::Values("ASR", "CONT"));

} // namespace
} // namespace zorvek
