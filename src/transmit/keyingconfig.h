#pragma once
// The keying output as section "Keying", key "PTT" of the INI file names it: "RTS" (the
// default, and what a file without the section means), "DTR", "RTS-INVERTED",
// "rigctld://host:port" for the radio's CAT interface through Hamlib's rigctld,
// "RTS:/dev/ttyUSB1" or "DTR:/dev/ttyUSB1" for a line of a serial device of its own (the
// radio's USB serial port), or "NONE": nothing is keyed, the audio keys the radio (VOX).

#include <optional>
#include <string>
#include <string_view>

#include "link/netaddress.h"

namespace zorvek {

inline constexpr const char* kKeyingSection = "Keying";
inline constexpr const char* kPttKey = "PTT";
inline constexpr const char* kDefaultPtt = "RTS";
inline constexpr const char* kRigctldScheme = "rigctld";

inline constexpr const char* kNoPtt = "NONE";

enum class PttKind { Rts, Dtr, RtsInverted, Rigctld, None, DeviceRts, DeviceDtr };

struct PttSetting {
    PttKind Kind = PttKind::Rts;
    HostPort Rigctld;  // with Kind Rigctld only
    std::string Device;  // with DeviceRts and DeviceDtr only: the device's path

    bool operator==(const PttSetting&) const = default;
};

// The setting a value stands for; empty text is the default. The words are compared
// exactly, as every setting word is; any other text gives nothing, and the caller keys
// with RTS as a file without the key does.
std::optional<PttSetting> ParsePttSetting(std::string_view text);

// The value written back for a setting.
std::string PttSettingText(const PttSetting& setting);

} // namespace zorvek
