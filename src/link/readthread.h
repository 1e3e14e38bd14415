#pragma once
// The reader of one port opening: collects every received byte into ReceivedText and
// announces each read to the main window with its counts only.
//
// ReceivedText is bounded: while it is full the reader leaves the device unread, so the
// driver, the kernel and TCP hold what comes (back-pressure) and a flood costs bounded
// memory. After a small read it rests a moment before the next, so a slow line is read
// in batches instead of a wake-up per character; the window shows text at a slower pace.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/linehealth.h"
#include "link/serialdriver.h"

namespace zorvek {

// The data-received notification: bytes this read appended (at least 1) and TotalReceived after it.
// Called on the reader thread, in order, with no lock held; the ui posts it to the main
// window and must not wait there.
using DataReceivedNotify = std::function<void(std::size_t count, std::size_t total)>;

struct ReadPace {
    // Most bytes waiting for the main window before the device is left unread.
    std::size_t Limit = 64 * 1024;
    // A read of fewer bytes than this is followed by a rest of RestMs, so that the next
    // read takes what came meanwhile; a busy line is read without rests.
    std::size_t BatchBytes = 512;
    int RestMs = 10;
};

class TReadThread {
public:
    // Starts reading at once. A hang-up or a failing read is noted in `health` (when given).
    TReadThread(SerialDriver& device, DataReceivedNotify notify, LineHealth* health = nullptr, ReadPace pace = {});
    // Stops and waits, when that has not been done.
    ~TReadThread();
    TReadThread(const TReadThread&) = delete;
    TReadThread& operator=(const TReadThread&) = delete;

    // Tells the thread to end at its next turn; wakes it from any wait.
    bool StopReader();
    // Waits until the thread has ended.
    void WaitFor();

    std::size_t ReceivedCount();
    // Removes and returns every waiting byte.
    std::string TakeReceived();
    std::size_t TotalReceived();

private:
    void Execute();
    bool Terminated() const { return terminated_.load(); }
    // Sleeps until told to end, or at most `ms` when ms >= 0.
    void WaitForStop(int ms);
    // Room left in ReceivedText, after waiting for the main window to take some; 0 when told to end.
    std::size_t WaitForRoom();
    // The device is gone or broken: note it and park until the port closes.
    void ParkDead();

    SerialDriver& device_;
    DataReceivedNotify notify_;
    LineHealth* health_;
    const ReadPace pace_;

    std::mutex lock_;  // guards ReceivedText and TotalReceived
    std::condition_variable taken_;
    std::string ReceivedText_;
    std::size_t TotalReceived_ = 0;

    std::atomic<bool> terminated_{false};
    std::mutex stopMutex_;
    std::condition_variable stopped_;
    std::thread thread_;  // last: starts once everything above exists
};

} // namespace zorvek
