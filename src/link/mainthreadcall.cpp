#include "link/mainthreadcall.h"

#include <exception>

namespace zorvek {

namespace {

struct Request {
    std::function<void()> routine;
    bool finished = false;
    std::exception_ptr error;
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
    request->routine = std::move(routine);
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->cancelled) return false;
    }
    post_([shared = shared_, request] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->cancelled) return;
        }
        try {
            request->routine();
        } catch (...) {
            request->error = std::current_exception();
        }
        std::lock_guard lock(shared->mutex);
        request->finished = true;
        shared->done.notify_all();
    });
    std::unique_lock lock(shared_->mutex);
    shared_->done.wait(lock, [&] { return request->finished || shared_->cancelled; });
    if (!request->finished) return false;
    if (request->error) std::rethrow_exception(request->error);
    return true;
}

void MainThreadCall::Cancel()
{
    std::lock_guard lock(shared_->mutex);
    shared_->cancelled = true;
    shared_->done.notify_all();
}

} // namespace zorvek
