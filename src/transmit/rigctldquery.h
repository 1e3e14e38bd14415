#pragma once
// Asks rigctld what frequency the radio is on ("f"), on a connection of its own: the
// keying's connection stays with the keying, and a question never waits behind a "T 1".
// Blocking, bounded by its time limit: call it from a thread, never the window's.

#include <chrono>
#include <optional>
#include <string_view>

#include "link/netaddress.h"

namespace zorvek {

// The frequency in Hz from rigctld's answer to "f": the first line, a whole or decimal
// number of Hz ("14085000", "14085000.000000"). Nothing for an error reply ("RPRT -11")
// or any other text.
std::optional<double> ParseRigctldFrequency(std::string_view line);

// Connects to rigctld at `address`, asks "f" and gives the frequency in MHz, all within
// `timeout`; nothing when rigctld cannot be reached, does not answer in time or refuses.
std::optional<double> QueryRigctldFrequencyMHz(const HostPort& address, std::chrono::milliseconds timeout);

} // namespace zorvek
