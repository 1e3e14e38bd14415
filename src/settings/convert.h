#pragma once
// Text-to-number conversion with the error text operators see in the error box.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zorvek {

// Raised for a text that is not a decimal whole number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decimal 32-bit integer with an optional sign; blanks around the digits are
// allowed because hand-edited INI files often carry them. Anything else throws
// EConvertError("'<text>' is not a valid integer value").
std::int32_t StrToInt(const std::string& text);

// Decimal text of a number, no leading zeros.
std::string IntToStr(std::int32_t value);

} // namespace zorvek
