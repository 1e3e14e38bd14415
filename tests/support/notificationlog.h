#pragma once
// Records the reader's data-received notifications (count, total) as they come.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "link/readthread.h"

namespace zorvek::testkit {

class NotificationLog {
public:
    using Entry = std::pair<std::size_t, std::size_t>;

    DataReceivedNotify Callback()
    {
        return [state = state_](std::size_t count, std::size_t total) {
            {
                std::lock_guard lock(state->Mutex);
                state->Entries.emplace_back(count, total);
            }
            state->Changed.notify_all();
        };
    }

    // Waits (5 s at most, a guard against a hang) for at least `n` notifications.
    bool Await(std::size_t n)
    {
        std::unique_lock lock(state_->Mutex);
        return state_->Changed.wait_for(lock, std::chrono::seconds(5),
                                        [&] { return state_->Entries.size() >= n; });
    }

    // Waits until the notified bytes add up to `bytes`.
    bool AwaitTotal(std::size_t bytes)
    {
        std::unique_lock lock(state_->Mutex);
        return state_->Changed.wait_for(lock, std::chrono::seconds(5), [&] {
            return !state_->Entries.empty() && state_->Entries.back().second >= bytes;
        });
    }

    std::vector<Entry> Entries() const
    {
        std::lock_guard lock(state_->Mutex);
        return state_->Entries;
    }

    void Clear()
    {
        std::lock_guard lock(state_->Mutex);
        state_->Entries.clear();
    }

private:
    struct State {
        std::mutex Mutex;
        std::condition_variable Changed;
        std::vector<Entry> Entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace zorvek::testkit
