#pragma once
// Where the time comes from: the local wall-clock time and the local time zone, as the
// operating system gives them. Tests put a fixed instant and zone in its place.

#include <chrono>

namespace zorvek {

class Clock {
public:
    virtual ~Clock() = default;
    // The local date and time now.
    virtual std::chrono::local_seconds LocalNow() const = 0;
    // UTC minus local time now, in minutes (daylight saving included): add it to the local
    // time to get UTC. -60 in central Europe in winter, 300 in New York.
    virtual int TimeZoneBiasMinutes() const = 0;
    // UTC now: the local time plus the bias, unless the clock knows it without the zone.
    virtual std::chrono::sys_seconds UtcNow() const;
};

// The machine's clock and time zone (TZ, /etc/localtime).
class SystemClock : public Clock {
public:
    std::chrono::local_seconds LocalNow() const override;
    int TimeZoneBiasMinutes() const override;
    // Straight from the system clock: no look at the time zone, which costs a file check.
    std::chrono::sys_seconds UtcNow() const override;

    static const SystemClock& Instance();
};

} // namespace zorvek
