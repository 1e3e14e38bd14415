#pragma once
// Every test program decides the D-Bus session of what it starts: none. Without this a
// desktop's session bus, or one that Qt autolaunches through the X display where dbus-x11
// is installed, would make a result depend on the machine, and ThreadSanitizer cannot see
// libdbus's own locking. A test about D-Bus or accessibility starts a private bus itself.
#include <cstdlib>

namespace zorvek::testkit {

// libdbus takes "disabled:" as an address it never connects to, and does not autolaunch.
inline constexpr char kNoSessionBus[] = "disabled:";

// Called first thing in a runner's main: the runner and every program it starts inherit it.
inline void UseNoSessionBus() { ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1); }

} // namespace zorvek::testkit
