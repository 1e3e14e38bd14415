#pragma once
// "scheme://host:port" addresses of things on the network (a remote serial port, a radio
// control daemon), and the TCP connection to them.

#include <sys/socket.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

struct HostPort {
    std::string Host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    std::string Port;  // decimal, 1..65535

    bool operator==(const HostPort&) const = default;
};

// The host and port of `text` when it reads scheme + "://" + host + ":" + port, the
// host in brackets when it is an IPv6 address; nothing for any other text.
std::optional<HostPort> ParseNetAddress(std::string_view text, std::string_view scheme);

// One address a host name stands for, ready for socket() and connect().
struct ResolvedAddress {
    int Family = 0;
    int SockType = 0;
    int Protocol = 0;
    sockaddr_storage Address{};
    socklen_t Length = 0;
};

// Turns a host and port into addresses: 0, or ENOENT for a name that cannot be resolved.
// May block as long as the name servers take.
using AddressLookup = std::function<int(const HostPort& address, std::vector<ResolvedAddress>& out)>;
int SystemLookup(const HostPort& address, std::vector<ResolvedAddress>& out);

// Runs `lookup` on a thread of its own and waits for it at most `timeoutMs`: a name server
// that does not answer costs the caller no more than that (ETIMEDOUT); the look-up thread
// ends by itself when the name servers give up.
int ResolveWithin(const HostPort& address, int timeoutMs, std::vector<ResolvedAddress>& out,
                  const AddressLookup& lookup = SystemLookup);

// Resolves the host and connects to the first of its addresses that answers, all within
// `timeoutMs`. Gives 0 and a non-blocking, close-on-exec socket in `fd`, or an errno value
// (ENOENT for a host that cannot be resolved, ETIMEDOUT when the time ran out).
int ConnectTcp(const HostPort& address, int timeoutMs, int& fd, const AddressLookup& lookup = SystemLookup);

} // namespace zorvek
