/*
 * Routes port operations to the driver chosen at opening. Open maps the name to a device and picks
 * the sound-card, loopback, network or terminal driver from the device's text. The active driver
 * is set only when its own opening succeeds, and Close clears it. With nothing open, calls that
 * return an error code give EBADF, a wait for input reports a hang-up, and cancels do nothing.
 */
#include "link/portmap.h"

#include <cerrno>

#include "settings/terminalsettings.h"

namespace zorvek {

// The header repeats the count and type of the settings' port table without including it; a
// difference stops the build here.
static_assert(kComPortCount == static_cast<std::size_t>(kPortCount));
static_assert(std::is_same_v<PortDevices, decltype(TerminalSettings::Ports)>);

std::string StandardPortDevice(int n) { return DefaultPortDevice(n); }

std::string PortDevice(const PortDevices& ports, const std::string& name)
{
    // "COM3" gives n = 3 and reads entry 2. "COM9" and "com3" do not match and pass through as
    // device names.
    if (name.size() == 4 && name.compare(0, 3, "COM") == 0 && name[3] >= '1' && name[3] <= '8') {
        const int n = name[3] - '0';
        const std::string& mapped = ports[static_cast<std::size_t>(n - 1)];
        return mapped.empty() ? StandardPortDevice(n) : mapped;
    }
    return name;
}

PortMapDriver::PortMapDriver(PortDevices ports, LinkClock& clock)
    : ports_(std::move(ports)), loop_(clock)
{
}

int PortMapDriver::Open(const std::string& name)
{
    if (active_) return EBUSY;
    device_ = PortDevice(ports_, name);
    if (device_.empty()) return ENOENT;
    if (device_ == "audio" || device_.starts_with("audio:")) {
        if (!soundFactory_) return ENODEV;
        // The previous sound driver is destroyed before the factory makes the next, so this object
        // never holds two at once.
        sound_.reset();
        sound_ = soundFactory_(hangUpNotify_);
        if (!sound_) return ENODEV;
        const int e = sound_->Open(device_);
        // After a failed opening sound_ is kept but not made active, so LastSoundPort can still be
        // asked about it.
        if (e == 0) active_ = sound_.get();
        return e;
    }
    // The casts give the branches of the conditional one common pointer type. A device that is
    // neither "loop" nor a remote name goes to the terminal driver.
    SerialDriver* driver = device_ == kLoopDevice    ? static_cast<SerialDriver*>(&loop_)
                           : IsRfc2217Name(device_) ? static_cast<SerialDriver*>(&remote_)
                                                    : &posix_;
    const int e = driver->Open(device_);
    if (e == 0) active_ = driver;
    return e;
}

void PortMapDriver::Close()
{
    if (active_) active_->Close();
    active_ = nullptr;
}

int PortMapDriver::GetSettings(LineSettings& s) { return active_ ? active_->GetSettings(s) : EBADF; }
int PortMapDriver::SetSettings(const LineSettings& s) { return active_ ? active_->SetSettings(s) : EBADF; }
int PortMapDriver::SetBuffers(std::size_t in, std::size_t out) { return active_ ? active_->SetBuffers(in, out) : EBADF; }
int PortMapDriver::SetTimeouts(const CommTimeouts& t) { return active_ ? active_->SetTimeouts(t) : EBADF; }
int PortMapDriver::SetEventMask(unsigned mask) { return active_ ? active_->SetEventMask(mask) : EBADF; }
int PortMapDriver::GetModemStatus(unsigned& status) { return active_ ? active_->GetModemStatus(status) : EBADF; }
int PortMapDriver::Purge() { return active_ ? active_->Purge() : EBADF; }

WaitResult PortMapDriver::WaitForInput(int timeoutMs)
{
    return active_ ? active_->WaitForInput(timeoutMs) : WaitResult::HungUp;
}

int PortMapDriver::InputCount(std::size_t& count) { return active_ ? active_->InputCount(count) : EBADF; }

int PortMapDriver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    return active_ ? active_->Read(buffer, size, got) : EBADF;
}

void PortMapDriver::CancelInputWait()
{
    if (active_) active_->CancelInputWait();
}

int PortMapDriver::Write(const char* data, std::size_t size) { return active_ ? active_->Write(data, size) : EBADF; }

void PortMapDriver::CancelWrite()
{
    if (active_) active_->CancelWrite();
}

} // namespace zorvek
