#pragma once
// The receiver's readouts for the tuning display, handed from the audio thread to the main
// thread with the time they were made. When no audio comes in at all (a sound server that
// stopped delivering, a source suspended), the receiver is not called and its last readouts
// would stand frozen: once none have come for kSilentAfter, they read as no signal (no
// AFC offset, nothing over the noise, the squelch shut) until the audio comes back.

#include <chrono>
#include <mutex>

namespace zorvek {

struct TuningReadouts {
    double AfcHz = 0.0;
    double Quality = 0.0;
    bool SquelchOpen = false;
    bool operator==(const TuningReadouts&) const = default;
};

class LiveReadouts {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // Capture hands over a block every 20 ms; half a second without one is no hiccup of a
    // busy machine but an input that has gone quiet, and still quick to see on the display.
    static constexpr std::chrono::milliseconds kSilentAfter{500};

    // From the audio thread, after each block.
    void Set(const TuningReadouts& readouts, TimePoint now);
    // From any thread: the last readouts, or those of no signal once the input is silent.
    TuningReadouts At(TimePoint now) const;
    bool Silent(TimePoint now) const;

private:
    mutable std::mutex mutex_;
    TuningReadouts last_;
    TimePoint at_{};
    bool any_ = false;
};

} // namespace zorvek
