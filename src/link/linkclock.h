#pragma once
// Time as the loopback plug sees it, so tests can run its line pace on a fake clock.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace zorvek {

class LinkClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~LinkClock() = default;
    virtual TimePoint Now() = 0;
    // Called with `lock` held: waits on `cv` until `wake()` holds or `deadline` has come
    // (TimePoint::max(): no deadline). Returns wake().
    virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                           TimePoint deadline, const std::function<bool()>& wake) = 0;
};

// The steady clock, shared by every user.
LinkClock& SteadyLinkClock();

} // namespace zorvek
