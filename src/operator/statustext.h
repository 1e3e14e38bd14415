#pragma once
// The status bar's texts, rebuilt on every refresh from the transmit and receive state.

#include <array>
#include <string>
#include <string_view>

#include "codes/colors.h"

namespace zorvek {

struct TransmitStatus {
    std::string_view TXMode;  // "CONT", "ASR" or a word as read
    bool TXEnabled = false;
    bool PTTKeyed = false;
    std::string_view CTS;     // "ACTIVE", "IGNORE" or a word as read
    bool CTSSeen = false;
    // The keying output may have keyed without confirming it (a lost answer from rigctld).
    bool KeyingUnknown = false;
};

// Left panel: keying, whether the transmitter is on the air, and the CTS mode (with the
// line's state only while CTS gates transmission). " TX:  CONT OFF  |  CTS: ACTIVE OFF";
// "???" in place of ON or OFF while the keying is unknown, whatever TX enable says.
std::string TransmitStatusText(const TransmitStatus& s);

// Middle panel: the receive shift and the print-shift switch in Baudot; empty otherwise.
std::string ShiftStatusText(std::string_view code, bool receiveLetters, std::string_view printShift);

// The transmit frame: lime while the transmitter may send (with ASR keying: only while it
// is keyed; yellow when enabled but not keyed), red while transmit is disabled.
Rgb TransmitFrameColor(std::string_view txMode, bool txEnabled, bool pttKeyed);

// Right panel: the UTC clock with a small margin before the bar's edge.
std::string ClockStatusText(std::string_view utcTime);

// The widths of the status bar's three panels in a bar `total` wide, given the width each
// panel's text needs: thirds while every text fits its third; else each text has its width
// and the rest is shared out evenly; when even that does not fit (a narrow window), each panel
// has a share in proportion to its text, so none is cut to its first word while another has
// room to spare.
std::array<int, 3> StatusPanelWidths(int total, const std::array<int, 3>& needed);

} // namespace zorvek
