#pragma once
// Where the transmitter is keyed: the port's RTS line by default, or another output
// (DTR, an inverted RTS, the radio's CAT interface).

namespace zorvek {

class PttOutput {
public:
    virtual ~PttOutput() = default;
    // Keys (true) or releases (false) the transmitter; throws ECommError when the keying path fails.
    virtual void SetKeyed(bool keyed) = 0;
    // The output's failure has been told to the operator already (a lost connection that
    // is still lost): a failing SetKeyed then needs no second report.
    virtual bool FailureReported() const { return false; }
};

} // namespace zorvek
