#pragma once
// Decisions of the audio settings dialog and of the View menu's tuning display item.

#include <array>
#include <string>
#include <string_view>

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

// A number typed into one of the dialog's boxes, brought into the box's range: the value the
// box takes, and what the dialog says when that is not what was typed.
struct TypedNumber {
    double Value = 0;
    std::string Note; // empty when the typed number was in range
};

// `typed` in the box named `field` (its range min..max, shown with `decimals` decimals and
// `unit`, such as "Hz" or "%"): the nearest bound when it is outside, with a note such as
// "Mark tone 5000 Hz is above 2900 Hz: 2900 Hz is set".
TypedNumber BoundTypedNumber(std::string_view field, double typed, double min, double max, int decimals,
                             std::string_view unit);

} // namespace zorvek
