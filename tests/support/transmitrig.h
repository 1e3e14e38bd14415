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
        int at;
        std::string what;  // "RTS on", "RTS off", "write <bytes>", "purge"
        bool operator==(const Event&) const = default;
    };

    int now = 0;
    int charMs = 10;
    long long charNs = 0;  // when set, the character time instead of charMs (a fast line)
    bool cts = true;
    bool rts = false;
    bool open = true;
    std::uint64_t openings = 1;  // the port opened again: one more
    bool failed = false;
    bool writerStuck = false;
    // A device that holds what it was written for this long after the writer is done (a
    // sound card's buffer): OutputInFlight until then.
    int outputLatencyMs = 0;
    bool refuseKeying = false;  // SetKeyed(true) raises error 20
    bool refuseRelease = false;  // SetKeyed(false) raises error 20
    bool keyingLossTold = false;  // the output's loss was told already (FailureReported)
    // A key or release failed without an answer: the output may be keyed (KeyingUnknown),
    // until a release succeeds.
    bool keyingUnknown = false;
    std::string failureText;      // FailureText
    std::vector<bool> keyingAsked;  // every SetKeyed, in order
    int failureReportsClaimed = 0;
    std::string wire;   // bytes that have left the port
    std::string queue;  // bytes the writer still holds
    std::vector<Event> events;
    std::vector<Event> carrier;  // what a sound card was told of the keying

    void Advance(int ms)
    {
        now += ms;
        // Each write leaves whole when its last byte is through, as the writer's Write returns.
        while (!writes_.empty() && !writerStuck && now >= writes_.front().first) {
            leavesAt_ = writes_.front().first + outputLatencyMs;
            wire += queue.substr(0, writes_.front().second);
            queue.erase(0, writes_.front().second);
            writes_.erase(writes_.begin());
        }
    }
    int MaxQueued() const { return maxQueued_; }
    std::vector<int> TimesOf(const std::string& what) const
    {
        std::vector<int> times;
        for (const auto& e : events)
            if (e.what == what) times.push_back(e.at);
        return times;
    }

    // TransmitLine
    bool IsOpen() const override { return open; }
    bool IsCTSOn() override
    {
        if (!open) throw ECommError(ceNotOpen, 0);
        return cts;
    }
    bool IsRTSOn() const override { return rts; }
    std::size_t PendingWriteCount() override
    {
        if (!open) throw ECommError(ceNotOpen, 0);
        return queue.size();
    }
    bool OutputInFlight() override { return now < leavesAt_; }
    void SetCarrier(bool on) override { carrier.push_back({now, on ? "on" : "off"}); }
    void WriteText(const std::string& text) override
    {
        if (!open) throw ECommError(ceNotOpen, 0);
        const int start = writes_.empty() ? now : writes_.back().first;
        writes_.push_back({start + TimeOf(text.size()), text.size()});
        queue += text;
        maxQueued_ = std::max(maxQueued_, static_cast<int>(queue.size()));
        events.push_back({now, "write " + text});
    }
    void WriteByte(unsigned char byte) override { WriteText(std::string(1, static_cast<char>(byte))); }
    void Settle() override
    {
        if (queue.empty()) return;
        queue.clear();
        writes_.clear();
        events.push_back({now, "purge"});
    }
    int CharacterTimeMs() const override
    {
        return charNs ? static_cast<int>((charNs + 999'999) / 1'000'000) : charMs;
    }
    std::chrono::nanoseconds CharacterTime() const override
    {
        return charNs ? std::chrono::nanoseconds(charNs) : std::chrono::milliseconds(charMs);
    }
    // Whole milliseconds the line takes for `count` characters.
    int TimeOf(std::size_t count) const
    {
        const long long ns = static_cast<long long>(count) * CharacterTime().count();
        return static_cast<int>((ns + 999'999) / 1'000'000);
    }
    std::uint64_t Openings() const override { return openings; }
    bool Failed() const override { return failed; }
    bool ClaimFailureReport() override
    {
        if (claimed_) return false;
        ++failureReportsClaimed;
        return claimed_ = true;
    }

    // PttOutput
    bool FailureReported() const override { return keyingLossTold; }
    bool KeyingUnknown() const override { return keyingUnknown; }
    bool KeysPortRts() const override { return true; }
    std::string FailureText() const override { return failureText; }
    void SetKeyed(bool keyed) override
    {
        keyingAsked.push_back(keyed);
        if (keyed && refuseKeying) {
            keyingUnknown = true;  // as a key whose answer was lost
            throw ECommError(ceRTSControl, 5);
        }
        if (!keyed && refuseRelease) throw ECommError(ceRTSControl, 5);
        if (!keyed) keyingUnknown = false;
        if (keyed == rts) return;
        rts = keyed;
        events.push_back({now, keyed ? "RTS on" : "RTS off"});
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
    std::string text;
    std::vector<int> marked;  // positions shown as taken, in order
    int removedLines = 0;

    void Type(const std::string& typed) { text += typed; }

    bool IsEmpty() const override { return text.empty(); }
    std::string FirstLine() const override { return text.substr(0, text.find('\n')); }
    bool PaneHasCompleteLine() const override { return text.find('\n') != std::string::npos; }
    void MarkTaken(int position) override { marked.push_back(position); }
    void RemoveSentLine() override
    {
        const auto end = text.find('\n');
        text.erase(0, end == std::string::npos ? text.size() : end + 1);
        ++removedLines;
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
    explicit TransmitRig(TerminalSettings s = RigSettings()) : settings(std::move(s))
    {
        displays.ShowTXEnabled = [this](bool on) { shownEnabled.push_back(on); };
        displays.ShowContPicture = [this](bool keyed) { pictures.push_back(keyed); };
        displays.ApplyTXMode = [this](const std::string& m) { appliedModes.push_back(m); };
        displays.ShowCTSMode = [this](const std::string& c) { ctsShown.push_back(c); };
        displays.EnableDeadManTimer = [this](bool on) { deadManTimerOn = on; };
        displays.ShowMessage = [this](const std::string& t) { messages.push_back(t); };
        displays.ShowError = [this](const std::string& t) { errors.push_back(t); };
        transmitter = std::make_unique<Transmitter>(settings, state, link, link, Delay(), displays);

        hooks.ShowEchoText = [this](const std::string& t) { echo += t; };
        hooks.ExpandMacro = [this](const std::string& code) {
            macrosAsked.push_back(code);
            return code == "%T" ? std::string("1234Z") : std::string();
        };
        hooks.AdvanceFileProgress = [this] { ++fileProgress; };
        hooks.FinishFileProgress = [this](const std::string& caption) { fileButton = caption; };
        cycle = std::make_unique<TransmitCycle>(settings, state, *transmitter, link, pane, Delay(), hooks);
    }

    // Delay: runs what is due meanwhile (a handler served inside the wait), then moves time.
    DelayFunc Delay()
    {
        return [this](int ms) {
            delays.push_back(ms);
            const int until = link.now + ms;
            while (!scheduled.empty() && scheduled.begin()->first <= until) {
                auto action = std::move(scheduled.begin()->second);
                link.Advance(scheduled.begin()->first - link.now);
                scheduled.erase(scheduled.begin());
                action();
            }
            link.Advance(until - link.now);
        };
    }
    // `action` runs inside the first Delay that reaches `at` ms.
    void At(int at, std::function<void()> action) { scheduled.emplace(at, std::move(action)); }

    // One pump turn: the cycle, then the pump's pause after an idle one.
    bool Turn()
    {
        const bool idle = cycle->IoCycle();
        if (idle) link.Advance(10);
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
            const bool empty = state.SendBuffer.empty() && link.queue.empty() &&
                               (pane.text.empty() || state.SentPosition >= static_cast<int>(pane.FirstLine().size()));
            calm = empty ? calm + 1 : 0;
        }
    }

    TerminalSettings settings;
    TransmitState state;
    FakeLink link;
    FakePane pane;
    TransmitterDisplays displays;
    CycleHooks hooks;
    std::unique_ptr<Transmitter> transmitter;
    std::unique_ptr<TransmitCycle> cycle;

    std::multimap<int, std::function<void()>> scheduled;
    std::vector<int> delays;
    std::vector<bool> shownEnabled;
    std::vector<bool> pictures;
    std::vector<std::string> appliedModes;
    std::vector<std::string> ctsShown;
    bool deadManTimerOn = false;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::string echo;
    std::vector<std::string> macrosAsked;
    int fileProgress = 0;
    std::string fileButton;
};

} // namespace zorvek::testkit
