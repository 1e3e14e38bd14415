#pragma once
// The five-bit teleprinter code of the US variant of ITA2: one character to its codes and
// one code back to its character. Pure table look-ups; the shift-keeping conversions of
// whole texts are BaudotEncoder and BaudotDecoder.

#include <cstdint>
#include <string>

namespace zorvek {

inline constexpr std::uint8_t kLtrsCode = 31;
inline constexpr std::uint8_t kFigsCode = 27;

// Which column of the code table a code is read in; the values are the shift codes.
enum class ShiftState : std::uint8_t { LTRS = kLtrsCode, FIGS = kFigsCode };

// "LTRS" or "FIGS", as the status bar shows the state.
const char* ShiftStateText(ShiftState shift);

// The codes that send c: a shift code and the character's code for letters (a..z folded to
// A..Z), figures, bell and space; the single code for carriage return (8), line feed (2),
// "<" (31, LTRS) and ">" (27, FIGS); nothing for every other character.
std::string BaudotEncode(char c);

// True exactly for the characters BaudotEncode gives codes for, lower-case letters excluded
// (callers fold case first).
bool IsBaudotChar(char c);

// The character of one received code in the given shift: nothing for 0, for 8 (a new line
// starts on line feed alone) and for every byte above 31; ">" and "<" for the shift codes.
std::string BaudotDecode(std::uint8_t code, ShiftState shift);

// BaudotDecode's table without the string: the character, or '\0' for nothing.
char BaudotDecodeChar(std::uint8_t code, ShiftState shift);

} // namespace zorvek
