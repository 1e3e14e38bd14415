#include "link/posixserialdriver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "link/termios2line.h"
#include "system/wakeevent.h"

namespace zorvek {

namespace {

// A rate read back this close to the one asked is the hardware's best approximation.
constexpr std::uint32_t kRateTolerancePercent = 2;
// Longest single wait while the output drains, so a slow line does not delay a stop.
constexpr int kDrainPollMs = 20;

WaitResult PollWith(int fd, short events, int cancelFd, int timeoutMs)
{
    pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
    for (;;) {
        const int r = ::poll(fds, 2, timeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            return WaitResult::HungUp;
        }
        if (r == 0) return WaitResult::TimedOut;
        if (fds[1].revents != 0) return WaitResult::Cancelled;
        // A hung-up tty reports these without end: never treat it as ready.
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return WaitResult::HungUp;
        return WaitResult::Ready;
    }
}
} // namespace

PosixSerialDriver::~PosixSerialDriver()
{
    Close();
}

int PosixSerialDriver::Open(const std::string& name)
{
    if (fd_.Valid()) return EBUSY;
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    auto fail = [fd](int error) {
        ::close(fd);
        return error;
    };
    if (!::isatty(fd)) return fail(ENOTTY);
    // TIOCEXCL does not stop root; the advisory lock stops every opener that asks for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
    ::ioctl(fd, TIOCEXCL);

    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) == 0) {
        virtual_ = false;
        // Opening raised DTR and RTS; drop them until the stored settings say otherwise,
        // so the transmitter is never keyed by the open itself.
        lines = TIOCM_RTS | TIOCM_DTR;
        ::ioctl(fd, TIOCMBIC, &lines);
    } else if (errno == ENOTTY || errno == EINVAL) {
        virtual_ = true;
    } else {
        return fail(errno);
    }

    // From here on the kernel lowers the lines whenever the port is closed, even by the
    // death of the program.
    if (const int e = termios2::SetHangUpOnClose(fd)) return fail(e);

    LineSettings current;
    current.RtsControl = current.DtrControl = LineControl::Disable;
    current.OutxCtsFlow = false;
    if (const int e = termios2::ReadLine(fd, current)) return fail(e);

    inputCancel_ = MakeWakeEvent();
    writeCancel_ = MakeWakeEvent();
    if (!inputCancel_.Valid() || !writeCancel_.Valid()) {
        const int e = errno;
        inputCancel_.Reset();
        writeCancel_.Reset();
        return fail(e);
    }
    fd_.Reset(fd);
    accepted_ = current;
    characterNs_ = CharacterTime(current).count();
    return 0;
}

void PosixSerialDriver::Close()
{
    if (fd_.Valid()) {
        // Closing waits for the output to drain, up to 30 s on a slow line; what is
        // still queued when the port closes is not wanted anyway.
        ::tcflush(fd_.get(), TCOFLUSH);
        fd_.Reset();
    }
    inputCancel_.Reset();
    writeCancel_.Reset();
}

int PosixSerialDriver::GetSettings(LineSettings& settings)
{
    if (!fd_.Valid()) return EBADF;
    LineSettings s = accepted_;
    if (const int e = termios2::ReadLine(fd_.get(), s)) return e;
    if (virtual_) {
        // A pseudo-terminal forces 8 bits and no parity; report what was asked of it.
        const auto rate = s.BaudRate;
        s = accepted_;
        s.BaudRate = rate;
    }
    settings = s;
    return 0;
}

int PosixSerialDriver::CheckReadBack(const LineSettings& asked)
{
    LineSettings back = asked;
    if (const int e = termios2::ReadLine(fd_.get(), back)) return e;
    const auto diff = back.BaudRate > asked.BaudRate ? back.BaudRate - asked.BaudRate
                                                      : asked.BaudRate - back.BaudRate;
    if (static_cast<std::uint64_t>(diff) * 100 > static_cast<std::uint64_t>(asked.BaudRate) * kRateTolerancePercent)
        return EINVAL;
    if (virtual_) return 0;
    const bool same = back.ByteSize == asked.ByteSize && back.Parity == asked.Parity &&
                      back.StopBits == asked.StopBits && back.OutxCtsFlow == asked.OutxCtsFlow &&
                      back.OutX == asked.OutX && back.InX == asked.InX;
    return same ? 0 : EINVAL;
}

