#pragma once
// An eventfd that one thread signals to wake another thread's poll() (a stop request, a
// cancelled write). It stays readable from then on, so a signal given before the poll
// starts is not lost, and every later poll returns at once.

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "system/uniquefd.h"

namespace zorvek {

inline UniqueFd MakeWakeEvent() { return UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); }

// Safe to call on an empty event: nothing happens.
inline void SignalWakeEvent(int eventFd)
{
    if (eventFd < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(eventFd, &one, sizeof one);
}

} // namespace zorvek
