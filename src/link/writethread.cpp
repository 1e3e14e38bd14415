#include "link/writethread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace zorvek {

TWriteThread::TWriteThread(SerialDriver& device, MainThreadPost post, ShowMessageFunc showMessage,
                           LineHealth* health, std::function<void()> drained)
    : device_(device), showMessage_(std::move(showMessage)), drained_(std::move(drained)), mainThread_(std::move(post)),
      health_(health ? health : &ownHealth_), thread_([this] { Execute(); })
{
}

TWriteThread::~TWriteThread()
{
    if (!thread_.joinable()) return;
    StopWriter();
    WaitFor();
}

bool TWriteThread::QueueText(const std::string& text)
{
    {
        std::lock_guard lock(lock_);
        WriteQueue_ += text;
        signalled_ = true;
    }
    event_.notify_one();
    return true;
}

std::size_t TWriteThread::PendingWriteCount()
{
    std::lock_guard lock(lock_);
    return WriteQueue_.size();
}

bool TWriteThread::StopWriter()
{
    {
        std::lock_guard lock(lock_);
        WriteQueue_.clear();
        terminated_ = true;
        signalled_ = true;
    }
    event_.notify_one();
    device_.CancelWrite();
    // The main thread may be about to wait for this thread: never make it wait for a
    // report box this thread asked it to show.
    mainThread_.Cancel();
    return true;
}

void TWriteThread::WaitFor()
{
    if (thread_.joinable()) thread_.join();
}

void TWriteThread::ReportWriteError(const std::string& text)
{
    try {
        mainThread_.Run([show = showMessage_, text] {
            if (show) show(text);
        });
    } catch (...) {
        // A failing message box must not end the writer.
    }
}

void TWriteThread::Execute()
{
    bool retrying = false;
    for (;;) {
        std::string copy;
        {
            std::unique_lock lock(lock_);
            if (retrying)
                event_.wait_for(lock, std::chrono::milliseconds(kRetryPauseMs), [this] { return signalled_; });
            else
                event_.wait(lock, [this] { return signalled_; });
            signalled_ = false;
            if (terminated_) return;
            copy = WriteQueue_;  // bytes queued from here on wait for the next turn
        }
        if (copy.empty()) {
            retrying = false;
            continue;
        }

        const int error = device_.Write(copy.data(), copy.size());
        if (terminated_ || error == ECANCELED) return;
        if (error == 0) {
            bool empty = false;
            {
                std::lock_guard lock(lock_);
                WriteQueue_.erase(0, std::min(copy.size(), WriteQueue_.size()));
                empty = WriteQueue_.empty();
            }
            if (retrying) health_->SetWriteFailing(false);
            retrying = false;
            if (empty && drained_) drained_();
        } else {
            // The bytes stay at the head of the queue and go again after the pause, or
            // with the next text; only the first failure of a run is shown.
            retrying = true;
            health_->SetWriteFailing(true);
            if (health_->ClaimReport()) ReportWriteError("writefile error : " + std::to_string(error));
        }
    }
}

} // namespace zorvek
