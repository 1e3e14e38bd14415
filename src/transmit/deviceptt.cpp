#include "transmit/deviceptt.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "link/commerror.h"
#include "link/posixserialdriver.h"

namespace zorvek {

DevicePtt::DevicePtt(std::string device, DeviceLine line, std::function<void()> lost, SerialDriverFactory makeDriver)
    : device_(std::move(device)), line_(line), lost_(std::move(lost)),
      driver_(makeDriver ? makeDriver() : std::make_unique<PosixSerialDriver>())
{
    if (const int e = driver_->Open(device_)) throw ECommError(ceCannotOpen, static_cast<std::uint32_t>(e));
    int e = driver_->GetSettings(settings_);
    if (e == 0) {
        // Only the lines matter: no flow control may raise them, and HUPCL drops them
        // when the program dies.
        settings_.OutxCtsFlow = false;
        settings_.OutX = settings_.InX = false;
        settings_.DsrSensitivity = false;
        settings_.HangUpOnClose = true;
        e = ApplyLocked(false);
    }
    if (e != 0) {
        driver_->Close();
        throw ECommError(ceCannotOpen, static_cast<std::uint32_t>(e));
    }
    watch_ = std::thread([this] { Watch(); });
}

DevicePtt::~DevicePtt()
{
    {
        std::lock_guard lock(mutex_);
        if (!lostDevice_) ApplyLocked(false);
        stop_ = true;
    }
    stopped_.notify_all();
    driver_->CancelInputWait();
    if (watch_.joinable()) watch_.join();
    driver_->Close();
}

int DevicePtt::ApplyLocked(bool keyed)
{
    LineSettings wanted = settings_;
    const LineControl level = keyed ? LineControl::Enable : LineControl::Disable;
    wanted.RtsControl = line_ == DeviceLine::Rts ? level : LineControl::Disable;
    wanted.DtrControl = line_ == DeviceLine::Dtr ? level : LineControl::Disable;
    const int e = driver_->SetSettings(wanted);
    if (e == 0) settings_ = wanted;
    return e;
}

void DevicePtt::SetKeyed(bool keyed)
{
    const std::uint8_t code = line_ == DeviceLine::Rts ? ceRTSControl : ceDTRControl;
    std::unique_lock lock(mutex_);
    if (lostDevice_) {
        // Nothing left to release; a keying cannot be made.
        if (!keyed) return;
        failureTold_ = true;
        throw ECommError(code, ENODEV);
    }
    const int e = ApplyLocked(keyed);
    if (e == 0) {
        if (keyed) failureTold_ = false;
        return;
    }
    // The exception is the report: a loss the watch finds later is not told again.
    failureTold_ = true;
    if (e == EIO || e == ENXIO || e == ENODEV) {
        lostDevice_ = true;
        lock.unlock();
        driver_->CancelInputWait();
    }
    throw ECommError(code, static_cast<std::uint32_t>(e));
}

bool DevicePtt::FailureReported() const
{
    std::lock_guard lock(mutex_);
    return failureTold_;
}

bool DevicePtt::LineRaised() const
{
    std::lock_guard lock(mutex_);
    if (lostDevice_) return false;
    LineSettings s;
    if (driver_->GetSettings(s) != 0) return false;
    return (line_ == DeviceLine::Rts ? s.RtsControl : s.DtrControl) == LineControl::Enable;
}

bool DevicePtt::IsLost() const
{
    std::lock_guard lock(mutex_);
    return lostDevice_;
}

void DevicePtt::SetBackNotify(std::function<void()> back)
{
    std::lock_guard lock(mutex_);
    back_ = std::move(back);
}

void DevicePtt::Watch()
{
    do WatchOpen();
    while (Reopen());
}

// Waits on the device for as long as it is open: what it sends is dropped, a hang-up or a
// failure loses it.
void DevicePtt::WatchOpen()
{
    for (;;) {
        switch (driver_->WaitForInput(-1)) {
        case WaitResult::Cancelled:
            // The owner lets go, or SetKeyed found the device gone.
            return;
        case WaitResult::HungUp: Lose(); return;
        case WaitResult::TimedOut: continue;
        case WaitResult::Ready: break;
        }
        char buffer[256];
        std::size_t got = 0;
        // A read of nothing after the device said it had something: it has gone.
        if (driver_->Read(buffer, sizeof buffer, got) != 0 || got == 0) {
            Lose();
            return;
        }
    }
}

// Tries the device's name again with a back-off until it opens (true) or the owner lets go
// (false). Opened again, it is set up as at the first opening: lines down, HUPCL.
bool DevicePtt::Reopen()
{
    std::function<void()> back;
    int retryMs = kFirstRetryMs;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (stop_ || !lostDevice_) return false;
            if (stopped_.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return stop_; })) return false;
            driver_->Close();
            LineSettings current;
            if (driver_->Open(device_) == 0 && driver_->GetSettings(current) == 0) {
                settings_.HangUpOnClose = true;
                if (ApplyLocked(false) == 0) {
                    lostDevice_ = false;
                    failureTold_ = false;
                    back = back_;
                    break;
                }
            }
            driver_->Close();
        }
        retryMs = std::min(retryMs * 2, kLongestRetryMs);
    }
    if (back) back();
    return true;
}

void DevicePtt::Lose()
{
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        if (lostDevice_) return;
        // Lowers what it still can: a device half gone may yet take it.
        ApplyLocked(false);
        lostDevice_ = true;
        tell = !failureTold_;
        failureTold_ = true;
    }
    if (tell && lost_) lost_();
}

} // namespace zorvek
