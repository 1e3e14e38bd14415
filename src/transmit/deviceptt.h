#pragma once
// Keying on RTS or DTR of a serial device of its own ("RTS:/dev/ttyUSB1"), for a port that
// has no such line (a sound card): the radio's USB serial port keys PTT on one of them.
//
// The device is opened exclusively through the serial layer with both lines down and
// HUPCL, so the kernel drops them when the program dies by any means. A watch thread
// waits on the device: when it hangs up (unplugged), the keying counts as released, what
// can still be lowered is lowered, and the owner is told once. A keying asked for on a lost
// device fails at once; the loss, already told, is not told again. The watch then tries to
// open the device again under its name (1 s, doubling to 30 s): a device plugged back comes
// back with both lines down, and the owner hears that too.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "link/serialdriver.h"
#include "transmit/pttoutput.h"

namespace zorvek {

enum class DeviceLine { Rts, Dtr };

// Makes the driver a keying device is opened with.
using SerialDriverFactory = std::function<std::unique_ptr<SerialDriver>()>;

class DevicePtt final : public PttOutput {
public:
    // Opens `device` (the program's serial layer without `makeDriver`); raises ECommError
    // (8, cannot open) with the errno when it cannot. `lost` is called once, on the watch
    // thread or inside SetKeyed, when the device goes away.
    DevicePtt(std::string device, DeviceLine line, std::function<void()> lost, SerialDriverFactory makeDriver = {});
    // Called on the watch thread when a lost device has been opened again.
    void SetBackNotify(std::function<void()> back);
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLongestRetryMs = 30000;
    // Lowers the line, ends the watch and closes the device.
    ~DevicePtt() override;
    DevicePtt(const DevicePtt&) = delete;
    DevicePtt& operator=(const DevicePtt&) = delete;

    // Raises ECommError (20 for RTS, 21 for DTR) when the device refuses or is gone.
    void SetKeyed(bool keyed) override;
    bool FailureReported() const override;

    const std::string& Device() const { return device_; }
    DeviceLine Line() const { return line_; }
    // The keying line as the device reports it (a pseudo-terminal reports what it was asked);
    // false once the device is lost.
    bool LineRaised() const;
    // The device hung up or failed.
    bool IsLost() const;

private:
    void Watch();
    void WatchOpen();
    bool Reopen();
    void Lose();
    int ApplyLocked(bool keyed);

    const std::string device_;
    const DeviceLine line_;
    const std::function<void()> lost_;
    std::unique_ptr<SerialDriver> driver_;

    mutable std::mutex mutex_;  // the driver's settings calls and the flags below
    LineSettings settings_;
    bool lostDevice_ = false;
    bool failureTold_ = false;
    bool stop_ = false;
    std::function<void()> back_;
    std::condition_variable stopped_;
    std::thread watch_;  // last: started once the device is open
};

} // namespace zorvek
