#pragma once
// The keying output a [Keying] setting asks for.

#include <cstdint>
#include <memory>

#include "link/commport.h"
#include "transmit/deviceptt.h"
#include "transmit/keyingconfig.h"
#include "transmit/pttoutput.h"
#include "transmit/rigctldptt.h"

namespace zorvek {

// A line of `port` for RTS, DTR and RTS-INVERTED; rigctld for "rigctld://", which connects
// on the first keying, with the program itself as its guard (the program's main must
// answer AnswerRigctldGuard) and `options` otherwise, and calls `lost` when the connection
// drops; a line of a device of its own for "RTS:" and "DTR:", opened at once through
// `makeDriver` (the serial layer when empty), raising ECommError (8) when it cannot be
// opened, and calling `lost` when it goes away; nothing at all for "NONE". `port` must
// outlive the output.
std::unique_ptr<PttOutput> MakePttOutput(const PttSetting& setting, TCommPort& port, PttLostNotify lost,
                                         RigctldPttOptions options = {}, SerialDriverFactory makeDriver = {});

// "NONE": the audio keys the radio (VOX); keying asks nothing of anything.
class NoPtt final : public PttOutput {
public:
    void SetKeyed(bool) override {}
};

// A keying output that could not be made (its device would not open, which the operator
// was told): the transmitter stays unkeyed, and each keying fails without a second report.
class UnavailablePtt final : public PttOutput {
public:
    UnavailablePtt(std::uint8_t code, std::uint32_t systemError) : code_(code), systemError_(systemError) {}
    void SetKeyed(bool keyed) override;
    bool FailureReported() const override { return true; }

private:
    std::uint8_t code_;
    std::uint32_t systemError_;
};

} // namespace zorvek
