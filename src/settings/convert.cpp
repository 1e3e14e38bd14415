/*
 * Turns decimal text into a 32-bit integer and back, throwing on overflow or stray characters
 * instead of returning a partial number.
 */
#include "settings/convert.h"

#include <charconv>

namespace zorvek {

std::int32_t StrToInt(const std::string& text)
{
    auto fail = [&]() -> std::int32_t {
        throw EConvertError("'" + text + "' is not a valid integer value");
    };
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (first != last && *first == '+') ++first;  // from_chars takes '-' only
    // A minus counts as a sign only where no plus was skipped, so "+-5" fails.
    const char* digits = (first != last && *first == '-' && first == text.data() + b) ? first + 1 : first;
    if (digits == last || *digits < '0' || *digits > '9') return fail();
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // Refuses 2147483648, which is out of range, and "12 3", where parsing stops at the blank.
    if (ec != std::errc() || end != last) return fail();
    return value;
}

std::string IntToStr(std::int32_t value) { return std::to_string(value); }

} // namespace zorvek
