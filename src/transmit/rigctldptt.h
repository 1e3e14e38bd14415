#pragma once
// Keying through the radio's CAT interface, with Hamlib's rigctld as the go-between: "T 1"
// keys, "T 0" releases, and each must be answered "RPRT 0".
//
// The connection is made on the first keying (or by Connect) and watched while idle: when
// rigctld goes away the keying state is released and the owner is told once. After that,
// keying tries to connect again and raises when it cannot; a release reconnects only to
// send "T 0" to a radio that may have been left keyed, and never raises for the loss.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "link/netaddress.h"
#include "transmit/pttoutput.h"
#include "transmit/rigctldguard.h"
#include "system/uniquefd.h"

namespace zorvek {

// The connection to rigctld was lost; called once per loss, on the watching thread or
// inside SetKeyed. The owner posts it to its main thread and shows the keying released.
using PttLostNotify = std::function<void()>;

class RigctldPtt final : public PttOutput {
public:
    // `guardProgram`, when given, is started as the guard (see rigctldguard.h) before the
    // first keying: the program itself, kSelfProgram, in the terminal.
    RigctldPtt(HostPort address, PttLostNotify lost, std::chrono::milliseconds timeout = std::chrono::seconds(2),
               std::string guardProgram = {});
    // Releases a keyed radio, best effort, and disconnects.
    ~RigctldPtt() override;
    RigctldPtt(const RigctldPtt&) = delete;
    RigctldPtt& operator=(const RigctldPtt&) = delete;

    // Connects now, when not connected; raises ECommError (20) when rigctld cannot be reached.
    void Connect();
    // Raises ECommError (20) when keying fails (no connection, a refusal, no answer), or
    // when rigctld refuses a release; the SystemError is the errno or rigctld's code.
    void SetKeyed(bool keyed) override;
    // Until a new connection is made, once the loss has been told.
    bool FailureReported() const override { return lossReported_; }
    // The keying state as last confirmed by rigctld, false once the connection is lost.
    bool IsKeyed() const { return keyed_; }
    bool IsConnected() const;

private:
    int Command(const char* command);  // 0, kRigctldLost, or rigctld's (negative) code
    void Watch(int fd, int stopFd);
    void Disconnect();
    void ReportLoss();
    int ConnectLocked();

    const HostPort address_;
    const PttLostNotify lost_;
    const std::chrono::milliseconds timeout_;
    const std::string guardProgram_;
    std::unique_ptr<RigctldGuard> guard_;  // goes last: told to end once the radio is released

    mutable std::mutex mutex_;  // the connection fields, against the watcher
    UniqueFd fd_;
    UniqueFd stopFd_;
    std::thread watcher_;
    std::atomic<bool> connectionLost_{false};
    std::atomic<bool> lossReported_{false};
    std::atomic<bool> keyed_{false};
    bool mayBeKeyed_ = false;  // "T 1" went out and no "T 0" was confirmed since
};

} // namespace zorvek
