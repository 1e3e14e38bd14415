#pragma once
// A clock that stands still until the test moves it, or until someone waits on it: a
// wait jumps straight to its deadline, since nothing else happens meanwhile.

#include <atomic>
#include <chrono>

#include "link/linkclock.h"

namespace zorvek::testkit {

class FakeClock final : public LinkClock {
public:
    TimePoint Now() override { return TimePoint(std::chrono::nanoseconds(now_.load())); }
    void Set(TimePoint t) { now_ = t.time_since_epoch().count(); }
    void Advance(std::chrono::nanoseconds d) { now_ += d.count(); }
    static TimePoint Start() { return TimePoint(std::chrono::seconds(1000)); }

    bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, TimePoint deadline,
                   const std::function<bool()>& wake) override
    {
        if (wake()) return true;
        if (deadline == TimePoint::max()) {
            cv.wait(lock, wake);
            return true;
        }
        const auto target = deadline.time_since_epoch().count();
        auto now = now_.load();
        while (now < target && !now_.compare_exchange_weak(now, target)) {
        }
        return wake();
    }

private:
    std::atomic<std::chrono::nanoseconds::rep> now_{Start().time_since_epoch().count()};
};

} // namespace zorvek::testkit
