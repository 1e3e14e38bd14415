#pragma once
// The platform seam under TCommPort: one serial device, its line settings and its I/O.
// Drivers: PosixSerialDriver (real ports and pseudo-terminals), LoopDriver (the "loop"
// plug), PortMapDriver (COM1..COM8 to either of them); tests script their own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codes/linesettings.h"

namespace zorvek {

struct CommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

// Bits of GetModemStatus.
inline constexpr unsigned kModemCTS = 0x10;
inline constexpr unsigned kModemDSR = 0x20;
// Event mask: a character was received.
inline constexpr unsigned kEventRxChar = 0x01;

enum class WaitResult { Ready, TimedOut, Cancelled, HungUp };

// Every operation returning int gives 0 on success or an errno value.
// Open, Close, the settings, modem status and Purge are called from the main thread;
// WaitForInput, InputCount and Read from the reader thread only; Write from the writer
// thread only; the two Cancel calls from any thread. Close follows the end of both threads.
class SerialDriver {
public:
    virtual ~SerialDriver() = default;

    // Opens for reading and writing, not shared with any other opener.
    virtual int Open(const std::string& name) = 0;
    virtual void Close() = 0;

    virtual int GetSettings(LineSettings& settings) = 0;
    // A refused record (error returned) leaves the previous one in force.
    virtual int SetSettings(const LineSettings& settings) = 0;
    // Buffer sizes, time-outs and the event mask are accepted as they are unless a driver
    // has a use for them: the reader and writer threads do their own waiting, and none of
    // them touches the keying lines.
    virtual int SetBuffers(std::size_t /*inputSize*/, std::size_t /*outputSize*/) { return 0; }
    virtual int SetTimeouts(const CommTimeouts& /*timeouts*/) { return 0; }
    virtual int SetEventMask(unsigned /*mask*/) { return 0; }
    virtual int GetModemStatus(unsigned& status) = 0;
    // Discards what waits in the driver, both ways.
    virtual int Purge() = 0;

    // Blocks until received bytes wait, the time-out passes (-1: none), CancelInputWait
    // is called, or the device has hung up. Never returns Ready with nothing waiting twice
    // in a row without cause, and never returns at once over and over for a live device.
    virtual WaitResult WaitForInput(int timeoutMs) = 0;
    virtual int InputCount(std::size_t& count) = 0;
    // Reads what is already there, at most `size` bytes; never waits.
    virtual int Read(char* buffer, std::size_t size, std::size_t& got) = 0;
    // From now until Close, WaitForInput returns Cancelled at once.
    virtual void CancelInputWait() = 0;

    // Returns when every byte has left the port (or failed); ECANCELED after CancelWrite.
    virtual int Write(const char* data, std::size_t size) = 0;
    // From now until Close, Write gives up and returns ECANCELED.
    virtual void CancelWrite() = 0;
    // True while bytes a Write has returned for are still on their way out of the device
    // (a sound card's buffer): the keying's release waits until it is false, while the
    // next Write may follow at once. A UART's Write returns when its bytes have left.
    // Called from the main thread while the writer may be writing.
    virtual bool OutputInFlight() { return false; }
    // The transmitter is keyed (true) or released (false). A driver that makes its own
    // signal (a sound card) sends carrier from keying on, so the receiver finds it during
    // PTTOnDelay rather than after it. A UART's line rests at mark by itself: nothing to do.
    virtual void SetCarrier(bool /*on*/) {}
};

} // namespace zorvek
