#pragma once
// A serial port on another machine, served by a network serial server over Telnet with
// COM-PORT-OPTION: the port is named "rfc2217://host:port".
//
// Line settings travel as requests the server answers; a request answered with another
// value, or not answered, counts as refused, as a local port's read-back does. Two
// exceptions keep a server on a line without those features usable, as a local
// pseudo-terminal is: a server that has never answered an RTS or DTR request has no modem
// lines, and its requests are accepted and remembered; and 1.5 stop bits with 5 data bits,
// when the server does not take them as such, are asked for as 2, which a UART with 5
// data bits runs as 1.5. A write is finished when its bytes have left the socket and the
// time they take on the remote line at the configured rate has passed, so keying is not
// released under the last character. A dropped connection is a hung-up device.
//
// A peer cannot hold this process: every send gives up on Close and after a time limit,
// received bytes wait in a bounded buffer (when it is full the socket is left unread and
// TCP holds the server back), only the answers a request waits for are kept, and a
// sub-negotiation that never ends loses the connection. A connection given up counts as
// dropped: the owner hears of it once.
//
// Nor can it hold the caller's thread (the window's): requests go out on the connection's
// own sending thread, the connection is made on a thread of its own, and every wait for the
// server goes through the owner's NetworkWait, which keeps the window's events running and
// may end early (the program is leaving). RTS and DTR are not waited for at all, since the
// keying must never wait on a network: they go out in order ahead of the next data, and a
// server that answers one otherwise, or not within its time after it has answered such
// requests before, loses the connection (the owner hears of the drop, which releases the
// keying; the server drops the lines of a port whose client has gone).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/netaddress.h"
#include "link/receivedbytes.h"
#include "link/serialdriver.h"
#include "link/telnetcodec.h"
#include "system/uniquefd.h"

namespace zorvek {

inline constexpr const char* kRfc2217Scheme = "rfc2217";

// True for a port name of the form "rfc2217://host:port".
bool IsRfc2217Name(const std::string& name);

// One sender at a time on the wire, waited for no longer than a deadline. Built on a plain
// mutex and condition: ThreadSanitizer does not follow the C library's timed mutex locks and
// would take their unlocks for a fault.
class SendTurn {
public:
    // Takes the turn, unless another sender keeps it past `deadline`.
    class Held {
    public:
        Held(SendTurn& turn, std::chrono::steady_clock::time_point deadline) : turn_(turn)
        {
            std::unique_lock lock(turn_.mutex_);
            taken_ = turn_.free_.wait_until(lock, deadline, [this] { return !turn_.busy_; });
            if (taken_) turn_.busy_ = true;
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held() { Release(); }
        bool Taken() const { return taken_; }
        void Release()
        {
            if (!taken_) return;
            taken_ = false;
            {
                std::lock_guard lock(turn_.mutex_);
                turn_.busy_ = false;
            }
            turn_.free_.notify_one();
        }

    private:
        SendTurn& turn_;
        bool taken_ = false;
    };

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool busy_ = false;
};

// Waits on the caller's thread until `ready` holds or `limit` has passed, and answers
// ready(); may give up sooner (the program is ending). `ready` is cheap and thread-safe.
using NetworkWait = std::function<bool(const std::function<bool()>& ready, std::chrono::milliseconds limit)>;

class Rfc2217Driver final : public SerialDriver {
public:
    // replyTimeout: how long the connection and each answer of the server may take.
    explicit Rfc2217Driver(std::chrono::milliseconds replyTimeout = std::chrono::seconds(3));
    ~Rfc2217Driver() override;
    Rfc2217Driver(const Rfc2217Driver&) = delete;
    Rfc2217Driver& operator=(const Rfc2217Driver&) = delete;

    // Called once, on the driver's own receiving thread, when an open connection drops
    // (the server ended, the network failed); the owner posts it to its main thread, for
    // example to show the transmitter unkeyed. Not called for Close.
    void SetHangUpNotify(std::function<void()> notify);
    // How the caller's thread waits for the server (opening, line settings, purge); null:
    // a plain wait. A wait asked for while another is under way on the same port answers
    // EBUSY instead of mixing the two transactions' answers.
    void SetNetworkWait(NetworkWait wait) { networkWait_ = std::move(wait); }
    // How long Close lets a release (RTS or DTR) still queued go out before it ends the
    // connection.
    static constexpr std::chrono::milliseconds kCloseFlush{250};

