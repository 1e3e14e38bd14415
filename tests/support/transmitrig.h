#pragma once
// The transmit engine on a scripted line and pane, with time that moves only when the
// engine waits (Delay) or the pump pauses: every test runs the same way each time.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "link/commerror.h"
#include "transmit/iocycle.h"
#include "transmit/pttoutput.h"
#include "transmit/transmitline.h"
#include "transmit/transmitsource.h"
#include "transmit/transmitter.h"

namespace zorvek::testkit {

// The serial line and its RTS output. The writer finishes what is queued one character
// time per byte after it started (bytes queued meanwhile follow on), unless it is stuck.
class FakeLink final : public TransmitLine, public PttOutput {
public:
    struct Event {
        int At;
        std::string What;  // "RTS on", "RTS off", "write <bytes>", "purge"
        bool operator==(const Event&) const = default;
    };

    int Now = 0;
    int CharMs = 10;
    long long CharNs = 0;  // when set, the character time instead of charMs (a fast line)
    bool Cts = true;
    bool Rts = false;
    bool Open = true;
    std::uint64_t OpeningCount = 1;  // the port opened again: one more
    bool HasFailed = false;
    bool WriterStuck = false;
    // A device that holds what it was written for this long after the writer is done (a
    // sound card's buffer): OutputInFlight until then.
    int OutputLatencyMs = 0;
    bool RefuseKeying = false;  // SetKeyed(true) raises error 20
    bool RefuseRelease = false;  // SetKeyed(false) raises error 20
    bool KeyingLossTold = false;  // the output's loss was told already (FailureReported)
    // A key or release failed without an answer: the output may be keyed (KeyingUnknown),
    // until a release succeeds.
    bool KeyingIsUnknown = false;
    std::string FailureMessage;      // FailureText
    std::vector<bool> KeyingAsked;  // every SetKeyed, in order
    int FailureReportsClaimed = 0;
    std::string Wire;   // bytes that have left the port
    std::string Queue;  // bytes the writer still holds
    std::vector<Event> Events;
    std::vector<Event> Carrier;  // what a sound card was told of the keying

    void Advance(int ms)
    {
        Now += ms;
        // Each write leaves whole when its last byte is through, as the writer's Write returns.
        while (!writes_.empty() && !WriterStuck && Now >= writes_.front().first) {
            leavesAt_ = writes_.front().first + OutputLatencyMs;
            Wire += Queue.substr(0, writes_.front().second);
            Queue.erase(0, writes_.front().second);
            writes_.erase(writes_.begin());
        }
    }
    int MaxQueued() const { return maxQueued_; }
    std::vector<int> TimesOf(const std::string& what) const
    {
        std::vector<int> times;
        for (const auto& e : Events)
            if (e.What == what) times.push_back(e.At);
        return times;
    }

