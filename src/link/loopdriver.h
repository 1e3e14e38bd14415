#pragma once
// The "loop" plug: transmit wired to receive, RTS to CTS, DTR to DSR. Every byte comes
// back after the time the configured rate and framing take on a real line, cut to the
// configured data bits, so a terminal without hardware behaves as on the air.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "link/linkclock.h"
#include "link/serialdriver.h"

namespace zorvek {

class LoopDriver final : public SerialDriver {
public:
    explicit LoopDriver(LinkClock& clock = SteadyLinkClock());

    int Open(const std::string& name) override;
    void Close() override;
    int GetSettings(LineSettings& settings) override;
    int SetSettings(const LineSettings& settings) override;
    int GetModemStatus(unsigned& status) override;
    int Purge() override;
    WaitResult WaitForInput(int timeoutMs) override;
    int InputCount(std::size_t& count) override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    void CancelInputWait() override;
    int Write(const char* data, std::size_t size) override;
    void CancelWrite() override;

    // One character of the current framing on the line.
    std::chrono::nanoseconds CharacterTime() const;
    // Puts bytes on the line behind those still on it, without waiting; returns when the
    // last of them will have arrived back.
    LinkClock::TimePoint Transmit(const char* data, std::size_t size);

    // What the plug has seen lately (the last kRecordSize of each), so a test can check
    // the keying against the characters: every change of RTS, and every character from
    // its start bit to the end of its stop bits.
    static constexpr std::size_t kRecordSize = 4096;
    struct RtsChange {
        LinkClock::TimePoint At;
        bool On;
    };
    struct CharacterOnLine {
        LinkClock::TimePoint Start;
        LinkClock::TimePoint End;
        char Byte;
    };
    std::vector<RtsChange> RtsRecord() const;
    std::vector<CharacterOnLine> LineRecord() const;

private:
    struct OnLine {
        char Byte;
        LinkClock::TimePoint Arrival;
    };

    std::size_t ArrivedLocked() const;
    std::chrono::nanoseconds CharacterTimeLocked() const;
    LinkClock::TimePoint TransmitLocked(const char* data, std::size_t size);
    void RecordRtsLocked(bool on);

    LinkClock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;  // bumped on every change a waiter must see
    bool open_ = false;
    bool inputCancelled_ = false;
    bool writeCancelled_ = false;
    LineSettings settings_;
    std::deque<OnLine> line_;       // in arrival order
    LinkClock::TimePoint lineFree_{};
    bool rtsOn_ = false;
    std::deque<RtsChange> rtsRecord_;
    std::deque<CharacterOnLine> lineRecord_;
};

} // namespace zorvek
