#pragma once
// The writer of one port opening: writes whatever the main thread queues, oldest first.
// A write counts as done once its bytes have left the port, so the transmit cycle, which
// waits for an empty queue, follows the real line. A failed write stays at the head of the
// queue and is tried again after a pause, or at once when more text is queued, so one
// failure never stops transmission for good.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/linehealth.h"
#include "link/mainthreadcall.h"
#include "link/serialdriver.h"

namespace zorvek {

// A plain message box with an OK button (ShowMessage); runs on the main thread.
using ShowMessageFunc = std::function<void(const std::string& text)>;

class TWriteThread {
public:
    // Pause before a failed write is tried again without new text.
    static constexpr int kRetryPauseMs = 250;

    // Starts at once. The first error of a run of failures is shown with `showMessage` on
    // the main thread, reached through `post`, unless the line's failure was already
    // reported (`health`, when given, is shared with the reader and the transmitter).
    // `drained`, when given, is called on this thread each time the queue has been written out.
    TWriteThread(SerialDriver& device, MainThreadPost post, ShowMessageFunc showMessage,
                 LineHealth* health = nullptr, std::function<void()> drained = {});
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
    const std::function<void()> drained_;
    MainThreadCall mainThread_;
    LineHealth ownHealth_;
    LineHealth* health_;

    std::mutex lock_;  // guards WriteQueue and the wake-up flag
    std::condition_variable event_;
    bool signalled_ = false;
    std::string WriteQueue_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;  // last: starts once everything above exists
};

} // namespace zorvek