int PosixSerialDriver::ApplyModemLines(const LineSettings& s)
{
    if (virtual_) return 0;
    const auto set = [this](int line, bool on) {
        return ::ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &line) == 0 ? 0 : errno;
    };
    if (const int e = set(TIOCM_RTS, s.RtsControl != LineControl::Disable)) return e;
    return set(TIOCM_DTR, s.DtrControl != LineControl::Disable);
}

int PosixSerialDriver::SetSettings(const LineSettings& settings)
{
    if (!fd_.Valid()) return EBADF;
    int e = termios2::ApplyLine(fd_.get(), settings);
    if (e == 0) e = CheckReadBack(settings);
    if (e == 0) e = ApplyModemLines(settings);
    if (e != 0) {
        termios2::ApplyLine(fd_.get(), accepted_);
        ApplyModemLines(accepted_);
        return e;
    }
    accepted_ = settings;
    characterNs_ = CharacterTime(settings).count();
    return 0;
}

// Linux keeps fixed driver buffers, and reads never wait: VMIN and VTIME are 0.

int PosixSerialDriver::GetModemStatus(unsigned& status)
{
    if (!fd_.Valid()) return EBADF;
    if (virtual_) {
        status = kModemCTS | kModemDSR;
        return 0;
    }
    int lines = 0;
    if (::ioctl(fd_.get(), TIOCMGET, &lines) != 0) return errno;
    status = 0;
    if (lines & TIOCM_CTS) status |= kModemCTS;
    if (lines & TIOCM_DSR) status |= kModemDSR;
    return 0;
}

int PosixSerialDriver::Purge()
{
    if (!fd_.Valid()) return EBADF;
    return ::tcflush(fd_.get(), TCIOFLUSH) == 0 ? 0 : errno;
}

WaitResult PosixSerialDriver::WaitForInput(int timeoutMs)
{
    return PollWith(fd_.get(), POLLIN, inputCancel_.get(), timeoutMs);
}

int PosixSerialDriver::InputCount(std::size_t& count)
{
    int n = 0;
    if (::ioctl(fd_.get(), FIONREAD, &n) != 0) return errno;
    count = static_cast<std::size_t>(std::max(n, 0));
    return 0;
}

int PosixSerialDriver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN ? 0 : errno;
    }
}

void PosixSerialDriver::CancelInputWait()
{
    SignalWakeEvent(inputCancel_.get());
}

int PosixSerialDriver::Write(const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_.get(), data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return errno;
        switch (PollWith(fd_.get(), POLLOUT, writeCancel_.get(), -1)) {
        case WaitResult::Cancelled: return ECANCELED;
        case WaitResult::HungUp: return EIO;
        default: break;
        }
    }
    return WaitUntilSent();
}

// Done when the driver's queue and the UART's shift register are empty, checked at
// the pace of the line so that a stop request is honoured within kDrainPollMs.
int PosixSerialDriver::WaitUntilSent()
{
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_.get(), TIOCOUTQ, &queued) != 0) return errno;
        if (queued == 0) {
            unsigned int lsr = 0;
            if (::ioctl(fd_.get(), TIOCSERGETLSR, &lsr) != 0 || (lsr & TIOCSER_TEMT)) return 0;
        }
        const std::int64_t waitNs = std::max(queued, 1) * characterNs_.load();
        const int waitMs = static_cast<int>(std::clamp<std::int64_t>(waitNs / 1'000'000, 1, kDrainPollMs));
        switch (PollWith(fd_.get(), 0, writeCancel_.get(), waitMs)) {
        case WaitResult::Cancelled: return ECANCELED;
        case WaitResult::HungUp: return EIO;
        default: break;
        }
    }
}

void PosixSerialDriver::CancelWrite()
{
    SignalWakeEvent(writeCancel_.get());
}

} // namespace zorvek
