#pragma once
// What the transmit engine needs of the serial line, so the cycle and the keying can be
// driven by a scripted line in tests and by the port (CommPortLine) in the program.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvek {

class TransmitLine {
public:
    virtual ~TransmitLine() = default;

    // The port is open and its writer runs.
    virtual bool IsOpen() const = 0;
    virtual bool IsCTSOn() = 0;
    virtual bool IsRTSOn() const = 0;
    // Bytes queued for the writer and not yet off the port.
    virtual std::size_t PendingWriteCount() = 0;
    // Written bytes still on their way out of the device after the writer is done with
    // them (a sound card's buffer); the release waits for them.
    virtual bool OutputInFlight() { return false; }
    // The transmitter is keyed or released: a line that makes its own signal (a sound card)
    // sends carrier meanwhile.
    virtual void SetCarrier(bool /*on*/) {}
    virtual void WriteText(const std::string& text) = 0;
    virtual void WriteByte(unsigned char byte) = 0;
    // SettlePort: when bytes wait either way, a short pause and a purge of the driver.
    virtual void Settle() = 0;
    // One character of the current framing on the line, rounded up to whole milliseconds.
    virtual int CharacterTimeMs() const = 0;
    // The same, exactly; zero when the line has no rate.
    virtual std::chrono::nanoseconds CharacterTime() const = 0;
    // How many times the port has been opened: each opening raises the stored keying
    // line again.
    virtual std::uint64_t Openings() const = 0;

    // The device hung up, vanished or keeps refusing writes.
    virtual bool Failed() const = 0;
    // True for the first caller after a failure; that caller reports it.
    virtual bool ClaimFailureReport() = 0;
};

} // namespace zorvek
