#pragma once
// Where the transmitter is keyed: the port's RTS line by default, or another output
// (DTR, an inverted RTS, the radio's CAT interface).

namespace zorvek {

class PttOutput {
public:
    virtual ~PttOutput() = default;
    // Keys (true) or releases (false) the transmitter; throws ECommError when the keying path fails.
    virtual void SetKeyed(bool keyed) = 0;
};

} // namespace zorvek
