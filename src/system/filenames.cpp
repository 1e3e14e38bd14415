#include "system/filenames.h"

namespace zorvek {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the last full stop, the first character not counted; npos when there is none.
std::size_t LastFullStop(std::string_view name)
{
    const std::size_t p = name.rfind('.');
    return p == 0 ? std::string_view::npos : p;
}

} // namespace

std::string FileNameOnly(std::string_view path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string AddNumberToFileName(std::string_view name)
{
    const std::size_t p = LastFullStop(name);
    if (p == std::string_view::npos) return std::string(name) + "(000).txt";
    std::string numbered(name);
    numbered.insert(p, "(000)");
    return numbered;
}

bool IncrementFileNumber(std::string& name)
{
    const std::size_t p = LastFullStop(name);
    if (p == std::string::npos || p < 3 || name[p - 1] != ')') return false;
    std::size_t first = p - 1;  // first digit, once found
    while (first > 0 && IsDigit(name[first - 1])) --first;
    if (first == p - 1 || first == 0 || name[first - 1] != '(') return false;

    // Decimal addition on the text itself, so no length of number can overflow.
    std::string digits = name.substr(first, p - 1 - first);
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
    // At least three digits, as the counter has always written them.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    name.replace(first, p - 1 - first, digits);
    return true;
}

} // namespace zorvek
