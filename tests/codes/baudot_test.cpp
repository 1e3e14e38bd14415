/*
 * Checks the Baudot encoder and decoder against a code table and an alphabet that are both written
 * out here, so an error in the tested code cannot hide in its own data. The encoder is run over
 * all 256 byte values and the decoder over all 256 codes in both shifts. A final round trip feeds
 * the encoder's output back into the decoder, taking the shift from the encoded bytes themselves.
 */
#include "codes/baudot.h"

#include <gtest/gtest.h>

#include "support/codebytes.h"

#include <set>
#include <string>

namespace zorvek {
namespace {

// The code table row by row: code, letters meaning, figures meaning ('\0' = prints nothing).
struct Row { int Code; char Letter; char Figure; };
// Rows are in code order, 0 to 31. Code 8 prints nothing here although it is what carriage return
// encodes to, and 27 and 31 decode to '>' and '<' in either shift.
constexpr Row kTable[] = {
    {0, '\0', '\0'}, {1, 'E', '3'},   {2, '\n', '\n'}, {3, 'A', '-'},  {4, ' ', ' '},
    {5, 'S', '\a'},  {6, 'I', '8'},   {7, 'U', '7'},   {8, '\0', '\0'}, {9, 'D', '$'},
    {10, 'R', '4'},  {11, 'J', '\''}, {12, 'N', ','},  {13, 'F', '!'}, {14, 'C', ':'},
    {15, 'K', '('},  {16, 'T', '5'},  {17, 'Z', '"'},  {18, 'L', ')'}, {19, 'W', '2'},
    {20, 'H', '#'},  {21, 'Y', '6'},  {22, 'P', '0'},  {23, 'Q', '1'}, {24, 'O', '9'},
    {25, 'B', '?'},  {26, 'G', '&'},  {27, '>', '>'},  {28, 'M', '.'}, {29, 'X', '/'},
    {30, 'V', ';'},  {31, '<', '<'},
};

using testkit::Codes;

// The alphabet as operators know it, written out independently of the encoder's table.
std::set<int> BaudotAlphabet()
{
    std::set<int> set;
    for (int c = 'A'; c <= 'Z'; ++c) set.insert(c);
    for (int c = '0'; c <= '9'; ++c) set.insert(c);
    for (int c : {7, 10, 13, 32}) set.insert(c);
    // The characters %, *, +, = and @ are absent on purpose: they have no code and must encode to
    // an empty string.
    for (char c : std::string("!\"#$&'(),-./:;<>?")) set.insert(c);
    return set;
}

TEST(BaudotEncode, EveryByteEncodesExactlyWhenItIsABaudotCharacterOnceFolded)
{
    const std::set<int> alphabet = BaudotAlphabet();
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Lower case is encodable but not part of the alphabet: 'a' fails IsBaudotChar, yet
        // encodes just as 'A' does.
        const bool lower = b >= 'a' && b <= 'z';
        const char folded = lower ? static_cast<char>(b - 32) : c;
        SCOPED_TRACE(b);
        EXPECT_EQ(IsBaudotChar(c), alphabet.count(b) == 1);
        EXPECT_EQ(!BaudotEncode(c).empty(), IsBaudotChar(folded));
        if (lower) {
            EXPECT_FALSE(IsBaudotChar(c));
            EXPECT_EQ(BaudotEncode(c), BaudotEncode(folded));
        }
    }
}

TEST(BaudotEncode, LettersGoInLettersAndFiguresInFigures)
{
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.Code);
        // Skipped rows, such as space and line feed, do not follow the pattern of a column's shift
        // and then the code; the next test lists them singly.
        if (row.Letter == row.Figure) continue;  // no meaning, or the same in both columns
        if (row.Letter != '\0') {
            // The shift code comes first: 'E' gives 31, 1, while '3' from the same row gives 27,
            // 1.
            EXPECT_EQ(BaudotEncode(row.Letter), Codes({31, row.Code}));
        }
        if (row.Figure != '\0') {
            EXPECT_EQ(BaudotEncode(row.Figure), Codes({27, row.Code}));
        }
    }
}

TEST(BaudotEncode, CharactersOfBothColumnsAndTheShiftCharacters)
{
    // Space carries a letters shift, while carriage return, line feed and the two shift characters
    // are one code each.
    const struct { char C; std::string Codes; } cases[] = {
        {' ', Codes({31, 4})}, {'\r', Codes({8})},   {'\n', Codes({2})},
        {'<', Codes({31})},    {'>', Codes({27})},   {'\a', Codes({27, 5})},
        {'a', Codes({31, 3})}, {'%', ""}, {'*', ""}, {'+', ""}, {'=', ""}, {'@', ""},
        {'\t', ""}, {'\b', ""}, {'\x7f', ""}, {'\0', ""}, {'[', ""}, {'~', ""},
        {static_cast<char>(128), ""}, {static_cast<char>(255), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(BaudotEncode(c.C), c.Codes) << int(c.C);
}

TEST(BaudotDecode, EveryCodeInBothShifts)
{
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.Code);
        const auto code = static_cast<std::uint8_t>(row.Code);
        EXPECT_EQ(BaudotDecode(code, ShiftState::LTRS), row.Letter ? std::string(1, row.Letter) : "");
        EXPECT_EQ(BaudotDecode(code, ShiftState::FIGS), row.Figure ? std::string(1, row.Figure) : "");
    }
    // Baudot codes have five bits, so 32 and above must decode to nothing, not wrap round to a
    // valid row.
    for (int b = 32; b < 256; ++b) {
        EXPECT_EQ(BaudotDecode(static_cast<std::uint8_t>(b), ShiftState::LTRS), "") << b;
        EXPECT_EQ(BaudotDecode(static_cast<std::uint8_t>(b), ShiftState::FIGS), "") << b;
    }
}

TEST(BaudotDecode, UndoesTheEncodingOfEveryCharacterButCarriageReturn)
{
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Carriage return cannot make the round trip, as its code 8 decodes to an empty string.
        if (!IsBaudotChar(c) || c == '\r') continue;
        const std::string codes = BaudotEncode(c);
        // Of two codes the first is the shift, 31 or 27, which are also the enumerator values. A
        // single code reads the same in both shifts, so LTRS will do.
        const ShiftState shift = codes.size() == 2 ? static_cast<ShiftState>(codes[0]) : ShiftState::LTRS;
        EXPECT_EQ(BaudotDecode(static_cast<std::uint8_t>(codes.back()), shift), std::string(1, c)) << b;
    }
}

TEST(ShiftState, CodesAndStatusText)
{
    EXPECT_EQ(static_cast<int>(ShiftState::LTRS), 31);
    EXPECT_EQ(static_cast<int>(ShiftState::FIGS), 27);
    EXPECT_STREQ(ShiftStateText(ShiftState::LTRS), "LTRS");
    EXPECT_STREQ(ShiftStateText(ShiftState::FIGS), "FIGS");
}

} // namespace
} // namespace zorvek
