#include "transmit/keyingconfig.h"

namespace zorvek {

std::optional<PttSetting> ParsePttSetting(std::string_view text)
{
    if (text.empty() || text == "RTS") return PttSetting{PttKind::Rts, {}};
    if (text == "DTR") return PttSetting{PttKind::Dtr, {}};
    if (text == "RTS-INVERTED") return PttSetting{PttKind::RtsInverted, {}};
    if (auto address = ParseNetAddress(text, kRigctldScheme)) return PttSetting{PttKind::Rigctld, *address};
    return std::nullopt;
}

std::string PttSettingText(const PttSetting& setting)
{
    switch (setting.Kind) {
    case PttKind::Rts: return "RTS";
    case PttKind::Dtr: return "DTR";
    case PttKind::RtsInverted: return "RTS-INVERTED";
    case PttKind::Rigctld: {
        const bool v6 = setting.Rigctld.Host.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + setting.Rigctld.Host + "]" : setting.Rigctld.Host;
        return std::string(kRigctldScheme) + "://" + host + ":" + setting.Rigctld.Port;
    }
    }
    return kDefaultPtt;
}

} // namespace zorvek
