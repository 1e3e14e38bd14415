// The transmit engine on the program's own port: a pseudo-terminal whose far end goes
// away, and the scripted driver for hang-ups, failing writes and a closed port.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/commport.h"
#include "link/iothread.h"
#include "link/portmap.h"
#include "support/manualmainthread.h"
#include "support/scripteddriver.h"
#include "transmit/commportline.h"
#include "transmit/iocycle.h"
#include "transmit/lineptt.h"
#include "support/transmitrig.h"

// Last: <termios.h> defines ECHO, the name of a settings field.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace zorvek {
namespace {

using testkit::ManualMainThread;
using testkit::ScriptedDriver;
using testkit::FakePane;
using testkit::RigSettings;

// Waits as the ui's Delay does, in real time: these tests drive a real writer.
void RealDelay(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The engine over a TCommPort built on `driver`.
class PortEngine {
public:
    // The callbacks handed to Port capture this and use MainThread and WriterMessages, so both
    // must already be built when Port is. A message from the port's writer lands in
    // WriterMessages; one the engine shows lands in Errors, so a test can tell which side reported
    // a failure.
    explicit PortEngine(std::unique_ptr<SerialDriver> driver)
        : Port(std::move(driver), CommPortEvents{{}, MainThread.Poster(),
                                                 [this](const std::string& t) { WriterMessages.push_back(t); }}),
          Line(Port, [](int) {}), Ptt(Port, PttLine::Rts)
    {
        Settings.PTTOnDelay = Settings.PTTOffDelay = 20;
        TransmitterDisplays displays;
        displays.ShowError = [this](const std::string& t) { Errors.push_back(t); };
        Tx = std::make_unique<Transmitter>(Settings, State, Ptt, Line, RealDelay, displays);
        Cycle = std::make_unique<TransmitCycle>(Settings, State, *Tx, Line, Pane, RealDelay, CycleHooks{});
    }
    // Handshaking is turned off before the port opens, leaving RTS to Ptt, which keys through it.
    void Open()
    {
        Port.SetHandshaking(Handshaking::None);
        Port.OpenPort();
    }
    // Cycles (with the main thread's pending routines) until `done` or 5 s.
    bool CycleUntil(const std::function<bool()>& done)
    {
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a cycle.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            MainThread.RunPending();
            // IoCycle returns true for an idle cycle; only then does the loop sleep, so waiting
            // text goes out without added pauses.
            if (Cycle->IoCycle()) RealDelay(1);
        }
        return true;
    }
    // Both lists count, so one failure told by the writer and again by the engine gives 2 and
    // fails a test that expects 1.
    int Reports() const { return static_cast<int>(Errors.size() + WriterMessages.size()); }

    // The order of these members matters: Port's callbacks need the ones above it, Line and Ptt
    // hold on to Port, and Cycle is built on Tx. Destruction runs the other way, from Cycle back
    // to MainThread.
    ManualMainThread MainThread;
    std::vector<std::string> WriterMessages;
    std::vector<std::string> Errors;
    TerminalSettings Settings = RigSettings();
    TransmitState State;
    FakePane Pane;
    TCommPort Port;
    CommPortLine Line;
    LinePtt Ptt;
    std::unique_ptr<Transmitter> Tx;
    std::unique_ptr<TransmitCycle> Cycle;
};

TEST(TransmitOnPty, AFarEndThatGoesAwayWhileKeyedLeavesNothingKeyedAndOneReport)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    ::close(slave);
    // The port opens the terminal by its path, so only the master descriptor is kept, as the far
    // end.
    PortDevices ports;
    ports[0] = name;
    PortEngine engine(std::make_unique<PortMapDriver>(ports));
    engine.Open();
    engine.Tx->ApplyTXEnabled(true);
    engine.Pane.Type("CQ");

