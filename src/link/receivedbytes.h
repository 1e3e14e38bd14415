#pragma once
// What a driver has received and the reader has not taken yet, oldest first. It locks
// nothing: the driver holds its own lock around every call, the same lock its reader's
// wait looks at.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvek {

class ReceivedBytes {
public:
    bool Empty() const { return bytes_.empty(); }
    std::size_t Size() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

    // Keeps what fits below `limit` bytes held and gives how many did not fit (lost, as in
    // a UART's overrun).
    std::size_t Append(std::string_view data, std::size_t limit = std::string::npos)
    {
        const std::size_t room = limit - std::min(limit, bytes_.size());
        const std::size_t kept = std::min(room, data.size());
        bytes_.append(data.substr(0, kept));
        return data.size() - kept;
    }

    // Moves the oldest, at most `size` bytes, to `buffer`; gives how many.
    std::size_t Take(char* buffer, std::size_t size)
    {
        const std::size_t got = std::min(size, bytes_.size());
        std::copy_n(bytes_.data(), got, buffer);
        bytes_.erase(0, got);
        return got;
    }

private:
    std::string bytes_;
};

} // namespace zorvek
