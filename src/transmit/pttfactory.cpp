#include "transmit/pttfactory.h"

#include "transmit/lineptt.h"

namespace zorvek {

std::unique_ptr<PttOutput> MakePttOutput(const PttSetting& setting, TCommPort& port, PttLostNotify lost,
                                         RigctldPttOptions options)
{
    switch (setting.Kind) {
    case PttKind::Dtr: return std::make_unique<LinePtt>(port, PttLine::Dtr);
    case PttKind::RtsInverted: return std::make_unique<LinePtt>(port, PttLine::RtsInverted);
    case PttKind::Rigctld:
        options.GuardProgram = kSelfProgram;
        return std::make_unique<RigctldPtt>(setting.Rigctld, std::move(lost), std::move(options));
    case PttKind::Rts: break;
    }
    return std::make_unique<LinePtt>(port, PttLine::Rts);
}

} // namespace zorvek
