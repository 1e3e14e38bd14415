#pragma once
// A stand-in for rigctld on a local TCP port that answers each command line with the next
// reply of a script, and can send a line nobody asked for: the replies a real rigctld
// gives only when something is wrong with it.

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/netaddress.h"
#include "system/uniquefd.h"

namespace zorvek::testkit {

class ScriptedRigctld {
public:
    explicit ScriptedRigctld(std::vector<std::string> replies) : replies_(replies.begin(), replies.end())
    {
        listener_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
            ::listen(listener_.get(), 1) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedRigctld()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    HostPort Address() const { return {"127.0.0.1", std::to_string(port_)}; }
    // Every command line received so far, without newlines.
    std::vector<std::string> Commands()
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // Sends `text` unasked on the open connection and returns once the client's kernel has
    // it (nothing left unacknowledged): its next read would find it.
    bool SendUnasked(const std::string& text)
    {
        const int fd = client_.load();
        if (fd < 0 || ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
            return false;
        for (;;) {
            int unacknowledged = 0;
            if (::ioctl(fd, SIOCOUTQ, &unacknowledged) != 0) return false;
            if (unacknowledged == 0) return true;
            pollfd p{fd, 0, 0};
            ::poll(&p, 1, 1);
        }
    }

private:
    void Serve()
    {
        pollfd p{listener_.get(), POLLIN, 0};
        while (!stop_ && ::poll(&p, 1, 50) == 0) {
        }
        if (stop_) return;
        UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        client_ = connection.get();
        std::string pending;
        while (!stop_) {
            pollfd c{connection.get(), POLLIN, 0};
            if (::poll(&c, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::recv(connection.get(), buffer, sizeof buffer, 0);
            if (n <= 0) break;
            pending.append(buffer, static_cast<std::size_t>(n));
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                std::string reply;
                {
                    std::lock_guard lock(mutex_);
                    commands_.push_back(pending.substr(0, end));
                    if (!replies_.empty()) {
                        reply = replies_.front();
                        replies_.pop_front();
                    }
                }
                pending.erase(0, end + 1);
                if (!reply.empty()) {
                    [[maybe_unused]] auto sent = ::send(connection.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
        }
        client_ = -1;
    }

    UniqueFd listener_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> client_{-1};
    std::mutex mutex_;
    std::deque<std::string> replies_;
    std::vector<std::string> commands_;
};

} // namespace zorvek::testkit
