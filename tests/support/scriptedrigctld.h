#pragma once
// A stand-in for rigctld on a local TCP port that answers each command line with the next
// reply of a script (an empty reply: none; silent once it runs out), can send a line nobody asked for or close
// the connection, and counts the connections: what a real rigctld does only when
// something is wrong with it.

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <atomic>
#include <deque>
#include <memory>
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
            ::listen(listener_.get(), 4) != 0)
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

    // Ends the open connection from this side, as a rigctld that goes away.
    void CloseClient()
    {
        const int fd = client_.load();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
    // Connections accepted so far.
    int Connections() const { return connections_; }

private:
    // Each connection is served on a thread of its own, as rigctld does: the program's guard
    // holds a connection of its own beside the program's.
    void Serve()
    {
        std::vector<std::thread> talks;
        std::vector<std::unique_ptr<UniqueFd>> open;
        while (!stop_) {
            pollfd p{listener_.get(), POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            auto connection = std::make_unique<UniqueFd>(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!connection->Valid()) continue;
            ++connections_;
            client_ = connection->get();
            talks.emplace_back([this, fd = connection->get()] { Talk(fd); });
            open.push_back(std::move(connection));
        }
        for (auto& t : talks) t.join();
    }
    void Talk(int fd)
    {
        std::string pending;
        while (!stop_) {
            pollfd c{fd, POLLIN, 0};
            if (::poll(&c, 1, 20) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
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
                    [[maybe_unused]] auto sent = ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    UniqueFd listener_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> client_{-1};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::deque<std::string> replies_;
    std::vector<std::string> commands_;
};

} // namespace zorvek::testkit
