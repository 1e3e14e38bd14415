#pragma once
// Real serial ports and pseudo-terminals on Linux.
//
// Rates are programmed as whole numbers (termios2, BOTHER); 5 data bits with CSTOPB give
// 1.5 stop bits; mark and space parity use CMSPAR. A device that keeps other settings than
// asked (USB adapters without 5-bit characters fall back silently) is caught by reading the
// settings back, and counts as refusing them. A device without modem lines (a
// pseudo-terminal) is a virtual line: framing and RTS/DTR requests are accepted and
// remembered, and CTS reads as on.

#include <atomic>
#include <cstdint>

#include "link/serialdriver.h"
#include "system/uniquefd.h"

namespace zorvek {

class PosixSerialDriver final : public SerialDriver {
public:
    PosixSerialDriver() = default;
    ~PosixSerialDriver() override;
    PosixSerialDriver(const PosixSerialDriver&) = delete;
    PosixSerialDriver& operator=(const PosixSerialDriver&) = delete;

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

    bool IsVirtualLine() const { return virtual_; }

private:
    int CheckReadBack(const LineSettings& asked);
    int ApplyModemLines(const LineSettings& settings);
    int WaitUntilSent();

    UniqueFd fd_;
    UniqueFd inputCancel_;  // eventfds that wake the reader's and the writer's polls
    UniqueFd writeCancel_;
    bool virtual_ = false;
    LineSettings accepted_;  // what the device runs with now
    std::atomic<std::int64_t> characterNs_{0};  // read by the writer while it drains
};

} // namespace zorvek
