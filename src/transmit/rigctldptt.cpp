#include "transmit/rigctldptt.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "link/commerror.h"
#include "system/wakeevent.h"
#include "transmit/rigctldwire.h"

namespace zorvek {

namespace {

// How often the idle thread looks again while it waits to release a radio left unknown:
// the back-off's clock may be a test's, which moves without waking anyone.
constexpr int kUnknownPollMs = 100;

std::string CodeText(int code)
{
    const std::string_view meaning = RigctldCodeMeaning(code);
    return "RPRT " + std::to_string(code) + (meaning.empty() ? "" : " (" + std::string(meaning) + ")");
}

} // namespace

RigctldPtt::RigctldPtt(HostPort address, PttLostNotify lost, RigctldPttOptions options)
    : address_(std::move(address)), lost_(std::move(lost)), options_(std::move(options)), wake_(MakeWakeEvent()),
      cancel_(MakeWakeEvent())
{
    thread_ = std::thread([this] { Run(); });
}

RigctldPtt::RigctldPtt(HostPort address, PttLostNotify lost, std::chrono::milliseconds timeout)
    : RigctldPtt(std::move(address), std::move(lost), [timeout] {
          RigctldPttOptions options;
          options.Timeout = timeout;
          return options;
      }())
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

std::string RigctldPtt::Where() const { return "rigctld at " + address_.Host + ":" + address_.Port; }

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

pid_t RigctldPtt::GuardPid() const
{
    std::lock_guard lock(mutex_);
    return guardPid_;
}

bool RigctldPtt::KeyingUnknown() const
{
    std::lock_guard lock(mutex_);
    return mayBeKeyed_ && !keyed_;
}

std::string RigctldPtt::FailureText() const
{
    std::lock_guard lock(mutex_);
    return failureText_;
}

void RigctldPtt::SetFailure(std::string text)
{
    std::lock_guard lock(mutex_);
    failureText_ = std::move(text);
}

void RigctldPtt::SetKeyed(bool keyed)
{
    {
        std::lock_guard lock(mutex_);
        // The program is ending: the exit's release has gone out, the guard does the rest.
        if (leaving_) {
            if (!keyed) return;
            throw ECommError(ceRTSControl, ECANCELED);
        }
    }
    auto request = std::make_shared<Request>();
    request->Keyed = keyed;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    SignalWakeEvent(wake_.get());
    auto done = [this, request] {
        std::lock_guard lock(mutex_);
        return request->Done;
    };
    if (options_.Wait) {
        options_.Wait(done);
    } else {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return request->Done; });
    }
    std::lock_guard lock(mutex_);
    if (request->Error == 0 && request->Refusal == 0) return;
    failureTold_ = true;  // the exception is the report
    throw ECommError(ceRTSControl, static_cast<std::uint32_t>(request->Error ? request->Error : -request->Refusal));
}

void RigctldPtt::ReleaseForExit()
{
    auto request = std::make_shared<Request>();
    request->ForExit = true;
    {
        std::lock_guard lock(mutex_);
        if (leaving_) return;
        leaving_ = true;
        requests_.push_back(request);
    }
    // Whatever rigctld's thread is waiting for now is cut short: the release comes first.
    SignalWakeEvent(cancel_.get());
    SignalWakeEvent(wake_.get());
    // A plain wait, bounded: the program is ending and serves no events any more. The
    // connection may have to be made again first.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 2 * options_.ExitWait + std::chrono::milliseconds(100), [&] { return request->Done; });
}

