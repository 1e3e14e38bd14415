#pragma once
// Section "Log": where the contacts are written and the station logger that hears of each.
// Plain values as the file holds them; the log's own folder (src/log) uses them.

#include <cstdint>
#include <string>

namespace zorvek {

inline constexpr const char* kSectionLog = "Log";

struct LogSettings {
    // The ADIF file; empty: the settings file's name with ".adi" in its folder. A relative
    // name is taken from the settings file's folder too, so the log does not move with the
    // folder the program was started from.
    std::string File;
    // Each logged contact also goes as one ADIF record in a UDP datagram to Host:Port, the
    // way station loggers take contacts from other programs. Off unless the operator asks.
    bool Udp = false;
    std::string UdpHost = "127.0.0.1";
    // 2237 is taken by other programs' own binary messages on many stations; the logger's
    // ADIF listener is set to this one (or this to the logger's).
    std::int32_t UdpPort = 2333;

    bool operator==(const LogSettings&) const = default;
};

} // namespace zorvek
