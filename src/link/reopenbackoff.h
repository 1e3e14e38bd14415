#pragma once
// When to try again to open a port whose device or server has gone (a USB adapter pulled,
// a sound server restarted, a remote port's server gone): soon at first, since most returns
// are quick (a replug, a restart), then ever more rarely, so a device gone for good costs
// next to nothing: 1, 2, 4, 8, 16 s, then every 30 s.

#include <algorithm>
#include <chrono>

namespace zorvek {

class ReopenBackoff {
public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr std::chrono::milliseconds kLongest{30000};

    // The wait before the next try; each call doubles the one after, up to kLongest.
    std::chrono::milliseconds Next()
    {
        const auto wait = next_;
        next_ = std::min(next_ * 2, kLongest);
        return wait;
    }
    // The port is back (or the operator chose one): the next loss starts again from kFirst.
    void Reset() { next_ = kFirst; }

private:
    std::chrono::milliseconds next_ = kFirst;
};

} // namespace zorvek