void RigctldPtt::Run()
{
    for (;;) {
        std::shared_ptr<Request> request;
        bool unknown = false;
        {
            std::lock_guard lock(mutex_);
            if (!requests_.empty()) {
                request = requests_.front();
                requests_.pop_front();
            } else if (stop_) {
                break;
            }
            unknown = mayBeKeyed_ && !leaving_;
        }
        if (request) {
            Serve(*request);
            {
                std::lock_guard lock(mutex_);
                request->Done = true;
            }
            changed_.notify_all();
            continue;
        }
        CheckGuard();
        if (unknown && !fd_.Valid() && Now() >= nextAttempt_ && ReleaseUnknownRadio(options_.Timeout)) {
            if (options_.Released && !KeyingUnknown()) options_.Released();
            continue;
        }
        // Idle: a request, a stop, rigctld going away, the guard ending; and while a radio
        // may be keyed without a connection, the next attempt to release it.
        RigctldGuard* guard = guard_.get();
        pollfd fds[3] = {{wake_.get(), POLLIN, 0},
                         {fd_.get(), POLLRDHUP, 0},
                         {guard ? guard->EndedFd() : -1, POLLIN, 0}};
        const int timeout = unknown && !fd_.Valid() ? kUnknownPollMs : -1;
        if (::poll(fds, 3, timeout) < 0) continue;  // EINTR
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto n = ::read(wake_.get(), &count, sizeof count);
        }
        if (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) Lost();
    }
    // The program lets go of the radio: released over the connection it has, else by the
    // guard, which is told to end only once the radio is known released.
    bool mayBeKeyed = false;
    bool leaving = false;
    {
        std::lock_guard lock(mutex_);
        mayBeKeyed = mayBeKeyed_;
        leaving = leaving_;
    }
    // At the program's end the exit's release has had its chance; the guard does the rest.
    if (mayBeKeyed && !leaving && fd_.Valid() &&
        RigctldCommand(fd_.get(), "T 0", std::min(options_.Timeout, options_.ExitWait)) == 0 && guard_)
        guard_->MayBeKeyed(false);
    guard_.reset();
    {
        std::lock_guard lock(mutex_);
        guardPid_ = 0;
    }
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
        keyed_ = false;  // as far as anyone confirmed; mayBeKeyed_ remembers the rest
        tell = !failureTold_ && !leaving_;
        failureTold_ = true;
    }
    if (!tell || !lost_) return;
    try {
        lost_();
    } catch (...) {
        // The owner's report must not end rigctld's thread.
    }
}

bool RigctldPtt::ConnectNow(std::chrono::milliseconds timeout)
{
    int fd = -1;
    if (ConnectTcp(address_, static_cast<int>(timeout.count()), fd) != 0) {
        nextAttempt_ = Now() + backOff_;
        backOff_ = std::min(backOff_ * 2, kLongestBackOff);
        return false;
    }
    fd_.Reset(fd);
    {
        std::lock_guard lock(mutex_);
        connected_ = true;
    }
    bool unknown = false;
    {
        std::lock_guard lock(mutex_);
        unknown = mayBeKeyed_ && !keyed_;
    }
    // A rigctld that comes back while the radio may still be keyed hears "T 0" first.
    if (unknown && !ReleaseUnknownRadio(timeout)) return false;
    backOff_ = kFirstBackOff;
    return true;
}

bool RigctldPtt::ReleaseUnknownRadio(std::chrono::milliseconds timeout)
{
    if (!fd_.Valid()) return ConnectNow(timeout);  // which releases first thing
    const int result = RigctldCommand(fd_.get(), "T 0", timeout, cancel_.get());
    if (result == kRigctldLost) {
        Lost();
        return false;
    }
    if (result != 0) return true;  // connected; the refusal leaves the keying unknown
    {
        std::lock_guard lock(mutex_);
        keyed_ = false;
        mayBeKeyed_ = false;
    }
    if (guard_) guard_->MayBeKeyed(false);
    return true;
}

void RigctldPtt::CheckGuard()
{
    if (!guard_ || !guard_->Ended()) return;
    guard_.reset();
    bool mayBeKeyed = false;
    {
        std::lock_guard lock(mutex_);
        mayBeKeyed = mayBeKeyed_ && !leaving_;
        if (!mayBeKeyed) guardPid_ = 0;
    }
    // A radio that may be keyed is never left without a guard for longer than this.
    if (mayBeKeyed && EnsureGuard()) guard_->MayBeKeyed(true);
}

bool RigctldPtt::EnsureGuard()
{
    if (options_.GuardProgram.empty()) return true;
    if (!guard_) {
        guard_ = RigctldGuard::Start(address_, options_.GuardProgram);
        std::lock_guard lock(mutex_);
        guardPid_ = guard_ ? guard_->Pid() : 0;
    }
    return guard_ != nullptr;
}

void RigctldPtt::Serve(Request& request)
{
    if (request.Keyed)
        ServeKey(request);
    else
        ServeRelease(request);
}

