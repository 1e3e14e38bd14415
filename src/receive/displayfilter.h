#pragma once
// What of the traffic the receive pane shows. Continuous capture gets the text unfiltered.

#include <string>
#include <string_view>

namespace zorvek {

// Received text as shown: printable ASCII (32..126) and line feed; carriage return, bell,
// tab, the other control characters, 127 and 128..255 are left out.
std::string ReceiveDisplayText(std::string_view received);

// Sent text as it may be echoed. In "BAUDOT" only what the code can carry: "<" and ">"
// only when printShift is exactly "ON", any other character only when the encoder has
// codes for it (so a lower-case letter is not echoed). Any other code passes it unchanged.
std::string EchoText(std::string_view sent, std::string_view code, std::string_view printShift);

// Echoed text as the pane shows it: carriage return, line feed and the pair (also when its
// two halves are echoed one at a time) give one line break each, as in files. afterCR
// carries the state from one echo to the next.
std::string EchoDisplayText(std::string_view echo, bool& afterCR);

} // namespace zorvek
