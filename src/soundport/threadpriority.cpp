#include "soundport/threadpriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorvek {

namespace {

// Round-robin at a low real-time priority: above every ordinary process, below the sound
// server's own threads (which take 5 and more), so ours never hold the server up.
constexpr int kRealtimePriority = 3;
// The nice value asked for where real-time is refused.
constexpr int kNiceValue = -11;

} // namespace

bool RaiseThreadPriority()
{
    sched_param param{};
    param.sched_priority = kRealtimePriority;
    // Children forked from here (none are) would not inherit it.
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) return true;
    // On Linux a thread's nice value is its own (the thread id names it).
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNiceValue);
    return false;
}

} // namespace zorvek
