/*
 * Wraps another serial driver and hands back its results unchanged, so code under test behaves as
 * it would with the inner driver alone. WaitForInput, InputCount and Read add to one shared call
 * count, and waits that end in a hang-up are also counted separately. The counters are atomic, so
 * a test can read them while another thread is inside the driver.
 */
#pragma once
// A driver that passes every call on to the one it owns and counts the reader's calls, so a
// test can tell whether the reader spins on a line that hung up.

#include <atomic>
#include <memory>
#include <string>

#include "link/serialdriver.h"

namespace zorvek::testkit {

class CountingDriver final : public SerialDriver {
public:
    explicit CountingDriver(std::unique_ptr<SerialDriver> inner) : inner_(std::move(inner)) {}

    std::atomic<int> ReaderCalls{0};
    // Counts results, not distinct hang-ups: three waits on a dead line that each return HungUp
    // add three here and three to ReaderCalls.
    std::atomic<int> HangUpsReported{0};

    int Open(const std::string& name) override { return inner_->Open(name); }
    void Close() override { inner_->Close(); }
    int GetSettings(LineSettings& s) override { return inner_->GetSettings(s); }
    int SetSettings(const LineSettings& s) override { return inner_->SetSettings(s); }
    int SetBuffers(std::size_t in, std::size_t out) override { return inner_->SetBuffers(in, out); }
    int SetTimeouts(const CommTimeouts& t) override { return inner_->SetTimeouts(t); }
    int SetEventMask(unsigned mask) override { return inner_->SetEventMask(mask); }
    int GetModemStatus(unsigned& status) override { return inner_->GetModemStatus(status); }
    int Purge() override { return inner_->Purge(); }
    WaitResult WaitForInput(int timeoutMs) override
    {
        // Counted before the inner call, so a wait that is still blocking already shows in the
        // total.
        ++ReaderCalls;
        const WaitResult r = inner_->WaitForInput(timeoutMs);
        if (r == WaitResult::HungUp) ++HangUpsReported;
        return r;
    }
    int InputCount(std::size_t& count) override
    {
        ++ReaderCalls;
        return inner_->InputCount(count);
    }
    int Read(char* buffer, std::size_t size, std::size_t& got) override
    {
        ++ReaderCalls;
        return inner_->Read(buffer, size, got);
    }
    void CancelInputWait() override { inner_->CancelInputWait(); }
    int Write(const char* data, std::size_t size) override { return inner_->Write(data, size); }
    void CancelWrite() override { inner_->CancelWrite(); }

private:
    // Must not be null, because every forwarded call dereferences it without a check.
    std::unique_ptr<SerialDriver> inner_;
};

} // namespace zorvek::testkit
