#include "transmit/rigctldguard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "transmit/rigctldwire.h"

extern char** environ;

namespace zorvek {

namespace {

constexpr char kKeyed = '1';
constexpr char kReleased = '0';
constexpr char kMayEnd = 'q';
// The signal the kernel sends the guard when its parent goes; it only wakes the guard,
// which then checks whose child it is (the parent may be a thread that ended alone).
constexpr int kParentDeathSignal = SIGUSR1;

void Wake(int) {}

} // namespace

std::unique_ptr<RigctldGuard> RigctldGuard::Start(const HostPort& address, const std::string& program)
{
    // A socket pair, not a pipe: a message to a guard that has gone raises no SIGPIPE.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    UniqueFd ours(ends[0]);
    UniqueFd theirs(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Standard input is the pipe; nothing else of ours (the serial port above all, which
    // must close when we die) stays open in the guard.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Its own process group, so a Ctrl-C in the terminal cannot end the guard before the
    // program has released the radio; signals as at a fresh start.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);

    const std::string parent = std::to_string(::getpid());
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(kRigctldGuardArgument),
                               const_cast<char*>(address.Host.c_str()), const_cast<char*>(address.Port.c_str()),
                               const_cast<char*>(parent.c_str()), nullptr};
    pid_t pid = -1;
    const int e = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (e != 0) return nullptr;
    // Without a pidfd (an old kernel) the guard's end is still found at the next keying.
    UniqueFd pidFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    return std::unique_ptr<RigctldGuard>(new RigctldGuard(pid, std::move(ours), std::move(pidFd)));
}

bool RigctldGuard::Ended()
{
    if (reaped_) return true;
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    reaped_ = r == pid_ || (r < 0 && errno == ECHILD);
    return reaped_;
}

RigctldGuard::~RigctldGuard()
{
    if (reaped_) return;
    if (!mayBeKeyed_) {
        Tell(kMayEnd);
        pipe_.Close();
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    // A release that was never confirmed: the guard goes on trying on its own once the
    // pipe closes, and is not waited for.
    pipe_.Close();
    ::waitpid(pid_, nullptr, WNOHANG);
}

void RigctldGuard::MayBeKeyed(bool keyed)
{
    mayBeKeyed_ = keyed;
    Tell(keyed ? kKeyed : kReleased);
}

void RigctldGuard::Tell(char message)
{
    while (::send(pipe_.get(), &message, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

int RunRigctldGuard(int pipeFd, const HostPort& address, pid_t parent, RigctldGuardTimes times)
{
    const int attemptMs = static_cast<int>(times.Attempt.count());
    UniqueFd rig;
    auto connect = [&] {
        int fd = -1;
        if (ConnectTcp(address, attemptMs, fd) == 0) rig.Reset(fd);
    };
    connect();  // ready before it is needed; a failure here is tried again at the release

    bool mayBeKeyed = false;
    bool mayEnd = false;
    // Reads what the program wrote; false once the pipe has closed.
    auto read = [&] {
        char buffer[64];
        const ssize_t n = ::read(pipeFd, buffer, sizeof buffer);
        if (n < 0) return errno == EINTR || errno == EAGAIN;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == kMayEnd) mayEnd = true;
            if (buffer[i] == kKeyed) mayBeKeyed = true;
            if (buffer[i] == kReleased) mayBeKeyed = false;
        }
        return n > 0;
    };
    for (;;) {
        if (parent != 0 && ::getppid() != parent) {
            // The last words may still wait in the pipe.
            pollfd p{pipeFd, POLLIN, 0};
            while (!mayEnd && ::poll(&p, 1, 0) > 0 && read()) {
            }
            break;
        }
        pollfd fds[2] = {{pipeFd, POLLIN, 0}, {rig.get(), POLLRDHUP, 0}};
        // The time-out re-checks the parent, should its death signal have been missed.
        const int r = ::poll(fds, 2, 1000);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) rig.Reset();
        if (fds[0].revents == 0) continue;
        if (!read() || mayEnd) break;  // the program has ended, or said it may
    }
    if (mayEnd) return 0;
    if (!mayBeKeyed) return 0;

    const auto until = std::chrono::steady_clock::now() + times.ReleaseFor;
    for (;;) {
        if (!rig.Valid()) connect();
        if (rig.Valid()) {
            if (RigctldCommand(rig.get(), "T 0", times.Attempt) == 0) return 0;
            rig.Reset();
        }
        if (std::chrono::steady_clock::now() >= until) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::optional<int> AnswerRigctldGuard(int argc, const char* const* argv)
{
    if (argc < 2 || std::strcmp(argv[1], kRigctldGuardArgument) != 0) return std::nullopt;
    if (argc != 5) return 2;
    char* end = nullptr;
    const long parent = std::strtol(argv[4], &end, 10);
    if (*argv[4] == '\0' || *end != '\0' || parent <= 1) return 2;

    // The pipe decides when the guard ends; terminal signals do not.
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction wake {};
    wake.sa_handler = Wake;  // no SA_RESTART: the poll returns and the parent is checked
    sigemptyset(&wake.sa_mask);
    ::sigaction(kParentDeathSignal, &wake, nullptr);
    ::prctl(PR_SET_PDEATHSIG, kParentDeathSignal);
    // The parent may have died before the request took effect: the loop checks it first.
    return RunRigctldGuard(0, {argv[2], argv[3]}, static_cast<pid_t>(parent));
}

} // namespace zorvek
