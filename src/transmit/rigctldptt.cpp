#include "transmit/rigctldptt.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "link/commerror.h"
#include "system/wakeevent.h"
#include "transmit/rigctldwire.h"

namespace zorvek {

RigctldPtt::RigctldPtt(HostPort address, PttLostNotify lost, std::chrono::milliseconds timeout,
                       std::string guardProgram)
    : address_(std::move(address)), lost_(std::move(lost)), timeout_(timeout), guardProgram_(std::move(guardProgram))
{
}

RigctldPtt::~RigctldPtt()
{
    if (mayBeKeyed_) {
        try {
            SetKeyed(false);
        } catch (...) {
            // Nothing more can be done for the radio here.
        }
    }
    Disconnect();
}

bool RigctldPtt::IsConnected() const
{
    std::lock_guard lock(mutex_);
    return fd_.Valid() && !connectionLost_;
}

int RigctldPtt::ConnectLocked()
{
    int fd = -1;
    if (const int e = ConnectTcp(address_, static_cast<int>(timeout_.count()), fd)) return e;
    const int stopFd = MakeWakeEvent().Release();
    if (stopFd < 0) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    fd_.Reset(fd);
    stopFd_.Reset(stopFd);
    connectionLost_ = false;
    lossReported_ = false;
    try {
        watcher_ = std::thread([this, fd, stopFd] { Watch(fd, stopFd); });
    } catch (...) {
        fd_.Reset();
        stopFd_.Reset();
        return EAGAIN;
    }
    return 0;
}

void RigctldPtt::Connect()
{
    std::lock_guard lock(mutex_);
    if (fd_.Valid() && !connectionLost_) return;
    if (fd_.Valid()) {
        // A lost connection is replaced; its watcher has ended or ends now.
        SignalWakeEvent(stopFd_.get());
        if (watcher_.joinable()) watcher_.join();
        fd_.Reset();
        stopFd_.Reset();
    }
    if (const int e = ConnectLocked()) throw ECommError(ceRTSControl, static_cast<std::uint32_t>(e));
}

void RigctldPtt::Disconnect()
{
    std::lock_guard lock(mutex_);
    SignalWakeEvent(stopFd_.get());
    if (watcher_.joinable()) watcher_.join();
    fd_.Reset();
    stopFd_.Reset();
}

// Waits for the peer to close without touching the data: answers are read by Command.
void RigctldPtt::Watch(int fd, int stopFd)
{
    pollfd fds[2] = {{fd, POLLRDHUP, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR) continue;
        if (r > 0 && fds[1].revents != 0) return;
        if (r < 0 || (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
            connectionLost_ = true;
            keyed_ = false;
            ReportLoss();
            return;
        }
    }
}

void RigctldPtt::ReportLoss()
{
    if (lossReported_.exchange(true)) return;
    try {
        if (lost_) lost_();
    } catch (...) {
        // The owner's report must not end the watcher or the keying call.
    }
}

int RigctldPtt::Command(const char* command)
{
    return RigctldCommand(fd_.get(), command, timeout_);
}

void RigctldPtt::SetKeyed(bool keyed)
{
    if (keyed) {
        Connect();  // raises when rigctld cannot be reached
    } else if (!IsConnected()) {
        // The loss was reported already; only a radio that may still be keyed needs a
        // new connection, to be released.
        keyed_ = false;
        if (!mayBeKeyed_) return;
        try {
            Connect();
        } catch (const ECommError&) {
            return;
        }
    }
    std::lock_guard lock(mutex_);
    if (keyed) {
        // The guard knows before the radio does: a crash right after "T 1" is covered.
        if (!guard_ && !guardProgram_.empty()) guard_ = RigctldGuard::Start(address_, guardProgram_);
        if (guard_) guard_->MayBeKeyed(true);
        mayBeKeyed_ = true;
    }
    const int result = Command(keyed ? "T 1" : "T 0");
    if (result == kRigctldLost) {
        connectionLost_ = true;
        keyed_ = false;
        if (keyed) {
            lossReported_ = true;  // the exception is the report
            throw ECommError(ceRTSControl, EIO);
        }
        ReportLoss();
        return;
    }
    if (result != 0) {
        // A refused release leaves the radio as it was: keyed, for all we know.
        throw ECommError(ceRTSControl, static_cast<std::uint32_t>(-result));
    }
    keyed_ = keyed;
    if (!keyed) {
        mayBeKeyed_ = false;
        if (guard_) guard_->MayBeKeyed(false);
    }
}

} // namespace zorvek
