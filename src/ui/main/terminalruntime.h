#pragma once
// The terminal's runtime fields that several collaborators share: the main window owns
// them for the whole run and hands them out by reference. The transmit engine takes its
// fields over when it arrives.

#include <string>
#include <vector>

#include "codes/baudot.h"

namespace zorvek {

struct TerminalRuntime {
    bool SendingFile = false;
    bool DeadManArmed = false;
    bool PTTKeyed = false;
    bool CTSSeen = false;
    ShiftState TransmitShift = ShiftState::LTRS;
    ShiftState ReceiveShift = ShiftState::LTRS;
    std::vector<std::string> FileLines;
    std::string RYLine;
};

} // namespace zorvek
