#include "options/audiooptions.h"

#include <cmath>

namespace zorvek {

int ShiftPresetIndex(double shiftHz)
{
    for (std::size_t i = 0; i < kShiftPresets.size(); ++i)
        if (std::lround(shiftHz) == kShiftPresets[i] && std::round(shiftHz) == shiftHz) return static_cast<int>(i);
    return -1;
}

bool IsSoundCardDevice(const std::string& device) { return device == "audio" || device.starts_with("audio:"); }

bool TuningDisplayShown(const TerminalSettings& s)
{
    if (s.TuningDisplay == "ON") return true;
    if (s.TuningDisplay == "OFF") return false;
    return s.ComPort >= 1 && s.ComPort <= kPortCount && IsSoundCardDevice(s.Ports[static_cast<std::size_t>(s.ComPort - 1)]);
}

} // namespace zorvek