    std::string far;
    ASSERT_TRUE(engine.CycleUntil([&] {
        char buffer[16];
        pollfd p{master, POLLIN, 0};
        // A zero timeout keeps this check from blocking the cycles it runs between; the codes may
        // arrive one at a time, so they are gathered in far.
        if (::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) far.append(buffer, static_cast<std::size_t>(n));
        }
        return far == "CQ";
    }));
    // Still keyed here, which makes the close below happen in mid-transmission.
    ASSERT_TRUE(engine.Port.IsRTSOn());

    ::close(master);
    // Fresh text gives the engine something to send to a terminal with no far end.
    engine.Pane.Type(" DE");
    ASSERT_TRUE(engine.CycleUntil([&] { return engine.Reports() > 0; }));
    // Further cycles after the first report would bring out a repeated one.
    for (int i = 0; i < 50; ++i) {
        engine.MainThread.RunPending();
        engine.Cycle->IoCycle();
    }
    EXPECT_FALSE(engine.State.PTTKeyed);
    EXPECT_FALSE(engine.State.PTTApplied);
    EXPECT_FALSE(engine.Port.IsRTSOn());
    EXPECT_EQ(engine.Reports(), 1);
    engine.Port.ClosePort();
}

class TransmitOnScriptedPort : public ::testing::Test {
protected:
    TransmitOnScriptedPort()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver_ = scripted.get();
        driver_->SetCTS(true);
        engine_ = std::make_unique<PortEngine>(std::move(scripted));
        engine_->Open();
        engine_->Tx->ApplyTXEnabled(true);
        engine_->Pane.Type("A");
        // EXPECT, because gtest's ASSERT macros cannot be used in a constructor. Each test starts
        // with "A" written and transmit still enabled.
        EXPECT_TRUE(engine_->CycleUntil([&] { return driver_->Written() == "A"; }));
    }
    // Not owned: the driver belongs to engine_'s port, and the pointer is good only as long as
    // that lives.
    ScriptedDriver* driver_ = nullptr;
    std::unique_ptr<PortEngine> engine_;
};

TEST_F(TransmitOnScriptedPort, AHangUpWhileKeyedLeavesNothingKeyedAndOneReport)
{
    driver_->HangUp();
    // No cycle runs during this wait, so the failed line is known before "B" is typed and the
    // engine reports it, not a failed write.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!engine_->Port.LineFailed() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    ASSERT_TRUE(engine_->Port.LineFailed()) << "the reader has seen the hang-up";
    engine_->Pane.Type("B");
    ASSERT_TRUE(engine_->CycleUntil([&] { return engine_->Reports() > 0; }));
    for (int i = 0; i < 50; ++i) engine_->Cycle->IoCycle();
    EXPECT_FALSE(engine_->State.PTTKeyed);
    EXPECT_FALSE(engine_->State.PTTApplied);
    EXPECT_EQ(driver_->Current().RtsControl, LineControl::Disable);
    EXPECT_EQ(engine_->Errors, std::vector<std::string>{"Serial Port Device Error."});
    EXPECT_EQ(engine_->Reports(), 1);
    // "B" never reached the driver.
    EXPECT_EQ(driver_->Written(), "A");
}

TEST_F(TransmitOnScriptedPort, AWriteFailingAtTheHangUpIsTheOneReport)
{
    driver_->HangUp();
    // Written straight to the port, past the engine and without waiting for LineFailed, so here
    // the report comes from the writer.
    engine_->Port.WriteText("B");  // a cycle that wrote before the hang-up was seen
    ASSERT_TRUE(engine_->MainThread.RunNext());
    for (int i = 0; i < 50; ++i) {
        engine_->MainThread.RunPending();
        engine_->Cycle->IoCycle();
    }
    EXPECT_EQ(engine_->WriterMessages.size(), 1u);
    EXPECT_TRUE(engine_->Errors.empty());
    EXPECT_FALSE(engine_->State.PTTApplied);
}

TEST_F(TransmitOnScriptedPort, NoCycleDrivesThePortAfterItClosed)
{
    // The pump posts its cycles to the manual main thread, where each RunNext runs one. Being
    // local, it is destroyed before the fixture's engine_, which its lambda uses.
    IOThread pump(engine_->MainThread.Poster(), [this] { return engine_->Cycle->IoCycle(); }, [](int) {});
    ASSERT_TRUE(engine_->MainThread.RunNext());
    engine_->Port.ClosePort();
    // Cleared after the close, so that the calls closing makes itself are not counted against the
    // later cycles.
    driver_->ClearCalls();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine_->MainThread.RunNext());
    EXPECT_TRUE(driver_->Calls().empty());
    EXPECT_FALSE(pump.Finished()) << "no cycle failed on the closed port";
}

} // namespace
} // namespace zorvek