void RigctldPtt::ServeKey(Request& request)
{
    {
        std::lock_guard lock(mutex_);
        if (leaving_) {
            request.Error = ECANCELED;
            return;
        }
    }
    // A refusal stands for a while: CONT asks at every cycle, rigctld need not hear it.
    if (lastRefusal_ != 0 && Now() < refusedUntil_) {
        request.Refusal = lastRefusal_;
        return;
    }
    lastRefusal_ = 0;
    if (!fd_.Valid()) {
        // Backing off, the keying fails at once: no new attempt every cycle.
        if (Now() < nextAttempt_ || !ConnectNow(options_.Timeout)) {
            SetFailure(Where() + " cannot be reached: the transmitter is not keyed. Start rigctld, or set "
                                 "[Keying] PTT to the keying the station has.");
            request.Error = ECONNREFUSED;
            return;
        }
    }
    // The guard knows before the radio does: a crash right after "T 1" is covered. Without
    // one nothing would release the radio after a crash, so nothing keys it.
    CheckGuard();
    if (!EnsureGuard()) {
        SetFailure("The guard that releases the radio should the program die could not be started: the "
                   "transmitter is not keyed through rigctld.");
        request.Error = ECHILD;
        return;
    }
    bool wasMayBeKeyed = false;
    {
        std::lock_guard lock(mutex_);
        wasMayBeKeyed = mayBeKeyed_;
        mayBeKeyed_ = true;
    }
    if (guard_) guard_->MayBeKeyed(true);
    const int result = RigctldCommand(fd_.get(), "T 1", options_.Timeout, cancel_.get());
    if (result == kRigctldLost) {
        SetFailure(Where() + " did not answer the keying (T 1) in time: the radio may be transmitting. It is "
                             "released as soon as rigctld answers.");
        // Told by the exception, not as a loss.
        {
            std::lock_guard lock(mutex_);
            failureTold_ = true;
        }
        Lost();
        request.Error = EIO;
        return;
    }
    if (result != 0) {
        // An answer: the radio did not key.
        const bool cannot = result == -11 || result == -4;
        const std::string advice =
            std::string(cannot ? " This radio cannot be keyed through its CAT interface"
                               : " If the radio cannot be keyed through its CAT interface (check rigctld's -P RIG)") +
            ": set [Keying] PTT to RTS: or DTR: of a serial device, or to NONE (VOX).";
        SetFailure(Where() + " refused to key the transmitter: it answered " + CodeText(result) + "." + advice);
        {
            std::lock_guard lock(mutex_);
            mayBeKeyed_ = wasMayBeKeyed;
        }
        if (guard_ && !wasMayBeKeyed) guard_->MayBeKeyed(false);
        lastRefusal_ = result;
        refusedUntil_ = Now() + kFirstBackOff;
        request.Refusal = result;
        return;
    }
    std::lock_guard lock(mutex_);
    keyed_ = true;
    failureTold_ = false;
    failureText_.clear();
}

void RigctldPtt::ServeRelease(Request& request)
{
    auto timeout = options_.Timeout;
    int cancel = cancel_.get();
    if (request.ForExit) {
        // The exit's own release is not cut short; it waits briefly instead.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(cancel_.get(), &count, sizeof count);
        timeout = std::min(timeout, options_.ExitWait);
        cancel = -1;
    }
    bool mayBeKeyed = false;
    {
        std::lock_guard lock(mutex_);
        mayBeKeyed = mayBeKeyed_;
    }
    if (!fd_.Valid()) {
        // Only a radio that may still be keyed needs a new connection, to be released;
        // a release never waits for the back-off. Connecting sends "T 0" first thing.
        {
            std::lock_guard lock(mutex_);
            keyed_ = false;
        }
        if (mayBeKeyed) ConnectNow(timeout);
        return;
    }
    // Nothing of ours to release: the radio was never keyed, or its release was confirmed.
    if (!mayBeKeyed) return;
    const int result = RigctldCommand(fd_.get(), "T 0", timeout, cancel);
    if (result == kRigctldLost) {
        Lost();
        return;
    }
    if (result != 0) {
        // A refused release leaves the radio as it was: keyed, for all we know.
        SetFailure(Where() + " refused to release the transmitter: it answered " + CodeText(result) +
                   ". The radio may still be keyed.");
        request.Refusal = result;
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
