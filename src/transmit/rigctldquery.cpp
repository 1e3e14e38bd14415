/*
 * Reads the radio's frequency over a short-lived TCP connection. The query sends its question,
 * then gathers bytes until a newline, the 256-byte cap, a closed socket or the deadline stops it,
 * and closes the socket before it looks at the answer. Only the text before the first newline goes
 * to the parser, whose hertz are scaled to MHz; a failure on the way ends as an empty optional.
 */
#include "transmit/rigctldquery.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

namespace zorvek {

std::optional<double> ParseRigctldFrequency(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // std::from_chars would also take "inf", "nan" or a minus sign, so the first character must be
    // a digit.
    if (line.empty() || line.front() < '0' || line.front() > '9') return std::nullopt;
    double hz = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), hz);
    if (error != std::errc() || end != line.data() + line.size() || hz <= 0) return std::nullopt;
    return hz;
}

std::optional<double> QueryRigctldFrequencyMHz(const HostPort& address, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    // Taken before connecting, so time spent there shortens the wait for the answer: of 2000 ms, a
    // 500 ms connect leaves about 1500.
    const Clock::time_point deadline = Clock::now() + timeout;
    auto left = [&] {
        return static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    int fd = -1;
    if (ConnectTcp(address, static_cast<int>(timeout.count()), fd) != 0) return std::nullopt;
    std::optional<double> mhz;
    std::string answer;
    bool sent = ::send(fd, "f\n", 2, MSG_NOSIGNAL) == 2;
    // The socket is non-blocking: wait for each piece of the answer, up to the deadline.
    while (sent && answer.find('\n') == std::string::npos && answer.size() < 256) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left());
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[128];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const std::size_t end = answer.find('\n');
    if (end == std::string::npos) return std::nullopt;
    if (const auto hz = ParseRigctldFrequency(std::string_view(answer).substr(0, end))) mhz = *hz / 1e6;
    return mhz;
}

} // namespace zorvek
