#pragma once
// The terminal's runtime fields that several collaborators share: the main window owns
// them for the whole run and hands them out by reference. The transmit side is the
// engine's one state object.

#include <string>

#include "codes/baudot.h"
#include "transmit/transmitstate.h"

namespace zorvek {

struct TerminalRuntime {
    TransmitState Transmit;
    ShiftState ReceiveShift = ShiftState::LTRS;
    std::string RYLine;
};

} // namespace zorvek
