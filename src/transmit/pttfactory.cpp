#include "transmit/pttfactory.h"

#include "link/commerror.h"
#include "transmit/lineptt.h"

namespace zorvek {

std::unique_ptr<PttOutput> MakePttOutput(const PttSetting& setting, TCommPort& port, PttLostNotify lost,
                                         RigctldPttOptions options, SerialDriverFactory makeDriver)
{
    switch (setting.Kind) {
    case PttKind::None: return std::make_unique<NoPtt>();
    case PttKind::DeviceRts:
        return std::make_unique<DevicePtt>(setting.Device, DeviceLine::Rts, std::move(lost), std::move(makeDriver));
    case PttKind::DeviceDtr:
        return std::make_unique<DevicePtt>(setting.Device, DeviceLine::Dtr, std::move(lost), std::move(makeDriver));
    case PttKind::Dtr: return std::make_unique<LinePtt>(port, PttLine::Dtr);
    case PttKind::RtsInverted: return std::make_unique<LinePtt>(port, PttLine::RtsInverted);
    case PttKind::Rigctld:
        // Replaces whatever GuardProgram the caller passed in.
        options.GuardProgram = kSelfProgram;
        return std::make_unique<RigctldPtt>(setting.Rigctld, std::move(lost), std::move(options));
    // Shares the return below, so a Kind outside the enum also keys with RTS.
    case PttKind::Rts: break;
    }
    return std::make_unique<LinePtt>(port, PttLine::Rts);
}

} // namespace zorvek

namespace zorvek {

void UnavailablePtt::SetKeyed(bool keyed)
{
    // Releasing stays silent, so the inherited ReleaseForExit, which calls SetKeyed(false), does
    // not throw.
    if (keyed) throw ECommError(code_, systemError_);
}

} // namespace zorvek
