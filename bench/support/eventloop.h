#pragma once
// The calling thread as the ui's event loop, for the core benchmarks: routines posted from
// other threads run in order on it while it runs.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "link/mainthreadcall.h"

namespace zorvek::benchkit {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;

    MainThreadPost Poster()
    {
        return [this](std::function<void()> f) {
            {
                std::lock_guard lock(mutex_);
                queue_.push_back(std::move(f));
            }
            changed_.notify_one();
        };
    }
    // Runs routines until `done` says stop or the deadline passes.
    void Run(Clock::time_point deadline, const std::function<bool()>& done = [] { return false; })
    {
        while (!done() && Clock::now() < deadline) {
            std::function<void()> f;
            {
                std::unique_lock lock(mutex_);
                if (!changed_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) break;
                f = std::move(queue_.front());
                queue_.pop_front();
            }
            f();
        }
    }
    // Forgets what is still queued (after the threads that posted it have ended).
    void Drop()
    {
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(queue_);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
};

} // namespace zorvek::benchkit
