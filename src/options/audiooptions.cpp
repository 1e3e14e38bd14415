/*
 * Small decisions for the audio settings, computed from the arguments alone with nothing kept
 * between calls. They match a shift to a preset, settle whether the tuning display shows, and pull
 * an out-of-range number to a bound with a note on it.
 */
#include "options/audiooptions.h"

#include <cmath>
#include <cstdio>

namespace zorvek {

int ShiftPresetIndex(double shiftHz)
{
    // The second test refuses fractions: 170.4 rounds to 170 but differs from its rounded value,
    // so it counts as custom.
    for (std::size_t i = 0; i < kShiftPresets.size(); ++i)
        if (std::lround(shiftHz) == kShiftPresets[i] && std::round(shiftHz) == shiftHz) return static_cast<int>(i);
    return -1;
}

bool IsSoundCardDevice(const std::string& device) { return device == "audio" || device.starts_with("audio:"); }

bool TuningDisplayShown(const TerminalSettings& s)
{
    if (s.TuningDisplay == "ON") return true;
    if (s.TuningDisplay == "OFF") return false;
    // ComPort counts from 1, Ports from 0; the range test must come first to keep the index
    // inside.
    return s.ComPort >= 1 && s.ComPort <= kPortCount && IsSoundCardDevice(s.Ports[static_cast<std::size_t>(s.ComPort - 1)]);
}

namespace {

std::string Shown(double value, int decimals, std::string_view unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string shown = text;
    if (unit.empty()) return shown;
    // "%" follows the number as the box shows it; other units after a space.
    if (unit != "%") shown += ' ';
    return shown.append(unit);
}

} // namespace

TypedNumber BoundTypedNumber(std::string_view field, double typed, double min, double max, int decimals,
                             std::string_view unit)
{
    if (typed >= min && typed <= max) return {typed, {}};
    const bool above = typed > max;
    const double bound = above ? max : min;
    std::string note(field);
    note += ' ' + Shown(typed, decimals, unit) + (above ? " is above " : " is below ") + Shown(bound, decimals, unit) +
            ": " + Shown(bound, decimals, unit) + " is set";
    return {bound, note};
}

} // namespace zorvek
