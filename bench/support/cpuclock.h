#pragma once
// CPU time the benchmarks compare against wall time: of the whole process, or of the calling
// thread (RUSAGE_THREAD), user and system together; and how long a run lasts.

#include <sys/resource.h>

#include <cstdlib>

namespace zorvek::benchkit {

inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    ::getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Seconds from the environment variable `name` when it holds a positive number, else `fallback`.
inline double SecondsFromEnvironment(const char* name, double fallback = 10.0)
{
    const char* text = std::getenv(name);
    const double s = text ? std::atof(text) : 0.0;
    return s > 0 ? s : fallback;
}

} // namespace zorvek::benchkit
