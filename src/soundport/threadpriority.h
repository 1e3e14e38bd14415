#pragma once
// Audio threads ask for a real-time share of the processor, so that a busy machine does not
// starve the sound card's queue. Where the system does not allow it (no CAP_SYS_NICE, no
// RLIMIT_RTPRIO), the thread asks for a better nice value instead, and else runs as it is:
// a failure is not worth telling anyone.

namespace zorvek {

// For the calling thread. True when it got real-time scheduling.
bool RaiseThreadPriority();

} // namespace zorvek
