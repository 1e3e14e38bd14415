#pragma once
// Keying on a modem line of the port: RTS, DTR, or RTS with the levels swapped for
// interfaces that key on a low line. The lines are switched through the port's setters,
// so a refusal raises their codes (20 for RTS, 21 for DTR) and leaves the line as it was.

#include "link/commport.h"
#include "transmit/pttoutput.h"

namespace zorvek {

enum class PttLine { Rts, Dtr, RtsInverted };

class LinePtt final : public PttOutput {
public:
    LinePtt(TCommPort& port, PttLine line) : port_(port), line_(line) {}

    void SetKeyed(bool keyed) override;
    PttLine Line() const { return line_; }
    // The level the line rests at while the transmitter is released.
    bool ReleasedLevel() const { return line_ == PttLine::RtsInverted; }
    bool KeysPortRts() const override { return line_ == PttLine::Rts; }

private:
    TCommPort& port_;
    PttLine line_;
};

} // namespace zorvek
