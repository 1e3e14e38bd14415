/*
 * Turns address text into a checked host and port, resolves the host and connects over TCP within
 * one time limit. ConnectTcp drives the network part: ResolveWithin runs the look-up on a detached
 * thread, then ConnectOne tries the addresses in order with whatever time remains. Failures come
 * back as errno values, and the caller gets a socket only on success.
 */
#include "link/netaddress.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace zorvek {

std::optional<HostPort> ParseNetAddress(std::string_view text, std::string_view scheme)
{
    // The text must be longer than the scheme and "://" together, so rest has at least one
    // character when front() reads it.
    if (text.size() <= scheme.size() + 3 || text.substr(0, scheme.size()) != scheme ||
        text.substr(scheme.size(), 3) != "://")
        return std::nullopt;
    std::string_view rest = text.substr(scheme.size() + 3);
    HostPort address;
    std::size_t colon = 0;
    if (rest.front() == '[') {
        const auto close = rest.find(']');
        // For "[::1]:4000" the bracket closes at index 4, the host is "::1" and the colon is at 5.
        // A bracketed host without a port is refused.
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return std::nullopt;
        address.Host = std::string(rest.substr(1, close - 1));
        colon = close + 1;
    } else {
        colon = rest.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        address.Host = std::string(rest.substr(0, colon));
        if (address.Host.find(':') != std::string::npos) return std::nullopt;  // IPv6 needs brackets
    }
    if (address.Host.empty()) return std::nullopt;
    for (const char c : address.Host)
        if (c == '/' || c == ' ' || c == '@' || c == '?' || c == '#') return std::nullopt;
    const std::string_view port = rest.substr(colon + 1);
    // Five digits at most keep the value below 100000, so the sum cannot overflow before the range
    // check.
    if (port.empty() || port.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    // Rebuilding the text from the number drops leading zeros: "00080" becomes "80", so equal
    // ports compare equal.
    address.Port = std::to_string(value);
    return address;
}

namespace {

int ConnectOne(const ResolvedAddress& ai, int timeoutMs, int& fd)
{
    // Non-blocking, so connect returns at once with EINPROGRESS and the poll below sets the limit
    // on the wait.
    const int s = ::socket(ai.Family, ai.SockType | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.Protocol);
    if (s < 0) return errno;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&ai.Address), ai.Length) != 0 && errno != EINPROGRESS) {
        const int e = errno;
        ::close(s);
        return e;
    }
    pollfd p{s, POLLOUT, 0};
    int r = 0;
    while ((r = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    // A socket also becomes writable when the connection fails, so SO_ERROR has to tell success
    // from refusal.
    int error = 0;
    socklen_t size = sizeof error;
    if (r == 0)
        error = ETIMEDOUT;
    else if (r < 0)
        error = errno;
    else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error != 0) {
        ::close(s);
        return error;
    }
    // Keying and single keystrokes must leave at once, not wait for a fuller segment.
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd = s;
    return 0;
}

} // namespace

int SystemLookup(const HostPort& address, std::vector<ResolvedAddress>& out)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is already decimal, so no service name needs looking up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    if (::getaddrinfo(address.Host.c_str(), address.Port.c_str(), &hints, &list) != 0 || !list) return ENOENT;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ResolvedAddress r;
        r.Family = ai->ai_family;
        r.SockType = ai->ai_socktype;
        r.Protocol = ai->ai_protocol;
        std::memcpy(&r.Address, ai->ai_addr, ai->ai_addrlen);
        r.Length = ai->ai_addrlen;
        out.push_back(r);
    }
    ::freeaddrinfo(list);
    return out.empty() ? ENOENT : 0;
}

int ResolveWithin(const HostPort& address, int timeoutMs, std::vector<ResolvedAddress>& out,
                  const AddressLookup& lookup)
{
    // Shared with the look-up thread, which may outlive this call.
    struct State {
        std::mutex Mutex;
        std::condition_variable Done;
        bool Finished = false;
        int Error = 0;
        std::vector<ResolvedAddress> Addresses;
    };
    auto state = std::make_shared<State>();
    try {
        // The thread takes copies of the address and the look-up function, because the caller's
        // may be gone by the time a slow name server answers.
        std::thread([state, address, lookup] {
            std::vector<ResolvedAddress> found;
            int error = ENOENT;
            try {
                error = lookup(address, found);
            } catch (...) {
                // Nothing may escape a thread: the name is not resolved.
            }
            {
                std::lock_guard lock(state->Mutex);
                state->Error = error;
                state->Addresses = std::move(found);
                state->Finished = true;
            }
            state->Done.notify_all();
        }).detach();
    } catch (...) {
        // No thread could be started, so the look-up never ran.
        return EAGAIN;
    }
    std::unique_lock lock(state->Mutex);
    // On a timeout the result is abandoned; the state is freed when the look-up thread lets go of
    // it.
    if (!state->Done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->Finished; }))
        return ETIMEDOUT;
    out = std::move(state->Addresses);
    return state->Error;
}

int ConnectTcp(const HostPort& address, int timeoutMs, int& fd, const AddressLookup& lookup)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<ResolvedAddress> list;
    if (const int e = ResolveWithin(address, timeoutMs, list, lookup)) return e;
    // Returned only if a look-up reports success but gives no addresses.
    int error = ECONNREFUSED;
    for (const ResolvedAddress& ai : list) {
        // The addresses share one deadline. With 5000 ms in all and 2000 spent on the look-up, the
        // first address gets 3000; if it refuses after 100, the next gets 2900.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        // Stopping here also keeps a negative timeout from poll, which would take it as no limit.
        if (left <= 0) {
            error = ETIMEDOUT;
            break;
        }
        error = ConnectOne(ai, static_cast<int>(left), fd);
        if (error == 0) break;
    }
    return error;
}

} // namespace zorvek
