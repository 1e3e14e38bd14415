/*
 * Keeps the readouts and their time under one mutex, so a reader never pairs new values with an
 * old time.
 */
#include "modem/tuningreadouts.h"

namespace zorvek {

void LiveReadouts::Set(const TuningReadouts& readouts, TimePoint now)
{
    const std::lock_guard lock(mutex_);
    last_ = readouts;
    at_ = now;
    any_ = true;
}

bool LiveReadouts::Silent(TimePoint now) const
{
    const std::lock_guard lock(mutex_);
    // An age of exactly 500 ms already counts as silent.
    return !any_ || now - at_ >= kSilentAfter;
}

TuningReadouts LiveReadouts::At(TimePoint now) const
{
    const std::lock_guard lock(mutex_);
    if (!any_ || now - at_ >= kSilentAfter) return {};
    return last_;
}

} // namespace zorvek
