#pragma once

namespace zorvek {

// Waits at least `milliseconds` on the main thread while it keeps handling events, so
// timers, the pump's cycle requests and the reader's notifications go on meanwhile.
// Handlers may run inside it. Events are processed at least once, so Delay(0) is one pass.
// Once EndDelays was called it returns at once, without handling events.
void Delay(int milliseconds);

// The program is ending (a signal): every Delay in progress returns at its next turn and
// every later one at once, so no keying wait (CTSDelay, PTTOffDelay) holds the exit.
void EndDelays();

} // namespace zorvek
