/*
 * Reads the machine's time as UTC or as local wall-clock time, and derives UTC from local time for
 * clocks that do not override that step.
 */
#include "codes/clock.h"

#include <ctime>

namespace zorvek {
namespace {

std::tm LocalTm()
{
    tzset();  // localtime_r need not look at the zone again; the operator may change it
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

} // namespace

std::chrono::sys_seconds Clock::UtcNow() const
{
    // 09:00 in New York in winter plus 300 minutes gives 14:00 UTC.
    const auto utc = LocalNow() + std::chrono::minutes{TimeZoneBiasMinutes()};
    return std::chrono::sys_seconds{utc.time_since_epoch()};
}

std::chrono::sys_seconds SystemClock::UtcNow() const
{
    return std::chrono::sys_seconds{std::chrono::seconds{std::time(nullptr)}};
}

std::chrono::local_seconds SystemClock::LocalNow() const
{
    using namespace std::chrono;
    const std::tm tm = LocalTm();
    // tm counts years from 1900 and months from 0.
    const local_days date{year{tm.tm_year + 1900} / month(static_cast<unsigned>(tm.tm_mon + 1)) /
                         day(static_cast<unsigned>(tm.tm_mday))};
    return date + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

int SystemClock::TimeZoneBiasMinutes() const
{
    // tm_gmtoff is in seconds east of UTC, hence the change of sign: 3600 gives -60.
    return static_cast<int>(-LocalTm().tm_gmtoff / 60);
}

const SystemClock& SystemClock::Instance()
{
    static const SystemClock clock;
    return clock;
}

} // namespace zorvek
