#pragma once
// A sound-card port as the port map makes it: a serial line to the transmit and receive
// engines, and beside that what only a modem on a sound card has, for the window's tuning
// display and its messages. The port map hands it out typed, so no one casts a driver down.

#include <cstdint>
#include <string>

#include "link/serialdriver.h"
#include "modem/tuningfeed.h"

namespace zorvek {

class SoundLineDriver : public SerialDriver, public TuningFeed {
public:
    // Why the last Open failed (a bad name, a device the server does not have).
    virtual std::string OpenProblem() const = 0;
    // Why the last line settings were refused (a rate or framing the modem cannot carry,
    // saying what it carries); empty when they were taken.
    virtual std::string Refusal() const = 0;
    // Received bytes dropped because the reader did not take them in time.
    virtual std::uint64_t InputOverruns() const = 0;
    // The transmission's playback underruns, the first time it is asked after the transmission
    // under way (or the last one) has had one; then 0 until the next transmission has one.
    virtual std::uint64_t TakeUnderrunNotice() = 0;
};

} // namespace zorvek
