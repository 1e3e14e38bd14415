/*
 * Checks which codes the encoder sends for a text and which shift it is left in. The transmit
 * shift lives in the encoder and carries over from call to call, so the codes for a character
 * depend on what went before. One test walks a single encoder through a message, while the table
 * of cases brings a new encoder to a known shift for each row.
 */
#include "codes/baudotencoder.h"

#include <gtest/gtest.h>

#include "support/codebytes.h"

#include <string>
#include <vector>

namespace zorvek {
namespace {

using testkit::Codes;

// An encoder whose transmit shift has been brought to the given state.
BaudotEncoder EncoderIn(ShiftState shift)
{
    BaudotEncoder encoder;
    // The returned shift code is dropped here, so it does not turn up in the codes a case
    // compares.
    encoder.EncodeTransmitText(shift == ShiftState::FIGS ? ">" : "<");
    EXPECT_EQ(encoder.TransmitShift(), shift);
    return encoder;
}

TEST(EncodeTransmitText, StartsInLettersAndSendsShiftsOnlyOnChange)
{
    // The rows share one encoder, so their order matters: each starts in the After state of the
    // row before. The 1 needs 27 first, the next A needs 31, and the W after it goes out alone as
    // 19.
    const struct { char C; std::string Codes; ShiftState After; } steps[] = {
        {'C', Codes({14}), ShiftState::LTRS},     {'Q', Codes({23}), ShiftState::LTRS},
        {' ', Codes({4}), ShiftState::LTRS},      {'D', Codes({9}), ShiftState::LTRS},
        {'E', Codes({1}), ShiftState::LTRS},      {' ', Codes({4}), ShiftState::LTRS},
        {'W', Codes({19}), ShiftState::LTRS},     {'1', Codes({27, 23}), ShiftState::FIGS},
        {'A', Codes({31, 3}), ShiftState::LTRS},  {'W', Codes({19}), ShiftState::LTRS},
        {' ', Codes({4}), ShiftState::LTRS},      {'7', Codes({27, 7}), ShiftState::FIGS},
        {'3', Codes({1}), ShiftState::FIGS},
    };
    BaudotEncoder encoder;
    EXPECT_EQ(encoder.TransmitShift(), ShiftState::LTRS);
    std::string all;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.C);
        const std::string codes = encoder.EncodeTransmitText(std::string(1, step.C));
        EXPECT_EQ(codes, step.Codes);
        EXPECT_EQ(encoder.TransmitShift(), step.After);
        all += codes;
    }
    // The same text in one piece gives the same codes.
    BaudotEncoder whole;
    EXPECT_EQ(whole.EncodeTransmitText("CQ DE W1AW 73"), all);
}

TEST(EncodeTransmitText, SpaceBetweenFiguresGoesOutInLetters)
{
    BaudotEncoder encoder;
    // The space is preceded by 31, which puts a receiver that unshifts on space and one that does
    // not into the same state. The 3 then needs a new 27 before its code 1.
    EXPECT_EQ(encoder.EncodeTransmitText("12 34"), Codes({27, 23, 19, 31, 4, 27, 1, 10}));
    EXPECT_EQ(encoder.TransmitShift(), ShiftState::FIGS);
}

TEST(EncodeTransmitText, ShiftHandlingFromEitherState)
{
    constexpr auto L = ShiftState::LTRS;
    constexpr auto F = ShiftState::FIGS;
    // Line ends have the same codes in both shifts and so cost no shift code. A dropped character
    // costs none either: A%B gives 3 and 25 with nothing between, although a sent figure would
    // have needed 27.
    const struct { ShiftState From; std::string Text; std::string Codes; ShiftState After; } cases[] = {
        {L, "a", Codes({3}), L},
        {L, "A", Codes({3}), L},
        {F, "a", Codes({31, 3}), L},
        {L, "33", Codes({27, 1, 1}), F},
        {L, "<", Codes({31}), L},            // explicit shifts always go out
        {F, ">", Codes({27}), F},
        {F, "<", Codes({31}), L},
        {L, " ", Codes({4}), L},
        {F, " ", Codes({31, 4}), L},
        {L, "\r\n", Codes({8, 2}), L},
        {F, "\r\n", Codes({8, 2}), F},
        {L, "\a", Codes({27, 5}), F},
        {L, "A%B", Codes({3, 25}), L},
        {F, "%*+=@\t\b\x80\xff", "", F},     // dropped, shift kept
        {L, "\r\n<", Codes({8, 2, 31}), L},  // the default Baudot end of line
        {F, "", "", F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        BaudotEncoder encoder = EncoderIn(c.From);
        EXPECT_EQ(encoder.EncodeTransmitText(c.Text), c.Codes);
        EXPECT_EQ(encoder.TransmitShift(), c.After);
    }
}

} // namespace
} // namespace zorvek
