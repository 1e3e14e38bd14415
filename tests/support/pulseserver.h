#pragma once
// A PulseAudio server the test starts itself, with null sinks ("tu" gives the source
// "tu.monitor"), reachable only through its own socket. The test process talks to it through
// PULSE_SERVER, set while the server lives; programs the test runs (parecord, paplay)
// inherit it. Runs as root too: no D-Bus, no session, no cookie, no pid file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/childprocess.h"
#include "support/tempdir.h"

namespace zorvek::testkit {

// Runs a program to its end: its exit status (-1 if it did not start or ended by a signal),
// its standard output in `out` when asked, its input from `in` when named.
inline int RunProgram(const std::vector<std::string>& argv, std::string* out = nullptr, const std::string& in = "")
{
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
    if (out) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int e = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t n = 0;
        while (e == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out->append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
    }
    if (e != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PulseServer {
public:
    explicit PulseServer(const std::vector<std::string>& sinks)
    {
        const std::string program = FindProgram("pulseaudio");
        if (program.empty()) {
            why_ = "pulseaudio is not installed";
            return;
        }
        socket_ = dir_.File("native");
        std::vector<std::string> argv{program, "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                      "--use-pid-file=no", "--system=false", "--disable-shm=yes",
                                      "--log-target=stderr",
                                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_};
        for (const auto& sink : sinks) argv.push_back("--load=module-null-sink sink_name=" + sink);
        // Its own home and runtime folder: nothing of the user's session is read or touched.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.starts_with("HOME=") || v.starts_with("XDG_") || v.starts_with("DBUS_") || v.starts_with("PULSE_"))
                continue;
            env.push_back(v);
        }
        env.push_back("HOME=" + dir_.path().string());
        env.push_back("XDG_RUNTIME_DIR=" + dir_.path().string());
        env.push_back("XDG_CONFIG_HOME=" + dir_.File("config"));
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string log = dir_.File("log");
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int e = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (e != 0) {
            pid_ = -1;
            why_ = std::string("pulseaudio cannot be started: ") + std::strerror(e);
            return;
        }
        for (int i = 0; i < 1000 && !Answers(); ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                std::ifstream f(log);
                std::stringstream text;
                text << f.rdbuf();
                why_ = "pulseaudio ended at start: " + text.str();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!Answers()) {
            why_ = "pulseaudio did not answer on its socket";
            Kill();
            return;
        }
        const char* old = std::getenv("PULSE_SERVER");
        if (old) oldServer_ = old, hadServer_ = true;
        ::setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
    }
    ~PulseServer()
    {
        Kill();
        if (hadServer_)
            ::setenv("PULSE_SERVER", oldServer_.c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool Ready() const { return pid_ > 0; }
    const std::string& Why() const { return why_; }
    const TempDir& Dir() const { return dir_; }

    // Wedged: still there, its socket taking connections, answering nothing (SIGSTOP);
    // Continue lets it run again.
    void Stop()
    {
        if (pid_ > 0) ::kill(pid_, SIGSTOP);
    }
    void Continue()
    {
        if (pid_ > 0) ::kill(pid_, SIGCONT);
    }
    // Gone at once, as a crashed server is.
    void Kill()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    bool Answers() const
    {
        if (!std::filesystem::exists(socket_)) return false;
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    TempDir dir_;
    std::string socket_;
    pid_t pid_ = -1;
    std::string why_;
    std::string oldServer_;
    bool hadServer_ = false;
};

} // namespace zorvek::testkit
