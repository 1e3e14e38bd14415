#pragma once
// The writer of one port opening: writes whatever the main thread queues, oldest first.
// A write counts as done once its bytes have left the port, so the transmit cycle, which
// waits for an empty queue, follows the real line.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/mainthreadcall.h"
#include "link/serialdriver.h"

namespace zorvek {

// A plain message box with an OK button (ShowMessage); runs on the main thread.
using ShowMessageFunc = std::function<void(const std::string& text)>;

class TWriteThread {
public:
    // Starts at once. Write errors are shown with `showMessage` on the main thread,
    // reached through `post`.
    TWriteThread(SerialDriver& device, MainThreadPost post, ShowMessageFunc showMessage);
    // Stops and waits, when that has not been done.
    ~TWriteThread();
    TWriteThread(const TWriteThread&) = delete;
    TWriteThread& operator=(const TWriteThread&) = delete;

    // Appends to WriteQueue and wakes the thread. Never refuses.
    bool QueueText(const std::string& text);
    std::size_t PendingWriteCount();
    // Discards the queue, abandons a write in progress or a pending error report, and
    // tells the thread to end.
    bool StopWriter();
    void WaitFor();

private:
    void Execute();
    void ReportWriteError(const std::string& text);

    SerialDriver& device_;
    ShowMessageFunc showMessage_;
    MainThreadCall mainThread_;

    std::mutex lock_;  // guards WriteQueue and the wake-up flag
    std::condition_variable event_;
    bool signalled_ = false;
    std::string WriteQueue;
    std::atomic<bool> terminated_{false};
    std::thread thread_;  // last: starts once everything above exists
};

} // namespace zorvek
