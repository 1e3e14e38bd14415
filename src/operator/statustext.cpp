#include "operator/statustext.h"

namespace zorvek {

std::string TransmitStatusText(const TransmitStatus& s)
{
    std::string text = " TX: ";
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
    return lime;
}

std::string ClockStatusText(std::string_view utcTime) { return std::string(utcTime) + "  "; }

} // namespace zorvek
