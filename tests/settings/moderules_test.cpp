/*
 * Tables of inputs and expected results for the rules that turn setting texts into rates, modes
 * and switch states. Unknown rates and modes fall back to a fixed choice, and the toggles move
 * from any word to a known one. No settings file is involved, so each check is a direct call.
 */
#include "settings/moderules.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

// The text itself is looked up, not its number, so "045" and " 45" are unknown although both read
// as 45. Index tells the two cases apart: "45" gives 1, the fallback to 45 gives -1.
TEST(RateRules, TableTextsAreKeptAndAnythingElseBecomes45WithoutAnIndex)
{
    const struct { const char* Text; const char* Rate; int Number; int Index; } cases[] = {
        {"30", "30", 30, 0},       {"45", "45", 45, 1},        {"57", "57", 57, 3},
        {"57600", "57600", 57600, 16}, {"46", "45", 45, -1},   {"", "45", 45, -1},
        {" 45", "45", 45, -1},     {"045", "45", 45, -1},      {"115200", "45", 45, -1},
    };
    for (const auto& c : cases) {
        const RateChoice r = ChooseRate(c.Text);
        EXPECT_EQ(r.Rate, c.Rate) << c.Text;
        EXPECT_EQ(r.RateNumber, c.Number) << c.Text;
        EXPECT_EQ(r.Index, c.Index) << c.Text;
    }
}

TEST(RateRules, StepsWrapRoundAtBothEnds)
{
    EXPECT_EQ(WrapRatePosition(kRateCount), 0);       // up from 57600
    EXPECT_EQ(WrapRatePosition(-1), kRateCount - 1);  // down from 30
    for (int i = 0; i < kRateCount; ++i) EXPECT_EQ(WrapRatePosition(i), i);
    // Every table text is a whole number and the table rises.
    for (int i = 1; i < kRateCount; ++i)
        EXPECT_LT(ChooseRate(kRateTable[i - 1]).RateNumber, ChooseRate(kRateTable[i]).RateNumber);
}

// An unknown mode is shown as CHAR but has no successor: NextMode("char") is empty, not WORD.
TEST(ModeRules, WordsAreComparedExactly)
{
    const struct { const char* In; const char* Mode; const char* Next; } modes[] = {
        {"CHAR", "CHAR", "WORD"}, {"WORD", "WORD", "LINE"}, {"LINE", "LINE", "CHAR"},
        {"char", "CHAR", ""},     {"", "CHAR", ""},         {"WORDS", "CHAR", ""},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(NormalisedMode(m.In), m.Mode) << m.In;
        EXPECT_EQ(NextMode(m.In), m.Next) << m.In;
    }
    EXPECT_EQ(NormalisedEcho("ON"), "ON");
    EXPECT_EQ(NormalisedEcho("on"), "OFF");
    EXPECT_EQ(NormalisedEcho("YES"), "OFF");
}

// The result is the first word only when the input is exactly the second, so "baudot" toggles to
// BAUDOT as ASCII does.
TEST(ModeRules, TogglesTreatAnyUnknownWordAsTheOffState)
{
    EXPECT_EQ(ToggledSwitch("ON"), "OFF");
    EXPECT_EQ(ToggledSwitch("OFF"), "ON");
    EXPECT_EQ(ToggledSwitch("maybe"), "ON");
    EXPECT_EQ(ToggledCode("BAUDOT"), "ASCII");
    EXPECT_EQ(ToggledCode("ASCII"), "BAUDOT");
    EXPECT_EQ(ToggledCode("baudot"), "BAUDOT");
    EXPECT_EQ(ToggledKeying("CONT"), "ASR");
    EXPECT_EQ(ToggledKeying("ASR"), "CONT");
    EXPECT_EQ(ToggledKeying(""), "CONT");
}

} // namespace
} // namespace zorvek
