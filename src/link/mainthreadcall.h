#pragma once
// "Run this on the main thread and wait for it", built so that the wait can always be
// given up: the main thread may then wait for the waiting thread (ClosePort, StopPump)
// without ever waiting for itself.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace zorvek {

// Hands a routine to the main thread's event loop and returns at once. The ui implements
// it with a queued invocation; it may drop routines once the main window is gone.
using MainThreadPost = std::function<void(std::function<void()>)>;

class MainThreadCall {
public:
    explicit MainThreadCall(MainThreadPost post);
    ~MainThreadCall();
    MainThreadCall(const MainThreadCall&) = delete;
    MainThreadCall& operator=(const MainThreadCall&) = delete;

    // Runs `routine` on the main thread and waits until it has finished; an exception it
    // throws is thrown again here. Returns false, without waiting further, once Cancel is
    // called; a routine that has not started by then never runs. The routine must own
    // what it uses: after a cancel it may still be running when Run has returned.
    bool Run(std::function<void()> routine);

    // Any thread; lasts for the life of the object.
    void Cancel();

private:
    struct Shared {
        std::mutex Mutex;
        std::condition_variable Done;
        bool Cancelled = false;
    };

    MainThreadPost post_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace zorvek
