#pragma once
// CPU time the benchmarks compare against wall time: of the whole process, or of the calling
// thread (RUSAGE_THREAD), user and system together.

#include <sys/resource.h>

namespace zorvek::benchkit {

inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    ::getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace zorvek::benchkit
