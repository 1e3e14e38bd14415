#include "codes/baudot.h"

#include <array>

namespace zorvek {
namespace {

// Columns of the code table by code; '\0' is a code that prints nothing.
constexpr char kLetters[33] = {'\0', 'E', '\n', 'A', ' ', 'S', 'I', 'U', '\0', 'D', 'R',
                               'J', 'N', 'F', 'C', 'K', 'T', 'Z', 'L', 'W', 'H', 'Y',
                               'P', 'Q', 'O', 'B', 'G', '>', 'M', 'X', 'V', '<', '\0'};
constexpr char kFigures[33] = {'\0', '3', '\n', '-', ' ', '\a', '8', '7', '\0', '$', '4',
                               '\'', ',', '!', ':', '(', '5', '"', ')', '2', '#', '6',
                               '0', '1', '9', '?', '&', '>', '.', '/', ';', '<', '\0'};

// What one character encodes as: up to two codes.
struct Encoding {
    std::uint8_t Length = 0;
    std::uint8_t Codes[2] = {0, 0};
};

constexpr std::array<Encoding, 256> BuildEncodings()
{
    std::array<Encoding, 256> table{};
    for (std::uint8_t code = 0; code < 32; ++code) {
        const auto letter = static_cast<unsigned char>(kLetters[code]);
        const auto figure = static_cast<unsigned char>(kFigures[code]);
        // Both columns agree on line feed, space and the shift characters; those are
        // handled below.
        if (letter != figure) {
            if (letter != 0) table[letter] = {2, {kLtrsCode, code}};
            if (figure != 0) table[figure] = {2, {kFigsCode, code}};
        }
    }
    table[' '] = {2, {kLtrsCode, 4}};  // a space always leaves the far end in letters
    table['\r'] = {1, {8, 0}};
    table['\n'] = {1, {2, 0}};
    table['<'] = {1, {kLtrsCode, 0}};
    table['>'] = {1, {kFigsCode, 0}};
    for (unsigned char c = 'a'; c <= 'z'; ++c) table[c] = table[c - 'a' + 'A'];
    return table;
}

constexpr std::array<Encoding, 256> kEncodings = BuildEncodings();

} // namespace

const char* ShiftStateText(ShiftState shift) { return shift == ShiftState::FIGS ? "FIGS" : "LTRS"; }

std::string BaudotEncode(char c)
{
    const Encoding& e = kEncodings[static_cast<unsigned char>(c)];
    return std::string(reinterpret_cast<const char*>(e.Codes), e.Length);
}

bool IsBaudotChar(char c)
{
    return (c < 'a' || c > 'z') && kEncodings[static_cast<unsigned char>(c)].Length != 0;
}

char BaudotDecodeChar(std::uint8_t code, ShiftState shift)
{
    if (code > 31) return '\0';
    return shift == ShiftState::FIGS ? kFigures[code] : kLetters[code];
}

std::string BaudotDecode(std::uint8_t code, ShiftState shift)
{
    const char c = BaudotDecodeChar(code, shift);
    return c == '\0' ? std::string() : std::string(1, c);
}

} // namespace zorvek
