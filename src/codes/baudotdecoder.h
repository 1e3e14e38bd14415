#pragma once
// Received bytes turned into text. In Baudot each code is read in the shift set by the last
// shift code received, so the decoder keeps that shift from one chunk to the next. The main
// window owns one for the whole run; keyboard commands may force the shift.

#include "codes/baudot.h"

#include <string>
#include <string_view>

namespace zorvek {

// The two switches of the receive side, taken from the settings words.
struct DecodeOptions {
    bool UnshiftOnSpace = false;  // a space puts the receiver back in letters
    bool ShowShifts = true;       // received shift codes appear as "<" and ">"

    // Only exactly "ON" switches USOS on; only exactly "OFF" hides the shift characters.
    static DecodeOptions FromSettings(std::string_view USOS, std::string_view PrintShift);
};

class BaudotDecoder {
public:
    // Any byte is accepted: codes without a meaning (0, 8, anything above 31) give nothing
    // and leave the shift unchanged.
    std::string DecodeReceivedText(std::string_view chunk, const DecodeOptions& options);

    // LTRS at the start.
    ShiftState ReceiveShift() const { return ReceiveShift_; }
    void SetReceiveShift(ShiftState shift) { ReceiveShift_ = shift; }

private:
    ShiftState ReceiveShift_ = ShiftState::LTRS;
};

// The ASCII receive path: the chunk with every carriage return removed, all else unchanged.
std::string AsciiReceiveText(std::string_view chunk);

} // namespace zorvek
