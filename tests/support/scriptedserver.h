#pragma once
// A COM-PORT-OPTION server on 127.0.0.1, on a free port, for one client, that plays what
// the test scripts and records what it got. By default it answers every request with its
// value (queries with 9600 8N1); `SetAnswer` may say otherwise, or nothing. A test can
// make it send any bytes, flood the client with a pattern repeated many times, and stop
// reading, as a hostile or broken server does. Header-only.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/telnetcodec.h"
#include "system/uniquefd.h"
#include "system/wakeevent.h"

namespace zorvek::testkit {

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (const int v : values) s += static_cast<char>(v);
    return s;
}

class ScriptedServer {
public:
    using Answer = std::function<std::optional<std::string>(unsigned char command, const std::string& value)>;

    // port 0: a free one; another: that one (a server coming back where it was).
    explicit ScriptedServer(int port = 0)
    {
        listener_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const int reuse = 1;
        ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_.get(), 4);
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        stop_ = MakeWakeEvent();
        wake_ = MakeWakeEvent();
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedServer()
    {
        SignalWakeEvent(stop_.get());
        thread_.join();
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string Address() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

    // ---- the script: each may be given before the client connects -----------------
    void SetAnswer(Answer answer)
    {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void RefuseComPort() { refuseComPort_ = true; }
    // Sends raw bytes (data must be escaped by the caller), after what is still queued.
    void Send(const std::string& bytes) { Flood(bytes, 1); }
    // Sends `pattern` `times` times over, as fast as the client takes it.
    void Flood(const std::string& pattern, std::size_t times)
    {
        {
            std::lock_guard lock(mutex_);
            out_.push_back({pattern, times});
        }
        SignalWakeEvent(wake_.get());
    }
    // From now on, reads nothing the client sends: its sends can only fill the socket.
    void StopReading()
    {
        reading_ = false;
        SignalWakeEvent(wake_.get());
    }
    void NotifyModemState(unsigned char state)
    {
        using namespace telnet;
        Send(Bytes({kIac, kSb, kComPortOption, kServerOffset + cpNotifyModemState, state, kIac, kSe}));
    }

    // ---- what it got --------------------------------------------------------------
    // The requests received, apart from the rate queries the driver sends as fences.
    std::vector<std::pair<int, std::string>> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void ClearRequests()
    {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }
    bool AwaitData(std::size_t size)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return data_.size() >= size; });
    }
    std::string Data()
    {
        std::lock_guard lock(mutex_);
        return data_;
    }
    // Bytes the client has taken of everything sent.
    std::uint64_t Sent() const { return sent_; }
    // Waits (at most `limit`) until everything queued has been sent.
    bool AwaitAllSent(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return out_.empty() && pending_.empty(); });
    }

private:
    struct Run_ {
        std::string Pattern;
        std::size_t Times;
    };

    void Run()
    {
        pollfd a[2] = {{listener_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
        if (::poll(a, 2, -1) <= 0 || a[1].revents) return;
        client_.Reset(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        telnet::Parser parser;
        for (;;) {
            const bool sending = HasOutput();
            pollfd p[3] = {{client_.get(), static_cast<short>((reading_ ? POLLIN : 0) | (sending ? POLLOUT : 0)), 0},
                           {stop_.get(), POLLIN, 0},
                           {wake_.get(), POLLIN, 0}};
            if (::poll(p, 3, -1) <= 0 || p[1].revents) return;
            if (p[2].revents) {
                std::uint64_t n = 0;
                [[maybe_unused]] auto r = ::read(wake_.get(), &n, sizeof n);
            }
            if (p[0].revents & POLLOUT) SendSome();
            if (reading_ && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                const ssize_t n = ::recv(client_.get(), buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
                if (n > 0) Received(parser, buffer, static_cast<std::size_t>(n));
            }
        }
    }

    bool HasOutput()
    {
        std::lock_guard lock(mutex_);
        return !pending_.empty() || !out_.empty();
    }

    void SendSome()
    {
        std::unique_lock lock(mutex_);
        while (pending_.size() < 65536 && !out_.empty()) {
            pending_ += out_.front().Pattern;
            if (--out_.front().Times == 0) out_.erase(out_.begin());
        }
        const ssize_t n = ::send(client_.get(), pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            sent_ += static_cast<std::uint64_t>(n);
        }
        lock.unlock();
        changed_.notify_all();
    }

    void Received(telnet::Parser& parser, const char* bytes, std::size_t size)
    {
        using namespace telnet;
        std::string data;
        std::vector<Event> events;
        parser.Feed(bytes, size, data, events);
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            data_ += data;
            for (const Event& e : events) {
                if (e.Verb == kWill && e.Option == kComPortOption && refuseComPort_)
                    reply += Bytes({kIac, kDont, kComPortOption});
                if (e.Verb != kSb || e.Option != kComPortOption || e.Payload.empty()) continue;
                const auto command = static_cast<unsigned char>(e.Payload[0]);
                const std::string value = e.Payload.substr(1);
                const bool fence = command == cpSetBaudRate && value == Bytes({0, 0, 0, 0});
                if (!fence) requests_.emplace_back(command, value);
                std::optional<std::string> answer = value;
                if (fence)
                    answer = Bytes({0, 0, 0x25, 0x80});
                else if (answer_)
                    answer = answer_(command, value);
                if (value == Bytes({0}) && command != cpSetControl)
                    answer = Bytes({command == cpSetDataSize ? 8 : 1});
                if (answer) reply += ComPortRequest(static_cast<unsigned char>(command + kServerOffset), *answer);
            }
            // Answers go ahead of any flood still queued, as a server answers between reads.
            if (!reply.empty()) out_.insert(out_.begin(), {reply, 1});
        }
        changed_.notify_all();
    }

    UniqueFd listener_;
    UniqueFd client_;
    UniqueFd stop_;
    UniqueFd wake_;
    int port_ = 0;
    std::atomic<bool> refuseComPort_{false};
    std::atomic<bool> reading_{true};
    std::atomic<std::uint64_t> sent_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    Answer answer_;
    std::vector<std::pair<int, std::string>> requests_;
    std::string data_;
    std::vector<Run_> out_;
    std::string pending_;  // taken from out_, not yet sent
    std::thread thread_;   // last: starts once everything above exists
};

} // namespace zorvek::testkit
