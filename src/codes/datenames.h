#pragma once
// Day and month names for date texts, as the operator's locale writes them (LC_TIME), in
// the 8-bit Latin-1 text of the system.

#include <array>
#include <string>
#include <string_view>

namespace zorvek {

struct DateNames {
    std::array<std::string, 7> ShortDayNames;     // [0] is Sunday
    std::array<std::string, 7> LongDayNames;
    std::array<std::string, 12> ShortMonthNames;  // [0] is January
    std::array<std::string, 12> LongMonthNames;
};

// The names of the named locale ("" = the one the environment chooses: LC_ALL, LC_TIME,
// LANG), whatever setlocale the program has called. A locale that is not installed gives
// the names of "C" (English).
DateNames LocaleDateNames(const char* localeName);

// LocaleDateNames("").
DateNames SystemDateNames();

// Text in the given character set as Latin-1; what Latin-1 cannot hold becomes '?'.
std::string ToLatin1(std::string_view text, const char* charset);

} // namespace zorvek
