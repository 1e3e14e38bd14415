/*
 * Checks how callsigns are upper-cased when entered, typed or taken from a selection, and how the
 * window caption and button texts are built from them.
 */
#include "operator/callsigns.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(EnteredMyCall, StoresTheAnswerUpperCasedAndKeepsTheOldOneForNothing)
{
    const struct { std::string_view Current, Answer, Stored; } cases[] = {
        {"CALL NOT SET", "k9xyz", "K9XYZ"},
        {"K9XYZ", "", "K9XYZ"},
        {"k9xyz", "k9xyz", "K9XYZ"},  // Cancel answers what was shown
        {"K9XYZ", "dl1abc/p", "DL1ABC/P"},
        {"K9XYZ", "o\xe4", "O\xe4"},  // only a..z change
    };
    for (const auto& c : cases) EXPECT_EQ(EnteredMyCall(c.Current, c.Answer), c.Stored) << c.Answer;
    EXPECT_EQ(MainWindowCaption(EnteredMyCall("CALL NOT SET", "k9xyz")), "ZORVEK-Win - K9XYZ");
}

TEST(CallsignButtons, TextsWithAndWithoutTheOtherCallsign)
{
    EXPECT_EQ(HisDeMyText("N0QRS", "K9XYZ"), "N0QRS DE K9XYZ");
    // An empty other callsign still leaves the space before DE.
    EXPECT_EQ(HisDeMyText("", "K9XYZ"), " DE K9XYZ");
    EXPECT_EQ(DeMyText("K9XYZ"), "DE K9XYZ");
}

TEST(HisCallBox, TakesLettersAsCapitals)
{
    std::string typed;
    // Fed one character at a time; digits, the slash, the space and the byte above ASCII pass
    // unchanged.
    for (const char c : std::string_view("n0qrs/p \xe4")) typed += HisCallCharacter(c);
    EXPECT_EQ(typed, "N0QRS/P \xe4");
    // The whole selection is kept, line break included.
    EXPECT_EQ(HisCallFromSelection("n0qrs de k9xyz\r\n"), "N0QRS DE K9XYZ\r\n");
}

} // namespace
} // namespace zorvek
