/*
 * Looks up rate texts and steps or normalises the mode words. Matching is exact, case included;
 * for an unknown word NextMode returns empty text, where the other word functions return a fixed
 * word.
 */
#include "settings/moderules.h"

#include <algorithm>

#include "settings/convert.h"

namespace zorvek {

int RateIndex(std::string_view rate)
{
    const auto it = std::find(kRateTable.begin(), kRateTable.end(), rate);
    return it == kRateTable.end() ? -1 : static_cast<int>(it - kRateTable.begin());
}

RateChoice ChooseRate(std::string_view rate)
{
    RateChoice c;
    c.Index = RateIndex(rate);
    c.Rate = c.Index < 0 ? "45" : std::string(rate);
    // Only "45" or a table entry gets here, so StrToInt does not throw; "56" gives Rate "45" with
    // Index -1.
    c.RateNumber = StrToInt(c.Rate);
    return c;
}

int WrapRatePosition(int position)
{
    // Position 17 becomes 0 and -1 becomes 16; a larger overshoot lands on the same ends.
    if (position >= kRateCount) return 0;
    if (position < 0) return kRateCount - 1;
    return position;
}

std::string NormalisedMode(std::string_view mode)
{
    return mode == "CHAR" || mode == "WORD" || mode == "LINE" ? std::string(mode) : "CHAR";
}

std::string NextMode(std::string_view caption)
{
    if (caption == "CHAR") return "WORD";
    if (caption == "WORD") return "LINE";
    if (caption == "LINE") return "CHAR";
    return {};
}

std::string NormalisedEcho(std::string_view echo) { return echo == "ON" ? "ON" : "OFF"; }

std::string ToggledSwitch(std::string_view value) { return value == "ON" ? "OFF" : "ON"; }

std::string ToggledCode(std::string_view code) { return code == "BAUDOT" ? "ASCII" : "BAUDOT"; }

std::string ToggledKeying(std::string_view txMode) { return txMode == "CONT" ? "ASR" : "CONT"; }

} // namespace zorvek
