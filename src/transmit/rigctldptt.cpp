#include "transmit/rigctldptt.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "link/commerror.h"
#include "system/wakeevent.h"
#include "transmit/rigctldwire.h"

namespace zorvek {

RigctldPtt::RigctldPtt(HostPort address, PttLostNotify lost, RigctldPttOptions options)
    : address_(std::move(address)), lost_(std::move(lost)), options_(std::move(options)), wake_(MakeWakeEvent())
{
    thread_ = std::thread([this] { Run(); });
}

RigctldPtt::RigctldPtt(HostPort address, PttLostNotify lost, std::chrono::milliseconds timeout)
    : RigctldPtt(std::move(address), std::move(lost), RigctldPttOptions{timeout, {}, {}, {}})
{
}

RigctldPtt::~RigctldPtt()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    SignalWakeEvent(wake_.get());
    thread_.join();
}

std::chrono::steady_clock::time_point RigctldPtt::Now() const
{
    return options_.Now ? options_.Now() : std::chrono::steady_clock::now();
}

bool RigctldPtt::IsConnected() const
{
    std::lock_guard lock(mutex_);
    return connected_;
}

bool RigctldPtt::IsKeyed() const
{
    std::lock_guard lock(mutex_);
    return keyed_;
}

bool RigctldPtt::FailureReported() const
{
    std::lock_guard lock(mutex_);
    return failureTold_;
}

void RigctldPtt::SetKeyed(bool keyed)
{
    auto request = std::make_shared<Request>();
    request->keyed = keyed;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    SignalWakeEvent(wake_.get());
    auto done = [this, request] {
        std::lock_guard lock(mutex_);
        return request->done;
    };
    if (options_.Wait) {
        options_.Wait(done);
    } else {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return request->done; });
    }
    std::lock_guard lock(mutex_);
    if (request->error == 0 && request->refusal == 0) return;
    failureTold_ = true;  // the exception is the report
    throw ECommError(ceRTSControl, static_cast<std::uint32_t>(request->error ? request->error : -request->refusal));
}

void RigctldPtt::Run()
{
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(mutex_);
            if (!requests_.empty()) {
                request = requests_.front();
                requests_.pop_front();
            } else if (stop_) {
                break;
            }
        }
        if (request) {
            Serve(*request);
            {
                std::lock_guard lock(mutex_);
                request->done = true;
            }
            changed_.notify_all();
            continue;
        }
        // Idle: a request, a stop, or rigctld going away.
        pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {fd_.get(), POLLRDHUP, 0}};
        if (::poll(fds, 2, -1) < 0) continue;  // EINTR
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wake_.get(), &count, sizeof count);
        }
        if (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) Lost();
    }
    // The program lets go of the radio: released over the connection it has, else by the
    // guard, which is told to end only once the radio is known released.
    bool mayBeKeyed = false;
    {
        std::lock_guard lock(mutex_);
        mayBeKeyed = mayBeKeyed_;
    }
    if (mayBeKeyed && fd_.Valid() && RigctldCommand(fd_.get(), "T 0", options_.Timeout) == 0 && guard_)
        guard_->MayBeKeyed(false);
    guard_.reset();
    fd_.Reset();
}

void RigctldPtt::Lost()
{
    fd_.Reset();
    nextAttempt_ = Now() + backOff_;
    backOff_ = std::min(backOff_ * 2, kLongestBackOff);
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
        keyed_ = false;
        tell = !failureTold_;
        failureTold_ = true;
    }
    if (!tell || !lost_) return;
    try {
        lost_();
    } catch (...) {
        // The owner's report must not end rigctld's thread.
    }
}

bool RigctldPtt::ConnectNow()
{
    int fd = -1;
    if (ConnectTcp(address_, static_cast<int>(options_.Timeout.count()), fd) != 0) {
        nextAttempt_ = Now() + backOff_;
        backOff_ = std::min(backOff_ * 2, kLongestBackOff);
        return false;
    }
    fd_.Reset(fd);
    backOff_ = kFirstBackOff;
    std::lock_guard lock(mutex_);
    connected_ = true;
    return true;
}

void RigctldPtt::Serve(Request& request)
{
    if (request.keyed) {
        if (!fd_.Valid()) {
            // Backing off, the keying fails at once: no new attempt every cycle.
            if (Now() < nextAttempt_ || !ConnectNow()) {
                request.error = ECONNREFUSED;
                return;
            }
        }
        // The guard knows before the radio does: a crash right after "T 1" is covered.
        if (!guard_ && !options_.GuardProgram.empty()) guard_ = RigctldGuard::Start(address_, options_.GuardProgram);
        if (guard_) guard_->MayBeKeyed(true);
        {
            std::lock_guard lock(mutex_);
            mayBeKeyed_ = true;
        }
        const int result = RigctldCommand(fd_.get(), "T 1", options_.Timeout);
        if (result == kRigctldLost) {
            // Told by the exception, not as a loss.
            {
                std::lock_guard lock(mutex_);
                failureTold_ = true;
            }
            Lost();
            request.error = EIO;
            return;
        }
        if (result != 0) {
            request.refusal = result;
            return;
        }
        std::lock_guard lock(mutex_);
        keyed_ = true;
        failureTold_ = false;
        return;
    }

    if (!fd_.Valid()) {
        // Only a radio that may still be keyed needs a new connection, to be released;
        // a release never waits for the back-off.
        bool mayBeKeyed = false;
        {
            std::lock_guard lock(mutex_);
            keyed_ = false;
            mayBeKeyed = mayBeKeyed_;
        }
        if (!mayBeKeyed || !ConnectNow()) return;
    }
    const int result = RigctldCommand(fd_.get(), "T 0", options_.Timeout);
    if (result == kRigctldLost) {
        Lost();
        return;
    }
    if (result != 0) {
        // A refused release leaves the radio as it was: keyed, for all we know.
        request.refusal = result;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        keyed_ = false;
        mayBeKeyed_ = false;
    }
    if (guard_) guard_->MayBeKeyed(false);
}

} // namespace zorvek
