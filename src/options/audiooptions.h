#pragma once
// Decisions of the audio settings dialog and of the View menu's tuning display item.

#include <array>
#include <string>

#include "settings/terminalsettings.h"

namespace zorvek {

// The shifts RTTY uses on the air, offered before a custom value.
inline constexpr std::array<int, 5> kShiftPresets = {170, 200, 425, 450, 850};

// The preset's index for a shift, or -1 when it is a custom value.
int ShiftPresetIndex(double shiftHz);

// A port name of section "Ports" that is a sound card ("audio" or "audio:INPUT,OUTPUT").
bool IsSoundCardDevice(const std::string& device);

// Whether the tuning display is shown: the operator's choice once made ("ON" or "OFF" in
// TuningDisplay), else whether the chosen port is a sound card.
bool TuningDisplayShown(const TerminalSettings& s);

} // namespace zorvek
