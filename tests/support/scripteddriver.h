/*
 * Stands in for a serial port by keeping its whole state in fields behind one mutex and one
 * condition variable. A test sets the fields from its own thread while the program calls the
 * SerialDriver methods, which look up the scripted outcome and act on it. WaitForInput and a held
 * Write block until a setter, a cancel or a hang-up changes the state and notifies. In the other
 * direction, both methods notify as they start, so that Await can hold the test back until the
 * program has got that far.
 */
#pragma once
// A serial driver under the test's control: it refuses the settings it is told to,
// fails chosen operations and writes, shows CTS as told, receives what the test hands it,
// and records every call. Header-only so tests of other layers can use it too.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link/serialdriver.h"

namespace zorvek::testkit {

class ScriptedDriver final : public SerialDriver {
public:
    using Refusal = std::function<bool(const LineSettings&)>;

    // ---- the script ----------------------------------------------------------------
    void FailOpen(int error) { Set(openError_, error); }
    // A scripted error stays in force for later calls until it is set back to 0, unlike the
    // counted failures of FailWrites.
    void FailGetSettings(int error) { Set(getError_, error); }
    void FailBuffers(int error) { Set(buffersError_, error); }
    // SetSettings fails with `error` (errno value) before looking at the record: the
    // device did not answer, rather than refused.
    void FailSettings(int error) { Set(settingsError_, error); }
    void FailTimeouts(int error) { Set(timeoutsError_, error); }
    void FailPurge(int error) { Set(purgeError_, error); }
    // SetSettings refuses every record the predicate accepts (empty: accept all).
    void Refuse(Refusal refuse) { Set(refuse_, std::move(refuse)); }
    void SetCTS(bool on) { Set(cts_, on); }
    // The next `count` writes fail with `error` (errno value).
    void FailWrites(int error, int count)
    {
        std::lock_guard lock(mutex_);
        // Replaces what is left of an earlier script instead of adding to it, so a count of 0 ends
        // the failures. The count must not be negative: the cast would make it huge.
        writeFailures_.assign(static_cast<std::size_t>(count), error);
    }
    // While held, a write waits until released or cancelled.
    void HoldWrites(bool hold)
    {
        // Set does not notify, so a write already waiting needs the separate call to see that it
        // was released.
        Set(holdWrites_, hold);
        changed_.notify_all();
    }
    // Bytes arrive at the port.
    void Receive(const std::string& bytes)
    {
        {
            std::lock_guard lock(mutex_);
            input_ += bytes;
        }
        changed_.notify_all();
    }
    // The device vanishes: waits report a hang-up, reads and writes fail with EIO.
    void HangUp()
    {
        Set(hungUp_, true);
        changed_.notify_all();
    }

    // ---- what happened -------------------------------------------------------------
    std::vector<std::string> Calls() const { return Get(calls_); }
    void ClearCalls()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }
    // Matches the whole entry, arguments included: after SetBuffers(4096, 1024) only "SetBuffers
    // 4096 1024" is found, not "SetBuffers".
    bool CallMade(const std::string& call) const
    {
        std::lock_guard lock(mutex_);
        return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
    }
    // The record the device runs with.
    LineSettings Current() const { return Get(current_); }
    std::string Written() const { return Get(written_); }
    int WriteAttempts() const { return Get(writeAttempts_); }
    int InputWaits() const { return Get(inputWaits_); }
    bool IsOpen() const { return Get(open_); }

    // Waits (5 s at most, as a guard against a hang) until `done` holds; `done` runs under
    // the driver's lock, so it must only read this driver through the Locked getters below.
    bool Await(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        // False when the limit passes with `done` still false. The ordinary getters would lock
        // mutex_ a second time on this thread, which std::mutex does not allow.
        return changed_.wait_for(lock, limit, done);
    }
    // A reference, not a copy, so it is good only while the lock is held.
    const std::string& WrittenLocked() const { return written_; }
    int WriteAttemptsLocked() const { return writeAttempts_; }
    bool WriteHeldLocked() const { return writeHeld_; }
    int InputWaitsLocked() const { return inputWaits_; }
    int HangUpsReportedLocked() const { return hangUpsReported_; }

