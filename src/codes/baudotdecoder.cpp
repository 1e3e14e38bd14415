/*
 * Turns received bytes into text to show: the Baudot path carries its shift from one chunk into
 * the next, the ASCII path keeps no state.
 */
#include "codes/baudotdecoder.h"

#include <algorithm>

namespace zorvek {

DecodeOptions DecodeOptions::FromSettings(std::string_view USOS, std::string_view PrintShift)
{
    return {USOS == "ON", PrintShift != "OFF"};
}

std::string BaudotDecoder::DecodeReceivedText(std::string_view chunk, const DecodeOptions& options)
{
    std::string out;
    out.reserve(chunk.size());
    for (const char byte : chunk) {
        const auto code = static_cast<std::uint8_t>(byte);
        // The shift changes before the look-up, so with the option on, figures after a space need
        // a new shift code.
        if (code == 4 && options.UnshiftOnSpace) ReceiveShift_ = ShiftState::LTRS;
        const char c = BaudotDecodeChar(code, ReceiveShift_);
        if (c == '>' || c == '<') {
            ReceiveShift_ = c == '>' ? ShiftState::FIGS : ShiftState::LTRS;
            // The new shift has already been stored, so hiding its character loses nothing.
            if (!options.ShowShifts) continue;
        }
        if (c != '\0') out += c;
    }
    return out;
}

std::string AsciiReceiveText(std::string_view chunk)
{
    std::string out;
    out.reserve(chunk.size());
    std::copy_if(chunk.begin(), chunk.end(), std::back_inserter(out), [](char c) { return c != '\r'; });
    return out;
}

} // namespace zorvek
