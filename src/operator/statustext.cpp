/*
 * Builds the status bar's texts, the transmit frame's colour and the panel widths from values
 * passed in, keeping nothing between calls. The texts do not depend on the widths;
 * StatusPanelWidths needs only the room each text takes.
 */
#include "operator/statustext.h"

#include <algorithm>

namespace zorvek {

std::string TransmitStatusText(const TransmitStatus& s)
{
    std::string text = " TX: ";
    // Both words are padded to six characters, and the keying state below to three, so what
    // follows does not shift when they change.
    text += s.TXMode == "ASR" ? " ASR  " : " CONT ";
    text += s.KeyingUnknown ? "???" : s.TXEnabled && s.PTTKeyed ? "ON " : "OFF";
    text += "  |  CTS: ";
    text += s.CTS;
    if (s.CTS == "ACTIVE") text += s.CTSSeen ? " ON" : " OFF";
    return text;
}

std::string ShiftStatusText(std::string_view code, bool receiveLetters, std::string_view printShift)
{
    if (code != "BAUDOT") return {};
    std::string text = " RX Shift: ";
    text += receiveLetters ? "LTRS" : "FIGS";
    text += "      Print Shift: ";
    text += printShift;
    return text;
}

Rgb TransmitFrameColor(std::string_view txMode, bool txEnabled, bool pttKeyed)
{
    constexpr Rgb lime{0, 255, 0}, yellow{255, 255, 0}, red{255, 0, 0};
    if (!txEnabled) return red;
    if (txMode == "ASR" && !pttKeyed) return yellow;
    // Outside ASR the keying is not consulted: enabled is enough for lime.
    return lime;
}

std::string ClockStatusText(std::string_view utcTime) { return std::string(utcTime) + "  "; }

std::array<int, 3> StatusPanelWidths(int total, const std::array<int, 3>& needed)
{
    total = std::max(total, 0);
    const int third = total / 3;
    std::array<int, 3> widths{third, third, total - 2 * third};
    bool fits = true;
    for (std::size_t i = 0; i < 3; ++i) fits = fits && needed[i] <= widths[i];
    if (fits) return widths;
    long sum = 0;
    for (const int n : needed) sum += std::max(n, 0);
    if (sum <= 0) return widths;
    if (sum <= total) {
        // For needs of 20, 50 and 10 in a bar of 100, the spare is 6 each, giving 26, 56 and
        // finally 18.
        const int spare = static_cast<int>((total - sum) / 3);
        for (std::size_t i = 0; i < 3; ++i) widths[i] = std::max(needed[i], 0) + spare;
    } else {
        // In a bar of 60 the same needs give 15, 37 and, after the last step, 8. The cast comes
        // before the product, so the multiplication is done in long.
        for (std::size_t i = 0; i < 3; ++i) widths[i] = static_cast<int>(static_cast<long>(total) * std::max(needed[i], 0) / sum);
    }
    widths[2] = total - widths[0] - widths[1];  // the right panel takes what division leaves
    return widths;
}

} // namespace zorvek
