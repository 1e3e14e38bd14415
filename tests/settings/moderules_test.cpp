#include "settings/moderules.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(RateRules, TableTextsAreKeptAndAnythingElseBecomes45WithoutAnIndex)
{
    const struct { const char* text; const char* rate; int number; int index; } cases[] = {
        {"30", "30", 30, 0},       {"45", "45", 45, 1},        {"57", "57", 57, 3},
        {"57600", "57600", 57600, 16}, {"46", "45", 45, -1},   {"", "45", 45, -1},
        {" 45", "45", 45, -1},     {"045", "45", 45, -1},      {"115200", "45", 45, -1},
    };
    for (const auto& c : cases) {
        const RateChoice r = ChooseRate(c.text);
        EXPECT_EQ(r.Rate, c.rate) << c.text;
        EXPECT_EQ(r.RateNumber, c.number) << c.text;
        EXPECT_EQ(r.Index, c.index) << c.text;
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

TEST(ModeRules, WordsAreComparedExactly)
{
    const struct { const char* in; const char* mode; const char* next; } modes[] = {
        {"CHAR", "CHAR", "WORD"}, {"WORD", "WORD", "LINE"}, {"LINE", "LINE", "CHAR"},
        {"char", "CHAR", ""},     {"", "CHAR", ""},         {"WORDS", "CHAR", ""},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(NormalisedMode(m.in), m.mode) << m.in;
        EXPECT_EQ(NextMode(m.in), m.next) << m.in;
    }
    EXPECT_EQ(NormalisedEcho("ON"), "ON");
    EXPECT_EQ(NormalisedEcho("on"), "OFF");
    EXPECT_EQ(NormalisedEcho("YES"), "OFF");
}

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
