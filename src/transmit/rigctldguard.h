#pragma once
// The guard that releases a radio keyed through rigctld when the program ends by any
// means (a crash, kill -9): the kernel drops RTS and DTR of a closed port, but nothing
// drops a PTT that rigctld holds for a client that has gone.
//
// The guard is this same program started again with a hidden argument, in its own
// process group, holding its own rigctld connection and reading a pipe from the program:
// '1' before the program keys, '0' once a release was confirmed, 'q' when the program ends
// normally. When the pipe closes without 'q' while the radio may be keyed, the guard sends
// "T 0" (retrying for a few seconds) and ends. It also ends that way when its parent dies
// (PR_SET_PDEATHSIG, in case the pipe's write end lives on in some other process).

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "link/netaddress.h"
#include "system/uniquefd.h"

namespace zorvek {

// argv[1] of a guard; never shown in --help.
inline constexpr const char* kRigctldGuardArgument = "--rigctld-guard";
// The program that is started as the guard: this very binary.
inline constexpr const char* kSelfProgram = "/proc/self/exe";

// The program's end of a guard.
class RigctldGuard {
public:
    // Starts `program` as the guard for the radio behind `address`; nothing when it cannot
    // be started (the keying then works without a guard).
    static std::unique_ptr<RigctldGuard> Start(const HostPort& address, const std::string& program = kSelfProgram);
    // Tells the guard that it may end, and waits for it.
    ~RigctldGuard();
    RigctldGuard(const RigctldGuard&) = delete;
    RigctldGuard& operator=(const RigctldGuard&) = delete;

    // Before "T 1" goes out (true), after "T 0" was confirmed (false).
    void MayBeKeyed(bool keyed);
    pid_t Pid() const { return pid_; }
    // Readable once the guard has ended (a pidfd; -1 where the kernel has none): the
    // owner polls it to notice a guard killed on its own.
    int EndedFd() const { return pidFd_.get(); }
    // The guard has ended (killed on its own): reaped here, so no zombie stays.
    bool Ended();

private:
    RigctldGuard(pid_t pid, UniqueFd pipe, UniqueFd pidFd)
        : pid_(pid), pipe_(std::move(pipe)), pidFd_(std::move(pidFd))
    {
    }
    void Tell(char message);

    pid_t pid_;
    UniqueFd pipe_;
    UniqueFd pidFd_;
    bool mayBeKeyed_ = false;
    bool reaped_ = false;
};

struct RigctldGuardTimes {
    // How long the guard keeps trying to release the radio once the program is gone.
    std::chrono::milliseconds ReleaseFor = std::chrono::seconds(5);
    // One connection attempt or one command.
    std::chrono::milliseconds Attempt = std::chrono::milliseconds(500);
};

// The guard's work: reads `pipeFd` until it closes (or `parent`, when not 0, is no longer
// this process's parent), then releases the radio when the program may have keyed it and
// did not say 'q'. Returns the exit code: 0, or 1 when a needed release failed.
int RunRigctldGuard(int pipeFd, const HostPort& address, pid_t parent, RigctldGuardTimes times = {});

// Answers the hidden guard command line (argv[1] kRigctldGuardArgument, then host and
// port; the pipe is standard input): runs the guard and gives its exit code. Nothing for
// any other command line. Called first thing in main, before any window system.
std::optional<int> AnswerRigctldGuard(int argc, const char* const* argv);

} // namespace zorvek
