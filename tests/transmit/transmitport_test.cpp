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
    explicit PortEngine(std::unique_ptr<SerialDriver> driver)
        : port(std::move(driver), CommPortEvents{{}, mainThread.Poster(),
                                                 [this](const std::string& t) { writerMessages.push_back(t); }}),
          line(port, [](int) {}), ptt(port, PttLine::Rts)
    {
        settings.PTTOnDelay = settings.PTTOffDelay = 20;
        TransmitterDisplays displays;
        displays.ShowError = [this](const std::string& t) { errors.push_back(t); };
        transmitter = std::make_unique<Transmitter>(settings, state, ptt, line, RealDelay, displays);
        cycle = std::make_unique<TransmitCycle>(settings, state, *transmitter, line, pane, RealDelay, CycleHooks{});
    }
    void Open()
    {
        port.SetHandshaking(Handshaking::None);
        port.OpenPort();
    }
    // Cycles (with the main thread's pending routines) until `done` or 5 s.
    bool CycleUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            mainThread.RunPending();
            if (cycle->IoCycle()) RealDelay(1);
        }
        return true;
    }
    int Reports() const { return static_cast<int>(errors.size() + writerMessages.size()); }

    ManualMainThread mainThread;
    std::vector<std::string> writerMessages;
    std::vector<std::string> errors;
    TerminalSettings settings = RigSettings();
    TransmitState state;
    FakePane pane;
    TCommPort port;
    CommPortLine line;
    LinePtt ptt;
    std::unique_ptr<Transmitter> transmitter;
    std::unique_ptr<TransmitCycle> cycle;
};

TEST(TransmitOnPty, AFarEndThatGoesAwayWhileKeyedLeavesNothingKeyedAndOneReport)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    ::close(slave);
    PortDevices ports;
    ports[0] = name;
    PortEngine engine(std::make_unique<PortMapDriver>(ports));
    engine.Open();
    engine.transmitter->ApplyTXEnabled(true);
    engine.pane.Type("CQ");

    std::string far;
    ASSERT_TRUE(engine.CycleUntil([&] {
        char buffer[16];
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) far.append(buffer, static_cast<std::size_t>(n));
        }
        return far == "CQ";
    }));
    ASSERT_TRUE(engine.port.IsRTSOn());

    ::close(master);
    engine.pane.Type(" DE");
    ASSERT_TRUE(engine.CycleUntil([&] { return engine.Reports() > 0; }));
    for (int i = 0; i < 50; ++i) {
        engine.mainThread.RunPending();
        engine.cycle->IoCycle();
    }
    EXPECT_FALSE(engine.state.PTTKeyed);
    EXPECT_FALSE(engine.state.PTTApplied);
    EXPECT_FALSE(engine.port.IsRTSOn());
    EXPECT_EQ(engine.Reports(), 1);
    engine.port.ClosePort();
}

class TransmitOnScriptedPort : public ::testing::Test {
protected:
    TransmitOnScriptedPort()
    {
        auto scripted = std::make_unique<ScriptedDriver>();
        driver = scripted.get();
        driver->SetCTS(true);
        engine = std::make_unique<PortEngine>(std::move(scripted));
        engine->Open();
        engine->transmitter->ApplyTXEnabled(true);
        engine->pane.Type("A");
        EXPECT_TRUE(engine->CycleUntil([&] { return driver->Written() == "A"; }));
    }
    ScriptedDriver* driver = nullptr;
    std::unique_ptr<PortEngine> engine;
};

TEST_F(TransmitOnScriptedPort, AHangUpWhileKeyedLeavesNothingKeyedAndOneReport)
{
    driver->HangUp();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!engine->port.LineFailed() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    ASSERT_TRUE(engine->port.LineFailed()) << "the reader has seen the hang-up";
    engine->pane.Type("B");
    ASSERT_TRUE(engine->CycleUntil([&] { return engine->Reports() > 0; }));
    for (int i = 0; i < 50; ++i) engine->cycle->IoCycle();
    EXPECT_FALSE(engine->state.PTTKeyed);
    EXPECT_FALSE(engine->state.PTTApplied);
    EXPECT_EQ(driver->Current().RtsControl, LineControl::Disable);
    EXPECT_EQ(engine->errors, std::vector<std::string>{"Serial Port Device Error."});
    EXPECT_EQ(engine->Reports(), 1);
    EXPECT_EQ(driver->Written(), "A");
}

TEST_F(TransmitOnScriptedPort, AWriteFailingAtTheHangUpIsTheOneReport)
{
    driver->HangUp();
    engine->port.WriteText("B");  // a cycle that wrote before the hang-up was seen
    ASSERT_TRUE(engine->mainThread.RunNext());
    for (int i = 0; i < 50; ++i) {
        engine->mainThread.RunPending();
        engine->cycle->IoCycle();
    }
    EXPECT_EQ(engine->writerMessages.size(), 1u);
    EXPECT_TRUE(engine->errors.empty());
    EXPECT_FALSE(engine->state.PTTApplied);
}

TEST_F(TransmitOnScriptedPort, NoCycleDrivesThePortAfterItClosed)
{
    IOThread pump(engine->mainThread.Poster(), [this] { return engine->cycle->IoCycle(); }, [](int) {});
    ASSERT_TRUE(engine->mainThread.RunNext());
    engine->port.ClosePort();
    driver->ClearCalls();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(engine->mainThread.RunNext());
    EXPECT_TRUE(driver->Calls().empty());
    EXPECT_FALSE(pump.Finished()) << "no cycle failed on the closed port";
}

} // namespace
} // namespace zorvek
