#pragma once
// The words the mode settings hold and how each mode steps or normalises. Kept apart
// from the widgets so the rules are checked without a screen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvek {

// The line rates offered, in menu order; the rate up-down's position indexes it.
inline constexpr int kRateCount = 17;
inline constexpr std::array<std::string_view, kRateCount> kRateTable = {
    "30", "45", "50", "57", "75", "100", "110", "200", "300",
    "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600"};

// Index of an exact rate text in kRateTable, or -1.
int RateIndex(std::string_view rate);

// What a rate text comes to: a table rate, or 45 for anything else. Index is -1 when
// the text was not in the table (the up-down then stays where it is).
struct RateChoice {
    std::string Rate;
    std::int32_t RateNumber = 45;
    int Index = -1;
};
RateChoice ChooseRate(std::string_view rate);

// The up-down moves one step within -1..kRateCount; the ends wrap round to the other
// end of the table, so the arrows cycle through every rate in both directions.
int WrapRatePosition(int position);

// "CHAR", "WORD" or "LINE"; anything else becomes "CHAR".
std::string NormalisedMode(std::string_view mode);
// The mode after the one a transmit-mode caption shows: CHAR, WORD, LINE, CHAR...;
// empty for a caption that is none of them.
std::string NextMode(std::string_view caption);

// "ON" stays "ON", anything else is "OFF".
std::string NormalisedEcho(std::string_view echo);
// A switch click: "ON" becomes "OFF", anything else "ON".
std::string ToggledSwitch(std::string_view value);
// The code button: "BAUDOT" becomes "ASCII", anything else "BAUDOT".
std::string ToggledCode(std::string_view code);
// The keying button: "CONT" becomes "ASR", anything else "CONT".
std::string ToggledKeying(std::string_view txMode);

} // namespace zorvek
