#pragma once
// The "%" macros: two-character codes that stand for callsigns, test lines and UTC time
// stamps. Hot keys expand them at once; codes inside the transmit text are expanded at the
// moment they are sent.

#include "codes/clock.h"
#include "codes/datenames.h"

#include <functional>
#include <string>
#include <string_view>

namespace zorvek {

struct TerminalSettings;

// "RY" 33 times, then CR LF.
std::string RyLine();
// The column ruler: a "!" every 5 columns and the tens digit every 10, 85 columns, CR LF.
std::string RulerLine();
// Fourteen "<": fourteen letters-shift codes in Baudot.
inline constexpr std::string_view kLetterShifts = "<<<<<<<<<<<<<<";

// The custom macro's escape text as the characters it stands for: a backslash arms the
// next "r"/"R" (CR) or "n" (LF); those letters vanish when not armed, and any other
// character passes unchanged without disarming.
std::string DecodeCustomMacro(std::string_view escapeText);

// Day and month names as the operator's locale writes them, in Latin-1. Asked only when a
// date is expanded.
using DateNamesProvider = std::function<DateNames()>;

// Everything a macro reads, taken at the moment of expansion.
struct MacroSources {
    std::string_view MyCall;
    std::string_view HisCall;      // the HisCall box's text
    std::string_view QBF;
    std::string_view DateFormat;
    std::string_view CustomMacro;  // escape text, as the settings hold it
    const Clock& Time;
    DateNamesProvider Names;       // empty: the names of the environment's locale
};

// The settings' part of the sources; the box text, clock and names come from the caller.
MacroSources MacroSourcesOf(const TerminalSettings& settings, std::string_view hisCall, const Clock& time,
                            DateNamesProvider names);

// The expansion of the code made of the first two characters of `text` (the rest is
// ignored). Codes are compared exactly, with case; an unknown code, or an argument shorter
// than two characters, expands to itself. The clock is read once per call, so the parts
// of a time stamp always belong to the same second.
std::string ExpandMacro(std::string_view text, const MacroSources& sources);

// Each two-character code of `codes` expanded in turn ("%T%D" is the time, then the date).
std::string ExpandMacros(std::string_view codes, const MacroSources& sources);

} // namespace zorvek
