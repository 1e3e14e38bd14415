#include "receive/receivepacer.h"

namespace zorvek {

std::chrono::milliseconds ReceivePacer::DelayFor(TimePoint now) const
{
    using std::chrono::milliseconds;
    if (!shownBefore_ || now < lastShown_) return milliseconds{0};  // a clock that went back waits for nothing
    const auto since = now - lastShown_;
    if (since >= kInterval) return milliseconds{0};
    // Rounded up, so a timer that fires on time never finds the interval unfinished.
    return std::chrono::ceil<milliseconds>(kInterval - since);
}

void ReceivePacer::Shown(TimePoint now)
{
    shownBefore_ = true;
    lastShown_ = now;
}

} // namespace zorvek