    // ---- SerialDriver --------------------------------------------------------------
    int Open(const std::string& name) override
    {
        std::lock_guard lock(mutex_);
        Record("Open " + name);
        if (openError_) return openError_;
        open_ = true;
        // Cancellations and a hang-up last until a successful Open clears them here. Unread input,
        // written bytes, counters and scripted errors carry over into the new session.
        inputCancelled_ = writeCancelled_ = hungUp_ = false;
        return 0;
    }
    void Close() override
    {
        std::lock_guard lock(mutex_);
        Record("Close");
        open_ = false;
    }
    int GetSettings(LineSettings& settings) override
    {
        std::lock_guard lock(mutex_);
        Record("GetSettings");
        if (getError_) return getError_;
        settings = current_;
        return 0;
    }
    int SetSettings(const LineSettings& settings) override
    {
        std::lock_guard lock(mutex_);
        Record("SetSettings");
        if (settingsError_) return settingsError_;
        // The predicate runs under the lock, so it must not call back into the driver's locking
        // methods. A refused record leaves current_ as it was.
        if (refuse_ && refuse_(settings)) return EINVAL;
        current_ = settings;
        return 0;
    }
    int SetBuffers(std::size_t in, std::size_t out) override
    {
        std::lock_guard lock(mutex_);
        Record("SetBuffers " + std::to_string(in) + " " + std::to_string(out));
        return buffersError_;
    }
    int SetTimeouts(const CommTimeouts&) override
    {
        std::lock_guard lock(mutex_);
        Record("SetTimeouts");
        return timeoutsError_;
    }
    int SetEventMask(unsigned mask) override
    {
        std::lock_guard lock(mutex_);
        Record("SetEventMask " + std::to_string(mask));
        return 0;
    }
    int GetModemStatus(unsigned& status) override
    {
        std::lock_guard lock(mutex_);
        Record("GetModemStatus");
        status = cts_ ? kModemCTS : 0;
        return 0;
    }
    int Purge() override
    {
        std::lock_guard lock(mutex_);
        Record("Purge");
        // A failed purge keeps the unread input.
        if (purgeError_) return purgeError_;
        input_.clear();
        return 0;
    }
    WaitResult WaitForInput(int timeoutMs) override
    {
        std::unique_lock lock(mutex_);
        ++inputWaits_;
        // The lock is still held here, so a test woken by this sees the new count only once the
        // reader is waiting or has returned.
        changed_.notify_all();
        auto ready = [this] { return inputCancelled_ || hungUp_ || !input_.empty(); };
        // A negative timeout waits without limit; 0 only looks at the present state.
        if (timeoutMs < 0)
            changed_.wait(lock, ready);
        else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
            return WaitResult::TimedOut;
        // Cancellation outranks a hang-up, and both outrank waiting bytes: with 3 bytes in input_
        // and the flag set, the answer is still Cancelled.
        if (inputCancelled_) return WaitResult::Cancelled;
        if (hungUp_) {
            ++hangUpsReported_;
            changed_.notify_all();
            return WaitResult::HungUp;
        }
        return WaitResult::Ready;
    }
    int InputCount(std::size_t& count) override
    {
        std::lock_guard lock(mutex_);
        if (hungUp_) return EIO;
        count = input_.size();
        return 0;
    }
    int Read(char* buffer, std::size_t size, std::size_t& got) override
    {
        std::lock_guard lock(mutex_);
        if (hungUp_) return EIO;
        // Never blocks: with 10 bytes waiting and a size of 4 it hands over 4 and keeps 6, and
        // with none it succeeds with `got` at 0.
        got = std::min(size, input_.size());
        std::copy_n(input_.begin(), got, buffer);
        input_.erase(0, got);
        return 0;
    }
    void CancelInputWait() override
    {
        {
            std::lock_guard lock(mutex_);
            Record("CancelInputWait");
            inputCancelled_ = true;
        }
        changed_.notify_all();
    }
    int Write(const char* data, std::size_t size) override
    {
        std::unique_lock lock(mutex_);
        // Recorded and counted before any check, so failed attempts show up too, while written_
        // takes only the successful ones.
        Record("Write " + std::string(data, size));
        ++writeAttempts_;
        changed_.notify_all();
        if (writeCancelled_) return ECANCELED;
        if (hungUp_) return EIO;
        // Checked after cancellation and hang-up, which therefore use up no scripted failure.
        // After FailWrites(EIO, 2), two writes return EIO and the third goes through.
        if (!writeFailures_.empty()) {
            const int error = writeFailures_.front();
            writeFailures_.pop_front();
            return error;
        }
        writeHeld_ = holdWrites_;
        changed_.notify_all();
        // Returns at once when nothing is held. A write cancelled while held adds nothing to
        // written_.
        changed_.wait(lock, [this] { return !holdWrites_ || writeCancelled_; });
        writeHeld_ = false;
        if (writeCancelled_) return ECANCELED;
        written_.append(data, size);
        changed_.notify_all();
        return 0;
    }
    void CancelWrite() override
    {
        {
            std::lock_guard lock(mutex_);
            Record("CancelWrite");
            writeCancelled_ = true;
        }
        changed_.notify_all();
    }

private:
    template <class T, class V>
    void Set(T& field, V&& value)
    {
        std::lock_guard lock(mutex_);
        field = std::forward<V>(value);
    }
    // Returns a copy, which the caller can use after the lock is gone.
    template <class T>
    T Get(const T& field) const
    {
        std::lock_guard lock(mutex_);
        return field;
    }
    // Takes no lock: the caller must already hold mutex_.
    void Record(std::string call) { calls_.push_back(std::move(call)); }

    mutable std::mutex mutex_;
    // Shared by readers, writers and Await, hence notify_all: notify_one might wake a thread whose
    // condition has not changed.
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    LineSettings current_;
    Refusal refuse_;
    int openError_ = 0, getError_ = 0, buffersError_ = 0, timeoutsError_ = 0, purgeError_ = 0, settingsError_ = 0;
    bool cts_ = false;
    bool open_ = false;
    bool inputCancelled_ = false, writeCancelled_ = false, hungUp_ = false;
    bool holdWrites_ = false, writeHeld_ = false;
    std::deque<int> writeFailures_;
    std::string input_;
    std::string written_;
    int writeAttempts_ = 0;
    int inputWaits_ = 0;
    int hangUpsReported_ = 0;
};

} // namespace zorvek::testkit
