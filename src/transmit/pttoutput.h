#pragma once
// Where the transmitter is keyed: the port's RTS line by default, or another output
// (DTR, an inverted RTS, the radio's CAT interface).

#include <string>

namespace zorvek {

class PttOutput {
public:
    virtual ~PttOutput() = default;
    // Keys (true) or releases (false) the transmitter; throws ECommError when the keying path fails.
    virtual void SetKeyed(bool keyed) = 0;
    // The output's failure has been told to the operator already (a lost connection that
    // is still lost): a failing SetKeyed then needs no second report.
    virtual bool FailureReported() const { return false; }
    // The transmitter may be on the air although no keying was confirmed: a key or a
    // release whose answer never came, a connection lost while keyed. Only an answer ends
    // it, so every release goes out while it holds.
    virtual bool KeyingUnknown() const { return false; }
    // What went wrong with the last failed SetKeyed, in the operator's words, when the
    // output knows more than the error code says (what rigctld answered); else empty.
    virtual std::string FailureText() const { return {}; }
    // The output is the port's own RTS line, keying when high (what RTSPulledUp holds on).
    virtual bool KeysPortRts() const { return false; }
    // The program is ending: release at once, waiting for no peer longer than a moment
    // (what cannot be confirmed is left to whatever guards the output after the program),
    // and key nothing any more.
    virtual void ReleaseForExit() { SetKeyed(false); }
};

} // namespace zorvek
