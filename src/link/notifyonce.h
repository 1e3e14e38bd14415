#pragma once
// One notification in flight at a time: the reader announces new bytes only when no
// announcement is still waiting to be handled, and the side that takes the bytes opens
// the gate again just before it takes them, so bytes that arrive after the taking are
// announced anew and none is left unannounced.

#include <atomic>

namespace zorvek {

class NotifyOnce {
public:
    // The notifying thread: true when a notification is to be sent now.
    bool Claim() { return !pending_.exchange(true); }
    // The taking thread, before it takes what was announced.
    void Reopen() { pending_.store(false); }
    bool Pending() const { return pending_.load(); }

private:
    std::atomic<bool> pending_{false};
};

} // namespace zorvek
