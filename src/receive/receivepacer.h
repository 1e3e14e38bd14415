#pragma once
// When the receive pane shows what the reader has collected. A fast line delivers a few
// bytes every millisecond; showing each read costs an append and a repaint, so the work
// would follow the number of reads. Shown at once after a quiet spell, otherwise no
// sooner than kInterval after the last showing: at most 1000/kInterval showings a second,
// and no byte waits longer than kInterval before it is on screen.

#include <chrono>

namespace zorvek {

class ReceivePacer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // 50 ms: each showing costs a layout and a repaint whatever it carries, so a fast line
    // costs less the fewer there are, and twenty a second still read as a steady flow.
    static constexpr std::chrono::milliseconds kInterval{50};

    // Bytes wait at `now`: how long until they are to be shown (zero: now).
    std::chrono::milliseconds DelayFor(TimePoint now) const;
    // Everything waiting was shown at `now`.
    void Shown(TimePoint now);

private:
    bool shownBefore_ = false;
    TimePoint lastShown_{};
};

} // namespace zorvek
