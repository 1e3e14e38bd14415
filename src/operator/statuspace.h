#pragma once
// How often the status bar is refreshed. A fixed 55 ms refresh would wake a terminal left
// listening to a quiet band 18 times a second for nothing. So: every
// 55 ms while anything it shows changes or the transmit cycle is moving, once a second (just
// after the second the clock shows has turned) once ten refreshes in a row changed nothing
// while the pump rested, and back to 55 ms as soon as something changes again (a refresh
// that shows a change, or the pump woken from its rest).

namespace zorvek {

class StatusPace {
public:
    static constexpr int kBusyMs = 55;
    static constexpr int kQuietMs = 1000;
    // How long after the turn of the second a quiet refresh comes, so the clock has moved on.
    static constexpr int kPastTheSecondMs = 5;
    static constexpr int kQuietRefreshes = 10;

    // After a timed refresh: `changed` something shown changed; `pumpResting` no cycle is
    // moving; `msIntoSecond` how far the wall clock is into its second (0..999). Gives the
    // interval to the next refresh.
    int AfterRefresh(bool changed, bool pumpResting, int msIntoSecond = 0)
    {
        quietRefreshes_ = changed || !pumpResting ? 0 : quietRefreshes_ + 1;
        return Interval(msIntoSecond);
    }
    // Something happened outside the refresh (the pump was woken).
    void Stir() { quietRefreshes_ = 0; }
    bool Quiet() const { return quietRefreshes_ >= kQuietRefreshes; }
    int Interval(int msIntoSecond = 0) const
    {
        return Quiet() ? kQuietMs - msIntoSecond % kQuietMs + kPastTheSecondMs : kBusyMs;
    }

private:
    int quietRefreshes_ = 0;
};

} // namespace zorvek
