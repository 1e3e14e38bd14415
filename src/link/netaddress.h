#pragma once
// "scheme://host:port" addresses of things on the network (a remote serial port, a radio
// control daemon), and the TCP connection to them.

#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

struct HostPort {
    std::string Host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    std::string Port;  // decimal, 1..65535

    bool operator==(const HostPort&) const = default;
};

// The host and port of `text` when it reads scheme + "://" + host + ":" + port, the
// host in brackets when it is an IPv6 address; nothing for any other text.
std::optional<HostPort> ParseNetAddress(std::string_view text, std::string_view scheme);

// Connects within `timeoutMs` to the first address of the host that answers. Gives 0 and
// a non-blocking, close-on-exec socket in `fd`, or an errno value (ENOENT for a host that
// cannot be resolved).
int ConnectTcp(const HostPort& address, int timeoutMs, int& fd);

} // namespace zorvek
