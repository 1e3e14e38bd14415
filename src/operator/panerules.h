#pragma once
// Rules of the transmit pane that need no widget: what a copy puts on the clipboard and
// how far the bar between the panes may be dragged.

#include <string>
#include <string_view>

namespace zorvek {

// Height of the bar between the panes that carries the callsign row, in pixels.
inline constexpr int kCallsignBarHeight = 32;

// A copied selection as lines, each followed by CR LF (the last one too). Lines end at
// CR LF, a lone CR or a lone LF; a final break does not start another line, so "ABC"
// and "ABC\n" both give "ABC\r\n", and an empty selection gives nothing.
std::string ClipboardText(std::string_view selection);

// Whether the transmit pane may take `newSize` pixels of a pane area `areaHeight` high:
// not below 15 % of the area, and with the bar not beyond 85 % of it.
bool TransmitSizeAllowed(int areaHeight, int newSize, int barHeight = kCallsignBarHeight);

} // namespace zorvek
