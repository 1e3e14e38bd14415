#pragma once

namespace zorvek {

// Waits at least `milliseconds` on the main thread while it keeps handling events, so
// timers, the pump's cycle requests and the reader's notifications go on meanwhile.
// Handlers may run inside it. Events are processed at least once, so Delay(0) is one pass.
void Delay(int milliseconds);

} // namespace zorvek
