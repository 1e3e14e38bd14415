#pragma once
// Keying through the radio's CAT interface, with Hamlib's rigctld as the go-between: "T 1"
// keys, "T 0" releases, and each must be answered "RPRT 0".
//
// All talk with rigctld happens on a thread of its own: a slow or silent rigctld never
// blocks the caller, who waits for the answer through the injected wait (the terminal
// serves its events meanwhile), so the keying counts as done only once rigctld confirmed
// it. The connection is made on the first keying and watched while idle: when rigctld
// goes away the owner is told once. After a loss or a failed connection, new attempts
// back off (1 s, doubling to 30 s); a keying asked for meanwhile fails at once, and a
// failure is told once until a keying succeeds again. A release reconnects only to send
// "T 0" to a radio that may have been left keyed, and never raises for the loss.
//
// A "T 1" whose answer never came (no answer in time, garbage, a connection lost while
// keyed) leaves the keying unknown: the radio may be transmitting. Until a "T 0" is
// confirmed, every release goes out, and rigctld's thread keeps reconnecting (with the
// back-off) to send "T 0" first thing to a rigctld that comes back. A refusal ("RPRT -11")
// is an answer: the radio did not key.
//
// The guard (rigctldguard.h) is watched too: a guard that died alone is reaped and a new
// one started before the radio may be keyed again; when none can be started, keying
// through rigctld is refused (told once).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/types.h>

#include "link/netaddress.h"
#include "system/uniquefd.h"
#include "transmit/pttoutput.h"
#include "transmit/rigctldguard.h"

namespace zorvek {

// The connection to rigctld was lost; called once per loss, on rigctld's thread or
// inside SetKeyed. The owner posts it to its main thread and shows the keying released.
using PttLostNotify = std::function<void()>;

struct RigctldPttOptions {
    // One connection attempt, and one command's answer.
    std::chrono::milliseconds Timeout = std::chrono::seconds(2);
    // How long the release at the program's end waits for rigctld's answer; beyond it the
    // guard releases the radio.
    std::chrono::milliseconds ExitWait = std::chrono::milliseconds(400);
    // Started as the guard (see rigctldguard.h) before the first keying when not empty:
    // the program itself, kSelfProgram, in the terminal.
    std::string GuardProgram;
    // Returns once done() holds; called on the caller's thread while rigctld's thread
    // works. The terminal serves its events in it. Empty: a plain blocking wait.
    std::function<void(const std::function<bool()>& done)> Wait;
    // Called on rigctld's thread when it has released a radio whose keying was unknown by
    // itself (rigctld came back): the owner shows the keying known again.
    std::function<void()> Released;
    // The clock of the back-off between connection attempts; empty: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> Now;
};

class RigctldPtt final : public PttOutput {
public:
    static constexpr std::chrono::milliseconds kFirstBackOff{1000};
    static constexpr std::chrono::milliseconds kLongestBackOff{30000};

    RigctldPtt(HostPort address, PttLostNotify lost, RigctldPttOptions options);
    RigctldPtt(HostPort address, PttLostNotify lost, std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Releases a radio that may be keyed over a connection that is still up, then ends
    // rigctld's thread; a release that cannot be made is left to the guard.
    ~RigctldPtt() override;
    RigctldPtt(const RigctldPtt&) = delete;
    RigctldPtt& operator=(const RigctldPtt&) = delete;

    // Raises ECommError (20) when keying fails (no connection, a refusal, no answer, a
    // reconnection still backing off, no guard), or when rigctld refuses a release; the
    // SystemError is the errno or rigctld's code, FailureText says it in words.
    void SetKeyed(bool keyed) override;
    // A failure was told and no keying has succeeded since.
    bool FailureReported() const override;
    // "T 1" went out and neither its "RPRT 0" nor a later "T 0"'s came back.
    bool KeyingUnknown() const override;
    std::string FailureText() const override;
    // Cuts short whatever waits for rigctld, sends "T 0" and waits for its answer at most
    // ExitWait (then the guard releases); keys nothing afterwards.
    void ReleaseForExit() override;

    // The keying state as last confirmed by rigctld, false once the connection is lost.
    bool IsKeyed() const;
    bool IsConnected() const;
    // The guard's process while one runs, else 0.
    pid_t GuardPid() const;

private:
    struct Request {
        bool Keyed = false;
        bool ForExit = false;  // the program's last release: short waits
        bool Done = false;
        int Error = 0;         // an errno value, or 0
        int Refusal = 0;       // rigctld's (negative) code, or 0
    };

    void Run();
    void Serve(Request& request);
    void ServeKey(Request& request);
    void ServeRelease(Request& request);
    // On rigctld's thread: connects, and to a rigctld that comes back after the radio was
    // left unknown, sends "T 0" first. False while backing off or when it fails.
    bool ConnectNow(std::chrono::milliseconds timeout);
    bool ReleaseUnknownRadio(std::chrono::milliseconds timeout);
    void Lost();        // on rigctld's thread, mutex_ not held
    // A guard that died alone is reaped; a radio that may be keyed gets a new one at once.
    void CheckGuard();
    bool EnsureGuard();
    void SetFailure(std::string text);
    std::chrono::steady_clock::time_point Now() const;
    std::string Where() const;

    const HostPort address_;
    const PttLostNotify lost_;
    const RigctldPttOptions options_;

    // Owned by rigctld's thread.
    UniqueFd fd_;
    std::unique_ptr<RigctldGuard> guard_;
    std::chrono::steady_clock::time_point nextAttempt_{};
    std::chrono::milliseconds backOff_{kFirstBackOff};
    int lastRefusal_ = 0;  // rigctld's code for the last "T 1" it refused
    std::chrono::steady_clock::time_point refusedUntil_{};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Request>> requests_;
    bool stop_ = false;
    bool connected_ = false;
    bool keyed_ = false;
    bool mayBeKeyed_ = false;     // "T 1" went out and no "T 0" was confirmed since
    bool failureTold_ = false;
    bool leaving_ = false;        // ReleaseForExit ran: nothing keys any more
    pid_t guardPid_ = 0;
    std::string failureText_;
    UniqueFd wake_;               // rigctld's thread polls it beside the connection
    UniqueFd cancel_;             // cuts short a command in flight (the program's end)
    std::thread thread_;          // goes last: started when everything else is ready
};

} // namespace zorvek
