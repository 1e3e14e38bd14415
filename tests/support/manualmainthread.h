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
        std::lock_guard lock(queue_->Mutex);
        dropped.swap(queue_->Routines);
    }

    MainThreadPost Poster()
    {
        return [queue = queue_](std::function<void()> routine) {
            {
                std::lock_guard lock(queue->Mutex);
                queue->Routines.push_back(std::move(routine));
                ++queue->Posted;
            }
            queue->Changed.notify_all();
        };
    }

    // Waits (5 s at most, a guard against a hang) until `count` routines have been
    // posted since the start.
    bool AwaitPosted(int count)
    {
        std::unique_lock lock(queue_->Mutex);
        return queue_->Changed.wait_for(lock, std::chrono::seconds(5),
                                        [&] { return queue_->Posted >= count; });
    }

    int Posted() const
    {
        std::lock_guard lock(queue_->Mutex);
        return queue_->Posted;
    }

    std::size_t Waiting() const
    {
        std::lock_guard lock(queue_->Mutex);
        return queue_->Routines.size();
    }

    // Runs the routines waiting now, oldest first, on the calling thread.
    int RunPending()
    {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(queue_->Mutex);
            batch.swap(queue_->Routines);
        }
        for (auto& routine : batch) routine();
        return static_cast<int>(batch.size());
    }

    // Waits for the next routine and runs it; false when none came.
    bool RunNext()
    {
        std::function<void()> routine;
        {
            std::unique_lock lock(queue_->Mutex);
            if (!queue_->Changed.wait_for(lock, std::chrono::seconds(5),
                                          [&] { return !queue_->Routines.empty(); }))
                return false;
            routine = std::move(queue_->Routines.front());
            queue_->Routines.pop_front();
        }
        routine();
        return true;
    }

private:
    struct Queue {
        mutable std::mutex Mutex;
        std::condition_variable Changed;
        std::deque<std::function<void()>> Routines;
        int Posted = 0;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

} // namespace zorvek::testkit
