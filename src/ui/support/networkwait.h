#pragma once
// The main thread's wait for a peer on the network (a remote serial port's server): the
// window keeps handling its events meanwhile, so it never goes deaf on a slow or silent
// server. The wait runs in an event loop of its own, which QCoreApplication::exit ends
// like every other: a signal that ends the program cuts it short.

#include <chrono>
#include <functional>

namespace zorvek {

// Runs the events until ready() holds, `limit` has passed or the application is leaving;
// answers ready(). ready() is asked every few milliseconds and must be cheap.
bool WaitRunningEvents(const std::function<bool()>& ready, std::chrono::milliseconds limit);

// The program is ending on a signal: from now on every such wait only asks ready() once.
// For the whole process, from any thread.
void EndPeerWaits();

} // namespace zorvek
