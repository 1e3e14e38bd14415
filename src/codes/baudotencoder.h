#pragma once
// Text about to be sent, turned into the codes for the serial writer. The encoder keeps the
// transmit shift so a shift code goes out only when the shift changes, or when the text asks
// for one with "<" or ">". The main window owns one for the whole run: nothing resets it.

#include "codes/baudot.h"

#include <string>
#include <string_view>

namespace zorvek {

class BaudotEncoder {
public:
    // Characters outside the Baudot alphabet are dropped and leave the shift unchanged.
    std::string EncodeTransmitText(std::string_view text);

    // The shift the far end is in after the codes encoded so far; LTRS at the start.
    ShiftState TransmitShift() const { return TransmitShift_; }

private:
    ShiftState TransmitShift_ = ShiftState::LTRS;
};

} // namespace zorvek
