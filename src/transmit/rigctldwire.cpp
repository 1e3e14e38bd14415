/*
 * Carries one command to rigctld and turns its answer into a code. RigctldCommand first empties
 * the socket, then sends the line and collects bytes up to the first newline, polling the cancel
 * descriptor beside the socket whenever it has to wait. ParseRigctldReply judges that first line,
 * and text it rejects counts as a lost link, just like a timeout or a closed socket. Callers
 * therefore see either a code from rigctld or kRigctldLost.
 */
#include "transmit/rigctldwire.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

namespace zorvek {

std::optional<int> ParseRigctldReply(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    constexpr std::string_view kPrefix = "RPRT ";
    if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    line.remove_prefix(kPrefix.size());
    // Digits only after an optional minus: no blanks, no plus, nothing after the number.
    if (line.empty() || line.size() > 6) return std::nullopt;
    int code = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), code);
    // The number must use up the whole text: "-11x" stops at the x and is no reply.
    if (error != std::errc() || end != line.data() + line.size()) return std::nullopt;
    if (code > 0 || code < -kRigctldMaxCode) return std::nullopt;
    if (code == 0 && line != "0") return std::nullopt;  // "-0", "00"
    return code;
}

std::string_view RigctldCodeMeaning(int code)
{
    // Hamlib's error codes, as rigctld reports them negated.
    static constexpr std::string_view kMeanings[] = {
        "",
        "invalid parameter",
        "invalid configuration",
        "out of memory",
        "not implemented",
        "the radio did not answer in time",
        "input/output error with the radio",
        "internal error",
        "protocol error with the radio",
        "command rejected by the radio",
        "command reply truncated",
        "feature not available",
        "target VFO unaccessible",
        "communication bus error",
        "communication bus collision",
        "invalid argument",
        "invalid VFO",
        "argument out of domain",
    };
    // -11 becomes index 11, "feature not available"; 0, positive codes and those below -17,
    // kRigctldLost among them, give an empty view.
    const int index = -code;
    if (index <= 0 || index >= static_cast<int>(std::size(kMeanings))) return {};
    return kMeanings[index];
}

int RigctldCommand(int fd, std::string_view command, std::chrono::milliseconds timeout, int cancelFd)
{
    // What came unasked is stale: read it away before the question.
    for (;;) {
        char buffer[256];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) continue;
        // Zero bytes means the other end has closed, so the loss is found before the command goes
        // out.
        if (n == 0) return kRigctldLost;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        return kRigctldLost;
    }

    const std::string line = std::string(command) + "\n";
    // One deadline covers sending and receiving together, so a reply that arrives in pieces cannot
    // stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::int64_t>(ms.count(), 0));
    };
    std::size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return kRigctldLost;
        // poll ignores a negative descriptor and sets its revents to 0, so the default cancelFd of
        // -1 never cancels.
        pollfd p[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
        if (::poll(p, 2, left()) <= 0 || p[1].revents != 0) return kRigctldLost;
    }

    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        pollfd p[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int r = ::poll(p, 2, left());
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return kRigctldLost;  // no answer in time: the link is not usable
        // Checked before the reply is read: when both descriptors are ready, the cancel wins.
        if (p[1].revents != 0) return kRigctldLost;
        char buffer[128];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return kRigctldLost;
        if (n < 0) {
            // Readiness does not guarantee data, so an empty read goes back to poll with whatever
            // time is left.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return kRigctldLost;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
        // Bounds the buffer when a peer keeps sending without a newline; a longer batch that does
        // contain one is still accepted.
        if (reply.size() > 256 && reply.find('\n') == std::string::npos) return kRigctldLost;
    }
    // Lines after the first are not this command's: the next command drains what is left.
    return ParseRigctldReply(std::string_view(reply).substr(0, reply.find('\n'))).value_or(kRigctldLost);
}

} // namespace zorvek
