#pragma once
// The test thread as the main thread: routines posted to it wait in a queue until the
// test runs them, the way a busy event loop would hold them.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "link/mainthreadcall.h"

namespace zorvek::testkit {

class ManualMainThread {
public:
    ManualMainThread() = default;
    ManualMainThread(const ManualMainThread&) = delete;
    ManualMainThread& operator=(const ManualMainThread&) = delete;
    // Routines never run are dropped, like events of an ended event loop; a routine may
    // own a poster of this queue, so keeping them would keep the queue alive for ever.
    ~ManualMainThread()
    {
        std::deque<std::function<void()>> dropped;
        std::lock_guard lock(queue_->mutex);
        dropped.swap(queue_->routines);
    }

    MainThreadPost Poster()
    {
        return [queue = queue_](std::function<void()> routine) {
            {
                std::lock_guard lock(queue->mutex);
                queue->routines.push_back(std::move(routine));
                ++queue->posted;
            }
            queue->changed.notify_all();
        };
    }

    // Waits (5 s at most, a guard against a hang) until `count` routines have been
    // posted since the start.
    bool AwaitPosted(int count)
    {
        std::unique_lock lock(queue_->mutex);
        return queue_->changed.wait_for(lock, std::chrono::seconds(5),
                                        [&] { return queue_->posted >= count; });
    }

    int Posted() const
    {
        std::lock_guard lock(queue_->mutex);
        return queue_->posted;
    }

    std::size_t Waiting() const
    {
        std::lock_guard lock(queue_->mutex);
        return queue_->routines.size();
    }

    // Runs the routines waiting now, oldest first, on the calling thread.
    int RunPending()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(queue_->mutex);
            batch.swap(queue_->routines);
        }
        for (auto& routine : batch) routine();
        return static_cast<int>(batch.size());
    }

    // Waits for the next routine and runs it; false when none came.
    bool RunNext()
    {
        std::function<void()> routine;
        {
            std::unique_lock lock(queue_->mutex);
            if (!queue_->changed.wait_for(lock, std::chrono::seconds(5),
                                          [&] { return !queue_->routines.empty(); }))
                return false;
            routine = std::move(queue_->routines.front());
            queue_->routines.pop_front();
        }
        routine();
        return true;
    }

private:
    struct Queue {
        mutable std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> routines;
        int posted = 0;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

} // namespace zorvek::testkit
