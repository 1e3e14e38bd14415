#pragma once
// The keying output a [Keying] setting asks for.

#include <memory>

#include "link/commport.h"
#include "transmit/keyingconfig.h"
#include "transmit/pttoutput.h"
#include "transmit/rigctldptt.h"

namespace zorvek {

// A line of `port` for RTS, DTR and RTS-INVERTED; rigctld for "rigctld://", which connects
// on the first keying, with the program itself as its guard (the program's main must
// answer AnswerRigctldGuard) and `options` otherwise, and calls `lost` when the connection
// drops. `port` must outlive the output.
std::unique_ptr<PttOutput> MakePttOutput(const PttSetting& setting, TCommPort& port, PttLostNotify lost,
                                         RigctldPttOptions options = {});

} // namespace zorvek
