#pragma once
// Hamlib's rigctld with its dummy radio, started by the test on a local TCP port; a second
// connection asks the radio for its PTT state, as another program would.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "link/netaddress.h"
#include "support/childprocess.h"

namespace zorvek::testkit {

struct RigctldServer {
    ChildProcess Daemon;
    int TcpPort = 0;

    static std::string Program() { return FindProgram("rigctld"); }
    // The dummy radio on `port` (a free one when 0); "-P RIG" makes it key through its CAT
    // commands, without it the radio answers T with an error.
    bool Start(const std::vector<std::string>& extra = {"-P", "RIG"}, int port = 0)
    {
        TcpPort = port ? port : FreeTcpPort();
        std::vector<std::string> argv = {Program(), "-m", "1", "-T", "127.0.0.1", "-t", std::to_string(TcpPort)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return Daemon.Start(argv) && Daemon.AwaitListening(TcpPort);
    }
    void Kill() { Daemon.Kill(); }
    HostPort Address() const { return {"127.0.0.1", std::to_string(TcpPort)}; }
    // As the INI names it under [Keying].
    std::string PttSetting() const { return "rigctld://127.0.0.1:" + std::to_string(TcpPort); }

    // "1" keyed, "0" released, "no rigctld" when nobody answers. rigctld 4.5 now and then
    // closes a connection or loses a reply while other clients come and go (seen with
    // plain sockets too); reading the state is harmless to repeat, so a missing answer is
    // asked again. A wrong answer is never retried.
    std::string RadioPtt() const
    {
        std::string answer;
        for (int attempt = 0; attempt < 3; ++attempt) {
            answer = AskPtt();
            if (!answer.empty()) break;
        }
        return answer;
    }

private:
    std::string AskPtt() const
    {
        int fd = -1;
        if (ConnectTcp(Address(), 2000, fd) != 0) return "no rigctld";
        [[maybe_unused]] auto n = ::send(fd, "t\n", 2, MSG_NOSIGNAL);
        std::string answer;
        while (answer.find('\n') == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) break;
            char buffer[64];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        if (answer.find('\n') == std::string::npos) return {};
        return answer.substr(0, answer.find('\n'));
    }
};

} // namespace zorvek::testkit