    int Open(const std::string& name) override;
    void Close() override;
    int GetSettings(LineSettings& settings) override;
    int SetSettings(const LineSettings& settings) override;
    int GetModemStatus(unsigned& status) override;
    int Purge() override;
    WaitResult WaitForInput(int timeoutMs) override;
    int InputCount(std::size_t& count) override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    void CancelInputWait() override;
    int Write(const char* data, std::size_t size) override;
    void CancelWrite() override;

    // Received bytes and server answers held in memory: bounded whatever the server sends.
    std::size_t BufferedBytes();

    // Most received bytes held before the socket is left unread.
    static constexpr std::size_t kInputLimit = 1 << 20;

private:
    struct Request {
        unsigned char Command = 0;
        std::string Value;
        std::optional<std::string> Answer;  // filled by Transact
    };
    struct Reply {
        unsigned char Command;  // as the server sent it, 100 higher than the request's
        std::string Value;
    };

    struct ModemRequest {
        unsigned char Value;
        std::chrono::steady_clock::time_point Due;  // answered by then, or refused
    };

    void ReceiveLoop();
    // The connection's sending thread: requests in order, and the modem lines' answers
    // checked against their time.
    void SendLoop();
    // Queues bytes for the sending thread; false when the connection is gone.
    bool QueueSend(std::string bytes, int modemValue = -1);
    // Waits through networkWait_ (or in short slices on the condition) for ready(), which
    // takes what locks it needs.
    bool AwaitServer(const std::function<bool()>& ready, std::chrono::milliseconds limit);
    void Answer(const telnet::Event& event, std::string& out);
    // Gives up on Close, on CancelWrite when cancellable, and at `deadline`; a send given up
    // for time loses the connection (the server has stopped reading). Returns 0 or errno.
    int SendAll(const std::string& bytes, bool cancellable, std::chrono::steady_clock::time_point deadline);
    int SendAll(const std::string& bytes, bool cancellable)
    {
        return SendAll(bytes, cancellable, std::chrono::steady_clock::now() + replyTimeout_);
    }
    // Ends the connection from this side: the receiving thread then sees it dropped.
    void Lose();
    // Sends the requests followed by a fence the server always answers, and waits for the
    // fence: answers not in by then will never come. Returns 0 or errno.
    int Transact(std::vector<Request>& requests);
    std::vector<Request> RequestsFor(const LineSettings& wanted, const LineSettings& from, bool all) const;
    int Refusal(const LineSettings& wanted, std::vector<Request>& requests);
    int WaitUntilSent(std::chrono::steady_clock::time_point lineFree);
    void Shutdown();

    const std::chrono::milliseconds replyTimeout_;
    UniqueFd fd_;
    UniqueFd stopEvent_;    // wakes the receiving thread to end
    UniqueFd writeCancel_;  // wakes the writer
    std::string key_;       // host and port, while this opening holds them
    std::thread receiver_;
    std::thread sender_;
    NetworkWait networkWait_;
    bool transacting_ = false;  // caller's thread only

    SendTurn sendTurn_;  // one command at a time on the wire

    std::mutex mutex_;      // everything below
    std::condition_variable changed_;
    telnet::Parser parser_;
    ReceivedBytes input_;
    bool hungUp_ = false;
    bool stopping_ = false;
    bool opened_ = false;   // Open has succeeded and Close has not begun
    bool inputCancelled_ = false;
    bool comPortRefused_ = false;
    bool usOn_[256] = {};
    bool himOn_[256] = {};
    std::function<void()> hangUpNotify_;
    int modemState_ = -1;   // last notified, -1 before the first notification
    std::vector<Reply> replies_;
    std::size_t awaited_ = 0;  // answers the request under way may bring; 0: none is kept
    struct Outgoing {
        std::string Bytes;
        int ModemValue = -1;  // the RTS or DTR value it asks for, else -1
    };
    std::vector<Outgoing> outgoing_;  // for the sending thread, in order
    bool modemRefused_ = false;       // an RTS or DTR answer differed: the receiver loses the port
    bool sending_ = false;               // the sending thread has bytes in hand
    std::vector<ModemRequest> modemAsked_;  // RTS and DTR requests not answered yet
    bool modemLinesAnswered_ = false;

    // Main thread only.
    LineSettings accepted_;
    bool firstSettings_ = true;

    std::atomic<bool> writeCancelled_{false};
    std::atomic<bool> lost_{false};  // given up from this side (Lose)
    std::atomic<std::int64_t> characterNs_{0};
    std::chrono::steady_clock::time_point lineFree_{};  // writer thread only
};

} // namespace zorvek
