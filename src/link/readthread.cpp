/*
 * Moves bytes from a serial device into a bounded string on a thread of its own, for another
 * thread to take. A turn of the loop waits for room, then for input, then reads, appends and
 * notifies. Two mutexes are kept apart: lock_ covers the text and its total, stopMutex_ the sleeps
 * that a stop must cut short. The device is held by reference, so it must outlive the reader.
 */
#include "link/readthread.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace zorvek {

TReadThread::TReadThread(SerialDriver& device, DataReceivedNotify notify, LineHealth* health, ReadPace pace)
    : device_(device), notify_(std::move(notify)), health_(health), pace_(pace), thread_([this] { Execute(); })
{
}

TReadThread::~TReadThread()
{
    if (!thread_.joinable()) return;
    StopReader();
    WaitFor();
}

bool TReadThread::StopReader()
{
    {
        std::lock_guard lock(stopMutex_);
        terminated_ = true;
    }
    stopped_.notify_all();
    {
        // Taking the lock for nothing closes a gap: a reader that found the flag unset in
        // WaitForRoom is asleep by the time this succeeds, so the notify below cannot be lost.
        std::lock_guard lock(lock_);  // the reader may wait for room
    }
    taken_.notify_all();
    device_.CancelInputWait();
    return true;
}

void TReadThread::WaitFor()
{
    if (thread_.joinable()) thread_.join();
}

std::size_t TReadThread::ReceivedCount()
{
    std::lock_guard lock(lock_);
    return ReceivedText_.size();
}

std::string TReadThread::TakeReceived()
{
    std::string taken;
    {
        std::lock_guard lock(lock_);
        taken.swap(ReceivedText_);
    }
    taken_.notify_all();
    return taken;
}

std::size_t TReadThread::TotalReceived()
{
    std::lock_guard lock(lock_);
    return TotalReceived_;
}

void TReadThread::WaitForStop(int ms)
{
    std::unique_lock lock(stopMutex_);
    if (ms < 0)
        stopped_.wait(lock, [this] { return Terminated(); });
    else
        stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Terminated(); });
}

std::size_t TReadThread::WaitForRoom()
{
    std::unique_lock lock(lock_);
    taken_.wait(lock, [this] { return Terminated() || ReceivedText_.size() < pace_.Limit; });
    // Only the reader thread appends, so the room may grow but not shrink once the lock is
    // released. With a Limit of 65536 and 65000 bytes held this gives 536.
    return Terminated() ? 0 : pace_.Limit - ReceivedText_.size();
}

void TReadThread::ParkDead()
{
    if (health_) health_->SetHungUp();
    WaitForStop(-1);
}

void TReadThread::Execute()
{
    std::vector<char> buffer;
    while (!Terminated()) {
        const std::size_t room = WaitForRoom();
        if (room == 0) return;
        switch (device_.WaitForInput(-1)) {
        case WaitResult::Ready: break;
        case WaitResult::TimedOut: continue;
        case WaitResult::Cancelled: return;
        case WaitResult::HungUp:
            // A hung-up device reports itself without end: park until the port closes.
            ParkDead();
            return;
        }
        std::size_t waiting = 0;
        if (device_.InputCount(waiting) != 0) {
            ParkDead();
            return;
        }
        // Input reported as ready with nothing to read would otherwise spin this loop; a stop
        // still ends the sleep early.
        if (waiting == 0) {
            WaitForStop(1);
            continue;
        }
        const std::size_t want = std::min(waiting, room);
        buffer.resize(want);
        std::size_t got = 0;
        const int error = device_.Read(buffer.data(), want, got);
        // Bytes a short read did deliver are kept: dropping them would lose traffic.
        if (got > 0) {
            std::size_t total = 0;
            {
                std::lock_guard lock(lock_);
                ReceivedText_.append(buffer.data(), got);
                TotalReceived_ += got;
                // Copied under the lock so that the callback runs without it and can call
                // TakeReceived without deadlock.
                total = TotalReceived_;
            }
            try {
                if (notify_) notify_(got, total);
            } catch (...) {
                // Nothing may escape a thread; the bytes wait for the next notification.
            }
        }
        if (error != 0) {
            ParkDead();
            return;
        }
        // With the default pace, a read of 40 bytes brings a 10 ms rest and one of 512 or more
        // none.
        if (got == 0)
            WaitForStop(1);
        else if (got < pace_.BatchBytes)
            WaitForStop(pace_.RestMs);
    }
}

} // namespace zorvek
