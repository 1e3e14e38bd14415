#pragma once
// The "Log QSO" command's decisions, apart from the window: when the contact began, what
// goes into the record, whether the call can be logged, and whether it is a dupe. The window
// hands in what its boxes hold and shows what comes back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "log/qso.h"

namespace zorvek {

class Clock;
class QsoLog;

// What the window holds when the operator logs.
struct QsoInputs {
    std::string HisCall;
    std::string MyCall;
    std::string Code;  // "BAUDOT" or "ASCII"
    std::string RstSent;
    std::string RstReceived;
    std::string ExchangeSent;
    std::string ExchangeReceived;
    std::optional<double> FrequencyMHz;  // only when the radio answered through rigctld
};

class QsoAssembler {
public:
    explicit QsoAssembler(const Clock& clock) : clock_(clock) {}

    // The HisCall box now holds `call`. A new call starts a new contact now; the same call
    // again (a blank edited away) keeps its start.
    void HisCallChanged(std::string_view call);
    // A transmission began. The first one while the call stands in the box is when the
    // contact began: a call filled in while listening to a pile-up is not yet a contact.
    void TransmissionBegan();

    struct Result {
        std::optional<Qso> Contact;  // set when the call can be logged
        std::string Problem;         // else why not, in the operator's words
    };
    // The contact as it stands, off now. Blank RST boxes count as "599".
    Result Assemble(const QsoInputs& in) const;
    // The contact was written: the next one with the same call starts now.
    void Logged();

private:
    const Clock& clock_;
    std::string call_;
    std::chrono::sys_seconds filled_{};
    std::optional<std::chrono::sys_seconds> firstTransmission_;
};

// The header of a new log or an export: this program, its version, made now (UTC).
std::string NewLogHeader(const Clock& clock);

// The word shown beside the HisCall box: "DUPE" when `call` is in the log on the band of
// `mhz` (or, with no frequency, among contacts logged without one), else empty.
std::string DupeWord(const QsoLog& log, std::string_view call, std::optional<double> mhz);

} // namespace zorvek
