// Transmit line use: 200 characters wait in the transmit pane (CHAR mode, CONT keying),
// the pump and the I/O cycle send them through the loopback plug at 45 Bd Baudot, and the
// plug's record gives the characters per second from the first start bit to the last stop
// bit, against the line's own 45 / 7.5 = 6.0 (goal: at least 93 %).
// Usage: bench_core_transmit [characters, default 200]

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/commport.h"
#include "support/eventloop.h"
#include "link/iothread.h"
#include "link/loopdriver.h"
#include "transmit/commportline.h"
#include "transmit/iocycle.h"
#include "transmit/lineptt.h"

using namespace zorvek;
using Clock = std::chrono::steady_clock;

namespace {

using benchkit::EventLoop;

// The transmit pane: one line of text, nothing typed after it.
class TextPane final : public TransmitSource {
public:
    explicit TextPane(std::string text) : text_(std::move(text)) {}
    bool IsEmpty() const override { return text_.empty(); }
    std::string FirstLine() const override { return text_; }
    bool PaneHasCompleteLine() const override { return false; }
    // Taking and removing leave the text as it is, so FirstLine returns the whole string on each
    // call and IsEmpty stays false for the entire run.
    void MarkTaken(int) override {}
    void RemoveSentLine() override {}

private:
    std::string text_;
};

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for an argument that is no number, so that runs with 2 characters, as does a
    // negative one.
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;
    const std::string phrase = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
    std::string text;
    while (static_cast<int>(text.size()) < count) text += phrase;
    // The phrase has 44 characters: for 200, five copies make 220 and the last 20 are cut.
    text.resize(static_cast<std::size_t>(count));

    EventLoop loop;
    auto driver = std::make_unique<LoopDriver>();
    // Taken before the move: the driver then belongs to the port, yet its record is still read
    // through this reference.
    LoopDriver& plug = *driver;
    TCommPort port(std::move(driver), CommPortEvents{{}, loop.Poster(), {}});
    port.SetHandshaking(Handshaking::None);
    port.SetBaudRate(45);
    port.SetByteSize(5);
    port.SetStopBits(LineStopBits::OneAndHalf);
    port.OpenPort();

    TerminalSettings settings;
    settings.Code = "BAUDOT";
    settings.TXMode = "CONT";
    settings.Mode = "CHAR";
    settings.SYNC = "OFF";
    settings.ECHO = "OFF";
    settings.CTS = "IGNORE";
    settings.PTTOnDelay = settings.PTTOffDelay = 200;
    settings.BaudotEOL = "\\r\\n<";
    TransmitState state;
    TextPane pane(text);
    // Keeps serving posted routines while it waits, where a plain sleep would hold them up. Run
    // releases its lock before it calls a routine, so a routine may itself wait here.
    const DelayFunc delay = [&loop](int ms) { loop.Run(Clock::now() + std::chrono::milliseconds(ms)); };
    CommPortLine line(port, [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    LinePtt ptt(port, PttLine::Rts);
    Transmitter transmitter(settings, state, ptt, line, delay, {});
    TransmitCycle cycle(settings, state, transmitter, line, pane, delay, {});

    std::printf("line use at 45 Bd Baudot through the loopback plug, %d characters waiting\n", count);
    transmitter.ApplyTXEnabled(true);
    auto Pump = std::make_unique<IOThread>(loop.Poster(), [&] { return cycle.IoCycle(); });
    // Whole seconds: 200 characters get 200 / 4 + 30 = 80 s, against about 33 s at the full line
    // rate.
    const auto limit = Clock::now() + std::chrono::seconds(count / 4 + 30);
    loop.Run(limit, [&] { return plug.LineRecord().size() >= static_cast<std::size_t>(count) &&
                                      port.PendingWriteCount() == 0; });
    StopPump(Pump);
    // Drop forgets just what is queued at that moment, so the pump has to be stopped before it.
    loop.Drop();
    transmitter.ApplyTXEnabled(false);
    port.ClosePort();

    const auto record = plug.LineRecord();
    // The wait above also ends at its time limit, and the index count - 1 below needs at least
    // count entries.
    if (record.size() < static_cast<std::size_t>(count)) {
        std::printf("    only %zu of %d characters reached the line\n", record.size(), count);
        return 1;
    }
    // The record may hold more than count entries, so the end is taken by index and not from the
    // last one.
    const double seconds = std::chrono::duration<double>(record[static_cast<std::size_t>(count) - 1].End -
                                                         record.front().Start).count();
    const double perSecond = count / seconds;
    // A character is 1 start, 5 data and 1.5 stop bits, 7.5 in all.
    const double lineRate = 45.0 / 7.5;
    std::printf("    %.3f characters per second over %.2f s\n", perSecond, seconds);
    std::printf("    line's own rate: %.3f; ratio %.1f %% (goal >= 93 %%)\n", lineRate, 100.0 * perSecond / lineRate);
    return 0;
}
