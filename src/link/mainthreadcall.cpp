/*
 * Passes a routine to the main thread and blocks the caller until it has finished or the calls are
 * cancelled. Both threads hold the shared state by shared pointer, so a queued routine can still
 * check for a cancel after this object is gone.
 */
#include "link/mainthreadcall.h"

#include <exception>

namespace zorvek {

namespace {

struct Request {
    std::function<void()> Routine;
    bool Finished = false;
    std::exception_ptr Error;
};

} // namespace

MainThreadCall::MainThreadCall(MainThreadPost post) : post_(std::move(post)) {}

MainThreadCall::~MainThreadCall()
{
    Cancel();
}

bool MainThreadCall::Run(std::function<void()> routine)
{
    auto request = std::make_shared<Request>();
    request->Routine = std::move(routine);
    {
        std::lock_guard lock(shared_->Mutex);
        if (shared_->Cancelled) return false;
    }
    post_([shared = shared_, request] {
        {
            std::lock_guard lock(shared->Mutex);
            if (shared->Cancelled) return;
        }
        try {
            // Runs without the mutex, so Cancel can get in and release the waiter while the
            // routine works.
            request->Routine();
        } catch (...) {
            request->Error = std::current_exception();
        }
        std::lock_guard lock(shared->Mutex);
        request->Finished = true;
        shared->Done.notify_all();
    });
    std::unique_lock lock(shared_->Mutex);
    shared_->Done.wait(lock, [&] { return request->Finished || shared_->Cancelled; });
    // Finished is tested first, so a completed routine counts even if a cancel came too.
    if (!request->Finished) return false;
    if (request->Error) std::rethrow_exception(request->Error);
    return true;
}

void MainThreadCall::Cancel()
{
    std::lock_guard lock(shared_->Mutex);
    shared_->Cancelled = true;
    shared_->Done.notify_all();
}

} // namespace zorvek
