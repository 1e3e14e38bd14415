#pragma once
// COM1..COM8 as the operator's INI section "Ports" names them: a device path, "loop"
// for the built-in loopback plug, "rfc2217://host:port" for a port on another machine, or
// "audio..." for the sound-card port.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "link/loopdriver.h"
#include "link/posixserialdriver.h"
#include "link/rfc2217driver.h"
#include "link/soundline.h"

namespace zorvek {

inline constexpr const char* kLoopDevice = "loop";
// COM1..COM8; the same count as TerminalSettings::Ports, whose header this one avoids
// because its field ECHO collides with the <termios.h> macro.
inline constexpr std::size_t kComPortCount = 8;
using PortDevices = std::array<std::string, kComPortCount>;

// The device COMn stands for when the INI file says nothing: /dev/ttyS0..3 for COM1..4,
// /dev/ttyUSB0..3 for COM5..8; empty for any other n.
std::string StandardPortDevice(int n);

// The device behind a port name: "COM1".."COM8" through `ports` (index 0 is COM1; an
// empty entry means the standard device). Any other name is taken as a device itself.
std::string PortDevice(const PortDevices& ports, const std::string& name);

// The driver TCommPort uses in the program: opens "COMn" on the device the map names,
// the loopback plug for "loop", the network serial server for "rfc2217://host:port", and
// a real or pseudo terminal otherwise.
class PortMapDriver final : public SerialDriver {
public:
    explicit PortMapDriver(PortDevices ports = {}, LinkClock& clock = SteadyLinkClock());

    // The map as loaded from the settings; used from the next Open on.
    void SetPorts(PortDevices ports) { ports_ = std::move(ports); }
    // Told once when a remote port's connection drops (see Rfc2217Driver); local devices
    // show a hang-up only through failing reads and writes.
    void SetHangUpNotify(std::function<void()> notify)
    {
        hangUpNotify_ = notify;
        remote_.SetHangUpNotify(std::move(notify));
    }
    // How the caller waits for a remote port's server (see Rfc2217Driver::SetNetworkWait).
    void SetNetworkWait(NetworkWait wait) { remote_.SetNetworkWait(std::move(wait)); }
    // Makes the sound-card port's driver for an "audio..." name at each opening; the core
    // has no sound backend of its own. hangUp is to be told once when the sound server or
    // device goes. Without a factory such a port does not open.
    using SoundPortFactory = std::function<std::unique_ptr<SoundLineDriver>(std::function<void()> hangUp)>;
    void SetSoundPortFactory(SoundPortFactory factory) { soundFactory_ = std::move(factory); }
    // The sound-card port while one is open (its tuning feed), else null.
    SoundLineDriver* SoundPort() const { return active_ && active_ == sound_.get() ? sound_.get() : nullptr; }
    // The sound-card port of the last opening, open or not (why it did not open).
    const SoundLineDriver* LastSoundPort() const { return sound_.get(); }
    // The loopback plug, for what it recorded of the line.
    const LoopDriver& Loop() const { return loop_; }
    // The device of the current (or last) opening.
    const std::string& Device() const { return device_; }

    int Open(const std::string& name) override;
    void Close() override;
    int GetSettings(LineSettings& settings) override;
    int SetSettings(const LineSettings& settings) override;
    int SetBuffers(std::size_t inputSize, std::size_t outputSize) override;
    int SetTimeouts(const CommTimeouts& timeouts) override;
    int SetEventMask(unsigned mask) override;
    int GetModemStatus(unsigned& status) override;
    int Purge() override;
    WaitResult WaitForInput(int timeoutMs) override;
    int InputCount(std::size_t& count) override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    void CancelInputWait() override;
    int Write(const char* data, std::size_t size) override;
    void CancelWrite() override;
    bool OutputInFlight() override { return active_ != nullptr && active_->OutputInFlight(); }
    void SetCarrier(bool on) override
    {
        if (active_) active_->SetCarrier(on);
    }

private:
    PortDevices ports_;
    LoopDriver loop_;
    PosixSerialDriver posix_;
    Rfc2217Driver remote_;
    std::function<void()> hangUpNotify_;
    SoundPortFactory soundFactory_;
    std::unique_ptr<SoundLineDriver> sound_;  // of the last sound-card opening
    SerialDriver* active_ = nullptr;  // set while open
    std::string device_;
};

} // namespace zorvek
