#pragma once
// Clear TX: empties the transmit side while the pump is held, so no I/O cycle sees half of it.

#include <functional>

namespace zorvek {

// What clearing needs of the transmit side. The pump hooks may be empty when no pump runs.
struct TransmitClearing {
    std::function<bool()> PumpExists;
    std::function<void()> SuspendPump;
    std::function<void()> ResumePump;
    std::function<bool()> PumpSuspended;
    // Empties SendBuffer, sets SentPosition to 0 and clears the transmit pane.
    std::function<void()> EmptySendSide;
    // Waits while the user interface keeps running (Delay); tests give a stepping fake.
    std::function<void(int milliseconds)> Wait;
};

// How long each wait for the pump lasts before it is given up on.
inline constexpr int kClearGiveUpMilliseconds = 5000;

// Suspends the pump and waits until it says so (100 ms steps), empties the send side,
// resumes the pump and waits until it runs (1 ms steps). A pump that never answers is
// given up on after a few seconds each way instead of hanging the program. Text already
// with the serial writer is not withdrawn.
void ClearTransmitSide(const TransmitClearing& clearing);

} // namespace zorvek
