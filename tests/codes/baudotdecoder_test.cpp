/*
 * Feeds raw five-bit codes to the Baudot decoder and compares the text and the receive shift that
 * result. The decoder keeps its shift between calls, so a test either carries one decoder through
 * several chunks or makes a fresh one for each case. Options are passed with each call and hold no
 * state. The last test joins both ends: random text goes through the encoder, is cut into chunks
 * and decoded, and must come back in upper case without carriage returns or shift characters.
 */
#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"

#include <gtest/gtest.h>

#include "support/codebytes.h"

#include <random>
#include <string>

namespace zorvek {
namespace {

using testkit::Codes;

// The first word sets UnshiftOnSpace, the second ShowShifts.
const DecodeOptions kShowShifts = DecodeOptions::FromSettings("OFF", "ON");
const DecodeOptions kHideShifts = DecodeOptions::FromSettings("OFF", "OFF");
const DecodeOptions kUsosHide = DecodeOptions::FromSettings("ON", "OFF");

TEST(DecodeReceivedText, WorkedExampleWithPrintShiftOnAndOff)
{
    // 31 selects letters, so 14, 23 and 4 read as C, Q and space; 27 selects figures, so the
    // second 23 reads as 1 and 19 as 2. The 8 is a carriage return and gives no text, the 2 a line
    // feed. With shifts shown, 31 and 27 appear as < and >.
    const std::string bytes = Codes({31, 14, 23, 4, 27, 23, 19, 8, 2});
    BaudotDecoder off;
    EXPECT_EQ(off.DecodeReceivedText(bytes, kHideShifts), "CQ 12\n");
    EXPECT_EQ(off.ReceiveShift(), ShiftState::FIGS);
    BaudotDecoder on;
    EXPECT_EQ(on.DecodeReceivedText(bytes, kShowShifts), "<CQ >12\n");
    EXPECT_EQ(on.ReceiveShift(), ShiftState::FIGS);
}

TEST(DecodeReceivedText, ShiftCarriesAcrossChunks)
{
    BaudotDecoder decoder;
    // The 27 gives no text but leaves the decoder in figures, so the 1 in the next call reads as 3
    // and not as E.
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({3, 27}), kHideShifts), "A");
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({1}), kHideShifts), "3");
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({5}), kHideShifts), "\a");
    EXPECT_EQ(decoder.DecodeReceivedText("", kHideShifts), "");
    EXPECT_EQ(decoder.ReceiveShift(), ShiftState::FIGS);
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({31}), kHideShifts), "");
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({5}), kHideShifts), "S");
}

TEST(DecodeReceivedText, UnshiftOnSpace)
{
    // With UnshiftOnSpace the 4 also returns the decoder to letters, so 19 reads as W; without it
    // the figures shift lasts and 19 reads as 2.
    const std::string bytes = Codes({27, 23, 4, 19});
    BaudotDecoder usos;
    EXPECT_EQ(usos.DecodeReceivedText(bytes, kUsosHide), "1 W");
    EXPECT_EQ(usos.ReceiveShift(), ShiftState::LTRS);
    BaudotDecoder plain;
    EXPECT_EQ(plain.DecodeReceivedText(bytes, kHideShifts), "1 2");
    EXPECT_EQ(plain.ReceiveShift(), ShiftState::FIGS);
}

TEST(DecodeReceivedText, RedundantShiftShowsOnlyWithPrintShift)
{
    for (const auto& [options, text] : {std::pair{kShowShifts, ">"}, std::pair{kHideShifts, ""}}) {
        BaudotDecoder decoder;
        decoder.SetReceiveShift(ShiftState::FIGS);
        EXPECT_EQ(decoder.DecodeReceivedText(Codes({27}), options), text);
        EXPECT_EQ(decoder.ReceiveShift(), ShiftState::FIGS);
    }
}

TEST(DecodeReceivedText, LineEndsAndCodesWithoutMeaning)
{
    BaudotDecoder decoder;
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({8}), kShowShifts), "");
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({8, 2, 2}), kShowShifts), "\n\n");
    decoder.SetReceiveShift(ShiftState::FIGS);
    // Code 0 gives no text and does not disturb the shift, even with shifts shown.
    EXPECT_EQ(decoder.DecodeReceivedText(Codes({2, 0, 8}), kShowShifts), "\n");
    EXPECT_EQ(decoder.ReceiveShift(), ShiftState::FIGS);
}