    // TransmitLine
    bool IsOpen() const override { return Open; }
    bool IsCTSOn() override
    {
        if (!Open) throw ECommError(ceNotOpen, 0);
        return Cts;
    }
    bool IsRTSOn() const override { return Rts; }
    std::size_t PendingWriteCount() override
    {
        if (!Open) throw ECommError(ceNotOpen, 0);
        return Queue.size();
    }
    bool OutputInFlight() override { return Now < leavesAt_; }
    void SetCarrier(bool on) override { Carrier.push_back({Now, on ? "on" : "off"}); }
    void WriteText(const std::string& text) override
    {
        if (!Open) throw ECommError(ceNotOpen, 0);
        const int start = writes_.empty() ? Now : writes_.back().first;
        writes_.push_back({start + TimeOf(text.size()), text.size()});
        Queue += text;
        maxQueued_ = std::max(maxQueued_, static_cast<int>(Queue.size()));
        Events.push_back({Now, "write " + text});
    }
    void WriteByte(unsigned char byte) override { WriteText(std::string(1, static_cast<char>(byte))); }
    void Settle() override
    {
        if (Queue.empty()) return;
        Queue.clear();
        writes_.clear();
        Events.push_back({Now, "purge"});
    }
    int CharacterTimeMs() const override
    {
        return CharNs ? static_cast<int>((CharNs + 999'999) / 1'000'000) : CharMs;
    }
    std::chrono::nanoseconds CharacterTime() const override
    {
        return CharNs ? std::chrono::nanoseconds(CharNs) : std::chrono::milliseconds(CharMs);
    }
    // Whole milliseconds the line takes for `count` characters.
    int TimeOf(std::size_t count) const
    {
        const long long ns = static_cast<long long>(count) * CharacterTime().count();
        return static_cast<int>((ns + 999'999) / 1'000'000);
    }
    std::uint64_t Openings() const override { return OpeningCount; }
    bool Failed() const override { return HasFailed; }
    bool ClaimFailureReport() override
    {
        if (claimed_) return false;
        ++FailureReportsClaimed;
        return claimed_ = true;
    }

    // PttOutput
    bool FailureReported() const override { return KeyingLossTold; }
    bool KeyingUnknown() const override { return KeyingIsUnknown; }
    bool KeysPortRts() const override { return true; }
    std::string FailureText() const override { return FailureMessage; }
    void SetKeyed(bool keyed) override
    {
        KeyingAsked.push_back(keyed);
        if (keyed && RefuseKeying) {
            KeyingIsUnknown = true;  // as a key whose answer was lost
            throw ECommError(ceRTSControl, 5);
        }
        if (!keyed && RefuseRelease) throw ECommError(ceRTSControl, 5);
        if (!keyed) KeyingIsUnknown = false;
        if (keyed == Rts) return;
        Rts = keyed;
        Events.push_back({Now, keyed ? "RTS on" : "RTS off"});
    }

private:
    int leavesAt_ = 0;
    std::vector<std::pair<int, std::size_t>> writes_;  // each write queued: when it is through, its size
    int maxQueued_ = 0;
    bool claimed_ = false;
};

// The transmit pane: lines separated by "\n", as the pane's document holds them.
class FakePane final : public TransmitSource {
public:
    std::string Text;
    std::vector<int> Marked;  // positions shown as taken, in order
    int RemovedLines = 0;

    void Type(const std::string& typed) { Text += typed; }

    bool IsEmpty() const override { return Text.empty(); }
    std::string FirstLine() const override { return Text.substr(0, Text.find('\n')); }
    bool PaneHasCompleteLine() const override { return Text.find('\n') != std::string::npos; }
    void MarkTaken(int position) override { Marked.push_back(position); }
    void RemoveSentLine() override
    {
        const auto end = Text.find('\n');
        Text.erase(0, end == std::string::npos ? Text.size() : end + 1);
        ++RemovedLines;
    }
};

// Settings as a fresh installation loads them, in ASCII so the wire reads as text.
inline TerminalSettings RigSettings()
{
    TerminalSettings s;
    s.Code = "ASCII";
    s.TXMode = "CONT";
    s.TXEnabled = false;
    s.Mode = "CHAR";
    s.SYNC = "OFF";
    s.ECHO = "OFF";
    s.CTS = "IGNORE";
    s.CTSDelay = 0;
    s.PTTOnDelay = 200;
    s.PTTOffDelay = 200;
    s.IdleCountMax = 12;
    s.ASCIIEOL = "\\r\\n";
    s.BaudotEOL = "\\r\\n<";
    s.BaudotSync = "<";
    return s;
}

struct TransmitRig {
    explicit TransmitRig(TerminalSettings s = RigSettings()) : Settings(std::move(s))
    {
        Displays.ShowTXEnabled = [this](bool on) { ShownEnabled.push_back(on); };
        Displays.ShowContPicture = [this](bool keyed) { Pictures.push_back(keyed); };
        Displays.ApplyTXMode = [this](const std::string& m) { AppliedModes.push_back(m); };
        Displays.ShowCTSMode = [this](const std::string& c) { CtsShown.push_back(c); };
        Displays.EnableDeadManTimer = [this](bool on) { DeadManTimerOn = on; };
        Displays.ShowMessage = [this](const std::string& t) { Messages.push_back(t); };
        Displays.ShowError = [this](const std::string& t) { Errors.push_back(t); };
        Tx = std::make_unique<Transmitter>(Settings, State, Link, Link, Delay(), Displays);

        Hooks.ShowEchoText = [this](const std::string& t) { Echo += t; };
        Hooks.ExpandMacro = [this](const std::string& code) {
            MacrosAsked.push_back(code);
            return code == "%T" ? std::string("1234Z") : std::string();
        };
        Hooks.AdvanceFileProgress = [this] { ++FileProgress; };
        Hooks.FinishFileProgress = [this](const std::string& caption) { FileButton = caption; };
        Cycle = std::make_unique<TransmitCycle>(Settings, State, *Tx, Link, Pane, Delay(), Hooks);
    }

    // Delay: runs what is due meanwhile (a handler served inside the wait), then moves time.
    DelayFunc Delay()
    {
        return [this](int ms) {
            Delays.push_back(ms);
            const int until = Link.Now + ms;
            while (!Scheduled.empty() && Scheduled.begin()->first <= until) {
                auto action = std::move(Scheduled.begin()->second);
                Link.Advance(Scheduled.begin()->first - Link.Now);
                Scheduled.erase(Scheduled.begin());
                action();
            }
            Link.Advance(until - Link.Now);
        };
    }
    // `action` runs inside the first Delay that reaches `at` ms.
    void At(int at, std::function<void()> action) { Scheduled.emplace(at, std::move(action)); }

    // One pump turn: the cycle, then the pump's pause after an idle one.
    bool Turn()
    {
        const bool idle = Cycle->IoCycle();
        if (idle) Link.Advance(10);
        return idle;
    }
    void Turns(int n)
    {
        for (int i = 0; i < n; ++i) Turn();
    }
    // Turns until nothing waits anywhere for `quiet` turns in a row (at most `limit`).
    void RunDry(int limit = 2000, int quiet = 5)
    {
        int calm = 0;
        for (int i = 0; i < limit && calm < quiet; ++i) {
            Turn();
            const bool empty = State.SendBuffer.empty() && Link.Queue.empty() &&
                               (Pane.Text.empty() || State.SentPosition >= static_cast<int>(Pane.FirstLine().size()));
            calm = empty ? calm + 1 : 0;
        }
    }

    TerminalSettings Settings;
    TransmitState State;
    FakeLink Link;
    FakePane Pane;
    TransmitterDisplays Displays;
    CycleHooks Hooks;
    std::unique_ptr<Transmitter> Tx;
    std::unique_ptr<TransmitCycle> Cycle;

    std::multimap<int, std::function<void()>> Scheduled;
    std::vector<int> Delays;
    std::vector<bool> ShownEnabled;
    std::vector<bool> Pictures;
    std::vector<std::string> AppliedModes;
    std::vector<std::string> CtsShown;
    bool DeadManTimerOn = false;
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;
    std::string Echo;
    std::vector<std::string> MacrosAsked;
    int FileProgress = 0;
    std::string FileButton;
};

} // namespace zorvek::testkit
