#pragma once
// The pump: asks the main thread, over and over, to run one I/O cycle and waits for it;
// after a cycle that wrote nothing it sleeps 10 ms first, unless woken. After a cycle
// that says it is at rest (nothing it reads can change without someone waking the pump)
// it waits for a wake instead, so an idle port costs the main thread nothing.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "link/mainthreadcall.h"

namespace zorvek {

// One I/O cycle, run on the main thread: true when it wrote nothing.
using IoCycleFunc = std::function<bool()>;
// The pause after an idle cycle, on the pump thread (milliseconds).
using PumpSleepFunc = std::function<void(int)>;
// Asked on the main thread right after an idle cycle: true when the pump may wait for a
// wake rather than ask again after the pause.
using PumpRestFunc = std::function<bool()>;

class IOThread {
public:
    static constexpr int kIdleSleepMs = 10;
    // A rest ends by itself after this long, should some change have come without a wake.
    // Only a backstop: the window's status refresh asks at least once a second whether
    // anything the cycle reads has changed and wakes the pump then; ending the rest every
    // second woke an idle terminal for nothing.
    static constexpr int kRestMaxMs = 10000;

    // Runs at once. Without `idleSleep` the pump waits the 10 ms itself, and a stop
    // cuts that wait short. Without `mayRest` it never rests. A rest lasts until a wake,
    // a stop or restMaxMs.
    IOThread(MainThreadPost post, IoCycleFunc ioCycle, PumpSleepFunc idleSleep = {}, PumpRestFunc mayRest = {},
             int restMaxMs = kRestMaxMs);
    // Terminates and waits for the thread, which never waits for the main thread by then.
    ~IOThread();
    IOThread(const IOThread&) = delete;
    IOThread& operator=(const IOThread&) = delete;

    // The result of the last cycle; true before the first.
    bool Idle() const;
    // No cycle runs between Suspend and Resume, not even one already asked for.
    void Suspend();
    void Resume();
    // No cycle starts after this returns; a request already handed over finds it and
    // returns without running the cycle.
    void Terminate();
    // True once the body has ended: terminated, or a cycle threw.
    bool Finished() const;
    // Cuts the idle pause or a rest short, from any thread, also when called while the
    // cycle runs: the writer calls it when a character has left, so fast lines are not
    // held to one character per pause. Stays callable after this object has gone.
    std::function<void()> Waker() const;

private:
    struct State;
    static void Body(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The main window's StopPump: terminates the running pump, if any, and releases it.
void StopPump(std::unique_ptr<IOThread>& Pump);

} // namespace zorvek
