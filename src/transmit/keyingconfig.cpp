/*
 * Translates between the text of the PTT setting and a PttSetting, in both directions. Parsing
 * tries the fixed words first, then a serial device line, then a rigctld address, and yields
 * nothing when none fits. Writing back gives "RTS" for a setting that was parsed from empty text.
 */
#include "transmit/keyingconfig.h"

namespace zorvek {

namespace {

// "RTS:" or "DTR:" and a device's path, taken as written: absolute, no blanks or controls.
std::optional<PttSetting> ParseDeviceLine(std::string_view text)
{
    PttKind kind = PttKind::DeviceRts;
    if (text.starts_with("RTS:"))
        kind = PttKind::DeviceRts;
    else if (text.starts_with("DTR:"))
        kind = PttKind::DeviceDtr;
    else
        return std::nullopt;
    const std::string_view path = text.substr(4);
    // A bare "/" is too short, and a path ending in a slash, such as "/dev/", names a directory.
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return std::nullopt;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and a UTF-8
    // path would be refused.
    for (const char c : path)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return std::nullopt;
    PttSetting setting{kind, {}, std::string(path)};
    return setting;
}

} // namespace

std::optional<PttSetting> ParsePttSetting(std::string_view text)
{
    if (text.empty() || text == "RTS") return PttSetting{PttKind::Rts, {}, {}};
    if (text == "DTR") return PttSetting{PttKind::Dtr, {}, {}};
    if (text == "RTS-INVERTED") return PttSetting{PttKind::RtsInverted, {}, {}};
    if (text == kNoPtt) return PttSetting{PttKind::None, {}, {}};
    if (auto device = ParseDeviceLine(text)) return device;
    if (auto address = ParseNetAddress(text, kRigctldScheme)) return PttSetting{PttKind::Rigctld, *address, {}};
    return std::nullopt;
}

std::string PttSettingText(const PttSetting& setting)
{
    switch (setting.Kind) {
    case PttKind::Rts: return "RTS";
    case PttKind::Dtr: return "DTR";
    case PttKind::RtsInverted: return "RTS-INVERTED";
    case PttKind::None: return kNoPtt;
    case PttKind::DeviceRts: return "RTS:" + setting.Device;
    case PttKind::DeviceDtr: return "DTR:" + setting.Device;
    case PttKind::Rigctld: {
        const bool v6 = setting.Rigctld.Host.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + setting.Rigctld.Host + "]" : setting.Rigctld.Host;
        return std::string(kRigctldScheme) + "://" + host + ":" + setting.Rigctld.Port;
    }
    }
    return kDefaultPtt;
}

} // namespace zorvek
