#include "link/iothread.h"

#include <chrono>

namespace zorvek {

// Everything the pump thread touches, so the thread never reaches into a released IOThread.
struct IOThread::State {
    State(MainThreadPost post, IoCycleFunc cycle, PumpSleepFunc sleep, PumpRestFunc rest, int restMax)
        : mainThread(std::move(post)), ioCycle(std::move(cycle)), idleSleep(std::move(sleep)),
          mayRest(std::move(rest)), restMaxMs(restMax)
    {
    }

    MainThreadCall mainThread;
    const IoCycleFunc ioCycle;
    const PumpSleepFunc idleSleep;
    const PumpRestFunc mayRest;
    const int restMaxMs;
    std::atomic<bool> idle{true};
    std::atomic<bool> finished{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool terminated = false;
    bool suspended = false;
    bool woken = false;  // since the last cycle began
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
    return state_->idle;
}

void IOThread::Suspend()
{
    std::lock_guard lock(state_->mutex);
    state_->suspended = true;
}

void IOThread::Resume()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->suspended = false;
        state_->woken = true;  // what held the pump (a code change, Clear TX) may have changed its inputs
    }
    state_->changed.notify_all();
}

void IOThread::Terminate()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->terminated = true;
    }
    state_->changed.notify_all();
    state_->mainThread.Cancel();
}

std::function<void()> IOThread::Waker() const
{
    return [state = state_] {
        {
            std::lock_guard lock(state->mutex);
            state->woken = true;
        }
        state->changed.notify_all();
    };
}

bool IOThread::Finished() const
{
    return state_->finished;
}

void IOThread::Body(const std::shared_ptr<State>& state)
{
    struct Outcome {
        bool ran = false;
        bool idle = true;
        bool rest = false;
    };
    try {
        for (;;) {
            {
                std::unique_lock lock(state->mutex);
                state->changed.wait(lock, [&] { return state->terminated || !state->suspended; });
                if (state->terminated) break;
                state->woken = false;
            }
            auto outcome = std::make_shared<Outcome>();
            const bool served = state->mainThread.Run([state, outcome] {
                {
                    std::lock_guard lock(state->mutex);
                    if (state->terminated || state->suspended) return;
                }
                outcome->idle = state->ioCycle();
                outcome->ran = true;
                outcome->rest = outcome->idle && state->mayRest && state->mayRest();
            });
            if (!served) break;
            if (!outcome->ran) continue;  // suspended meanwhile: ask again after Resume
            state->idle = outcome->idle;
            if (!outcome->idle) continue;
            if (outcome->rest) {
                // A wake that came while the cycle ran is still set and ends this at once.
                std::unique_lock lock(state->mutex);
                state->changed.wait_for(lock, std::chrono::milliseconds(state->restMaxMs),
                                        [&] { return state->terminated || state->woken; });
            } else if (state->idleSleep) {
                state->idleSleep(kIdleSleepMs);
            } else {
                std::unique_lock lock(state->mutex);
                state->changed.wait_for(lock, std::chrono::milliseconds(kIdleSleepMs),
                                        [&] { return state->terminated || state->woken; });
            }
        }
    } catch (...) {
        // A failing cycle ends the pump; the next successful SelectPort starts a new one.
    }
    state->finished = true;
}

void StopPump(std::unique_ptr<IOThread>& Pump)
{
    if (!Pump) return;
    Pump->Terminate();
    Pump.reset();
}

} // namespace zorvek