TEST(DecodeReceivedText, BytesAbove31AreIgnored)
{
    for (const ShiftState start : {ShiftState::LTRS, ShiftState::FIGS}) {
        for (int b = 32; b < 256; ++b) {
            BaudotDecoder decoder;
            decoder.SetReceiveShift(start);
            // Where char is signed, bytes from 128 up arrive as negative values, so the range
            // check has to hold for those too.
            EXPECT_EQ(decoder.DecodeReceivedText(std::string(1, static_cast<char>(b)), kShowShifts), "") << b;
            EXPECT_EQ(decoder.ReceiveShift(), start) << b;
        }
    }
    std::string all, codes;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    codes = all.substr(0, 32);
    BaudotDecoder noisy, clean;
    // The first 32 bytes are the codes themselves; the 224 that follow must change neither text
    // nor shift.
    EXPECT_EQ(noisy.DecodeReceivedText(all, kUsosHide), clean.DecodeReceivedText(codes, kUsosHide));
    EXPECT_EQ(noisy.ReceiveShift(), clean.ReceiveShift());
}

TEST(DecodeOptions, SettingsWordsAreComparedExactly)
{
    // Only the exact word ON turns unshifting on and only the exact word OFF hides the shifts.
    // Other words, the empty one included, therefore give false and true.
    const struct { const char* Usos; const char* PrintShift; bool Unshift; bool Show; } cases[] = {
        {"ON", "OFF", true, false}, {"OFF", "ON", false, true}, {"on", "off", false, true},
        {"ON ", "OFF ", false, true}, {"", "", false, true}, {"YES", "NO", false, true},
    };
    for (const auto& c : cases) {
        const DecodeOptions o = DecodeOptions::FromSettings(c.Usos, c.PrintShift);
        EXPECT_EQ(o.UnshiftOnSpace, c.Unshift) << c.Usos;
        EXPECT_EQ(o.ShowShifts, c.Show) << c.PrintShift;
    }
}

TEST(AsciiReceiveText, DropsCarriageReturnsOnly)
{
    EXPECT_EQ(AsciiReceiveText("\r\nA"), "\nA");
    // The explicit length keeps the zero byte, at which a plain C string would end.
    EXPECT_EQ(AsciiReceiveText(std::string("\0\xc8", 2)), std::string("\0\xc8", 2));
    EXPECT_EQ(AsciiReceiveText("\r\r"), "");
    EXPECT_EQ(AsciiReceiveText(""), "");
}

// Whatever the operator sends comes back on a receiver that hears every code: upper case,
// without carriage returns, and without the shift characters since PrintShift hides them.
TEST(BaudotRoundTrip, EncodedTextDecodesBack)
{
    std::string pool;
    for (int b = 0; b < 256; ++b)
        if (IsBaudotChar(static_cast<char>(b)) || (b >= 'a' && b <= 'z')) pool += static_cast<char>(b);
    // The fixed seed repeats the same texts on each run, so a failing round can be reproduced.
    std::mt19937 random(20111121);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 40);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += pool[pick(random)];
        std::string expected;
        for (char c : text) {
            if (c == '\r' || c == '<' || c == '>') continue;
            expected += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        // Both ends in the same shift, whichever; the receiver with or without USOS.
        const ShiftState start = round % 2 ? ShiftState::FIGS : ShiftState::LTRS;
        BaudotEncoder encoder;
        // Sent only to move the encoder to figures; the code it returns is thrown away, since the
        // receiver is set directly.
        if (start == ShiftState::FIGS) encoder.EncodeTransmitText(">");
        BaudotDecoder decoder;
        decoder.SetReceiveShift(start);
        const std::string codes = encoder.EncodeTransmitText(text);
        // Received in chunks of random size, as the reader delivers them.
        std::string decoded;
        for (std::size_t at = 0; at < codes.size();) {
            // Gives 1 to 7 codes, cut to what is left. It is never 0, so the loop always moves on.
            const std::size_t n = std::min(codes.size() - at, length(random) % 7 + 1);
            // Both option sets must give the same text: the encoder goes to letters before a
            // space, so unshifting on it changes nothing.
            decoded += decoder.DecodeReceivedText(codes.substr(at, n), round % 3 ? kHideShifts : kUsosHide);
            at += n;
        }
        ASSERT_EQ(decoded, expected) << "text: " << text;
        EXPECT_EQ(decoder.ReceiveShift(), encoder.TransmitShift());
    }
}

} // namespace
} // namespace zorvek
