/*
 * Supplies the program's real time: one shared steady clock whose waits end on a condition or a
 * deadline.
 */
#include "link/linkclock.h"

namespace zorvek {

namespace {

class Steady final : public LinkClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }

    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   TimePoint deadline, const std::function<bool()>& wake) override
    {
        // The largest time point can overflow inside a timed wait, so "no deadline" becomes an
        // untimed one.
        if (deadline == TimePoint::max()) {
            cv.wait(lock, wake);
            return true;
        }
        return cv.wait_until(lock, deadline, wake);
    }
};

} // namespace

LinkClock& SteadyLinkClock()
{
    static Steady clock;
    return clock;
}

} // namespace zorvek
