#include "link/iothread.h"

#include <chrono>

namespace zorvek {

// Everything the pump thread touches, so the thread never reaches into a released IOThread.
struct IOThread::State {
    State(MainThreadPost post, IoCycleFunc cycle, PumpSleepFunc sleep, PumpRestFunc rest, int restMax)
        : MainThread(std::move(post)), IoCycle(std::move(cycle)), IdleSleep(std::move(sleep)),
          MayRest(std::move(rest)), RestMaxMs(restMax)
    {
    }

    MainThreadCall MainThread;
    const IoCycleFunc IoCycle;
    const PumpSleepFunc IdleSleep;
    const PumpRestFunc MayRest;
    const int RestMaxMs;
    std::atomic<bool> Idle{true};
    std::atomic<bool> Finished{false};

    std::mutex Mutex;
    std::condition_variable Changed;
    bool Terminated = false;
    bool Suspended = false;
    bool Woken = false;  // since the last cycle began
};

IOThread::IOThread(MainThreadPost post, IoCycleFunc ioCycle, PumpSleepFunc idleSleep, PumpRestFunc mayRest,
                   int restMaxMs)
    : state_(std::make_shared<State>(std::move(post), std::move(ioCycle), std::move(idleSleep), std::move(mayRest),
                                     restMaxMs))
{
    thread_ = std::thread([state = state_] { Body(state); });
}

IOThread::~IOThread()
{
    Terminate();
    if (!thread_.joinable()) return;
    // Released from inside its own cycle: the thread ends by itself on the shared state.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

bool IOThread::Idle() const
{
    return state_->Idle;
}

void IOThread::Suspend()
{
    std::lock_guard lock(state_->Mutex);
    state_->Suspended = true;
}

void IOThread::Resume()
{
    {
        std::lock_guard lock(state_->Mutex);
        state_->Suspended = false;
        state_->Woken = true;  // what held the pump (a code change, Clear TX) may have changed its inputs
    }
    state_->Changed.notify_all();
}

void IOThread::Terminate()
{
    {
        std::lock_guard lock(state_->Mutex);
        state_->Terminated = true;
    }
    state_->Changed.notify_all();
    state_->MainThread.Cancel();
}

std::function<void()> IOThread::Waker() const
{
    return [state = state_] {
        {
            std::lock_guard lock(state->Mutex);
            state->Woken = true;
        }
        state->Changed.notify_all();
    };
}

bool IOThread::Finished() const
{
    return state_->Finished;
}

void IOThread::Body(const std::shared_ptr<State>& state)
{
    struct Outcome {
        bool Ran = false;
        bool Idle = true;
        bool Rest = false;
    };
    try {
        for (;;) {
            {
                std::unique_lock lock(state->Mutex);
                state->Changed.wait(lock, [&] { return state->Terminated || !state->Suspended; });
                if (state->Terminated) break;
                state->Woken = false;
            }
            auto outcome = std::make_shared<Outcome>();
            const bool served = state->MainThread.Run([state, outcome] {
                {
                    std::lock_guard lock(state->Mutex);
                    if (state->Terminated || state->Suspended) return;
                }
                outcome->Idle = state->IoCycle();
                outcome->Ran = true;
                outcome->Rest = outcome->Idle && state->MayRest && state->MayRest();
            });
            if (!served) break;
            if (!outcome->Ran) continue;  // suspended meanwhile: ask again after Resume
            state->Idle = outcome->Idle;
            if (!outcome->Idle) continue;
            if (outcome->Rest) {
                // A wake that came while the cycle ran is still set and ends this at once.
                std::unique_lock lock(state->Mutex);
                state->Changed.wait_for(lock, std::chrono::milliseconds(state->RestMaxMs),
                                        [&] { return state->Terminated || state->Woken; });
            } else if (state->IdleSleep) {
                state->IdleSleep(kIdleSleepMs);
            } else {
                std::unique_lock lock(state->Mutex);
                state->Changed.wait_for(lock, std::chrono::milliseconds(kIdleSleepMs),
                                        [&] { return state->Terminated || state->Woken; });
            }
        }
    } catch (...) {
        // A failing cycle ends the pump; the next successful SelectPort starts a new one.
    }
    state->Finished = true;
}

void StopPump(std::unique_ptr<IOThread>& Pump)
{
    if (!Pump) return;
    Pump->Terminate();
    Pump.reset();
}

} // namespace zorvek
