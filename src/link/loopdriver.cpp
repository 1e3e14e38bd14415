/*
 * Simulates a serial line plugged back into itself: transmitted bytes are queued with the time at
 * which they will have arrived, and the reading side sees them only once the clock has reached it.
 * One mutex guards the state, and the methods whose names end in Locked expect it to be held. New
 * bytes, a purge and a close bump a generation counter and notify, so a sleeping reader looks at
 * the queue again. A cancel stays in force until the next successful opening.
 */
#include "link/loopdriver.h"

#include <algorithm>
#include <cerrno>

namespace zorvek {

using namespace std::chrono;

LoopDriver::LoopDriver(LinkClock& clock) : clock_(clock) {}

int LoopDriver::Open(const std::string&)
{
    std::lock_guard lock(mutex_);
    if (open_) return EBUSY;
    open_ = true;
    inputCancelled_ = writeCancelled_ = false;
    line_.clear();
    lineFree_ = clock_.Now();
    return 0;
}

void LoopDriver::Close()
{
    std::lock_guard lock(mutex_);
    RecordRtsLocked(false);  // a closed port drives no line
    open_ = false;
    line_.clear();
    ++generation_;
    changed_.notify_all();
}

int LoopDriver::GetSettings(LineSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings = settings_;
    return 0;
}

int LoopDriver::SetSettings(const LineSettings& settings)
{
    // The byte size limits also keep the mask in TransmitLocked between 5 and 8 bits wide.
    if (settings.BaudRate == 0 || settings.ByteSize < 5 || settings.ByteSize > 8) return EINVAL;
    std::lock_guard lock(mutex_);
    settings_ = settings;
    if (open_) RecordRtsLocked(settings.RtsControl != LineControl::Disable);
    return 0;
}

void LoopDriver::RecordRtsLocked(bool on)
{
    // Only real changes get an entry, so the record alternates between on and off.
    if (on == rtsOn_) return;
    rtsOn_ = on;
    rtsRecord_.push_back({clock_.Now(), on});
    if (rtsRecord_.size() > kRecordSize) rtsRecord_.pop_front();
}

std::vector<LoopDriver::RtsChange> LoopDriver::RtsRecord() const
{
    std::lock_guard lock(mutex_);
    return {rtsRecord_.begin(), rtsRecord_.end()};
}

std::vector<LoopDriver::CharacterOnLine> LoopDriver::LineRecord() const
{
    std::lock_guard lock(mutex_);
    return {lineRecord_.begin(), lineRecord_.end()};
}

int LoopDriver::GetModemStatus(unsigned& status)
{
    std::lock_guard lock(mutex_);
    status = 0;
    if (settings_.RtsControl != LineControl::Disable) status |= kModemCTS;
    if (settings_.DtrControl != LineControl::Disable) status |= kModemDSR;
    return 0;
}

int LoopDriver::Purge()
{
    std::lock_guard lock(mutex_);
    line_.clear();
    // The next byte may start at once instead of behind the purged ones. A Write already waiting
    // still sleeps until its original finish time.
    lineFree_ = clock_.Now();
    ++generation_;
    changed_.notify_all();
    return 0;
}

std::size_t LoopDriver::ArrivedLocked() const
{
    const auto now = clock_.Now();
    // The queue is in arrival order, so the index of the first byte still under way is the number
    // that have arrived.
    const auto firstLate = std::find_if(line_.begin(), line_.end(),
                                        [now](const OnLine& c) { return c.Arrival > now; });
    return static_cast<std::size_t>(firstLate - line_.begin());
}

WaitResult LoopDriver::WaitForInput(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // A negative timeout waits without limit; zero makes the deadline now, so the loop checks once
    // and returns.
    const auto deadline = timeoutMs < 0 ? LinkClock::TimePoint::max()
                                        : clock_.Now() + milliseconds(timeoutMs);
    for (;;) {
        if (inputCancelled_) return WaitResult::Cancelled;
        if (!open_) return WaitResult::HungUp;
        if (ArrivedLocked() > 0) return WaitResult::Ready;
        if (deadline != LinkClock::TimePoint::max() && clock_.Now() >= deadline)
            return WaitResult::TimedOut;
        // Nothing has arrived at this point, so the front byte, if there is one, lies in the
        // future and is the earliest reason to wake.
        const auto next = line_.empty() ? LinkClock::TimePoint::max() : line_.front().Arrival;
        const auto seen = generation_;
        // The predicate does not cover the arrival itself: the wait then simply runs out, and the
        // next pass finds the byte ready.
        clock_.WaitUntil(lock, changed_, std::min(next, deadline),
                         [&] { return inputCancelled_ || generation_ != seen; });
    }
}

int LoopDriver::InputCount(std::size_t& count)
{
    std::lock_guard lock(mutex_);
    count = ArrivedLocked();
    return 0;
}

int LoopDriver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    std::lock_guard lock(mutex_);
    // Does not wait: got is 0 when the queued bytes are still on their way.
    got = std::min(size, ArrivedLocked());
    for (std::size_t i = 0; i < got; ++i) {
        buffer[i] = line_.front().Byte;
        line_.pop_front();
    }
    return 0;
}

void LoopDriver::CancelInputWait()
{
    std::lock_guard lock(mutex_);
    inputCancelled_ = true;
    changed_.notify_all();
}

nanoseconds LoopDriver::CharacterTimeLocked() const { return zorvek::CharacterTime(settings_); }

nanoseconds LoopDriver::CharacterTime() const
{
    std::lock_guard lock(mutex_);
    return CharacterTimeLocked();
}

LinkClock::TimePoint LoopDriver::TransmitLocked(const char* data, std::size_t size)
{
    const auto perChar = CharacterTimeLocked();
    // With 5 data bits the mask is 0x1F, so 0x41 comes back as 0x01.
    const auto mask = static_cast<unsigned char>((1u << settings_.ByteSize) - 1u);
    // Bytes queue behind those still being sent. At 10 ms a character, two bytes sent at 0 arrive
    // at 10 and 20 ms; a third sent at 5 ms starts at 20 and arrives at 30.
    auto at = std::max(clock_.Now(), lineFree_);
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = static_cast<char>(static_cast<unsigned char>(data[i]) & mask);
        lineRecord_.push_back({at, at + perChar, byte});
        if (lineRecord_.size() > kRecordSize) lineRecord_.pop_front();
        at += perChar;
        line_.push_back({byte, at});
    }
    lineFree_ = at;
    ++generation_;
    changed_.notify_all();
    return at;
}

LinkClock::TimePoint LoopDriver::Transmit(const char* data, std::size_t size)
{
    std::lock_guard lock(mutex_);
    return TransmitLocked(data, size);
}

int LoopDriver::Write(const char* data, std::size_t size)
{
    std::unique_lock lock(mutex_);
    if (writeCancelled_) return ECANCELED;
    if (!open_) return EBADF;
    const auto done = TransmitLocked(data, size);
    // The write is finished when the last byte has left, as on a real port.
    while (!writeCancelled_ && clock_.Now() < done)
        clock_.WaitUntil(lock, changed_, done, [&] { return writeCancelled_; });
    // Cancelling ends only the wait: the bytes are already on the line and still arrive.
    return writeCancelled_ ? ECANCELED : 0;
}

void LoopDriver::CancelWrite()
{
    std::lock_guard lock(mutex_);
    writeCancelled_ = true;
    changed_.notify_all();
}

} // namespace zorvek
