/*
 * Builds and counts up the "(000)" numbers in file names, working on text alone and never touching
 * the disc. AddNumberToFileName makes the first name of a series and IncrementFileNumber steps it.
 * NumberAfterHighest finds the highest number among given names and lets IncrementFileNumber take
 * the step after it. Numbers stay digit strings throughout, so their length has no limit.
 */
#include "system/filenames.h"

#include <algorithm>

namespace zorvek {
namespace {

// Compares with ASCII digits directly, so neither the locale nor a negative char matters.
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
    // The shortest form that fits is "(0)." with its full stop at index 3.
    if (p == std::string::npos || p < 3 || name[p - 1] != ')') return false;
    std::size_t first = p - 1;  // first digit, once found
    while (first > 0 && IsDigit(name[first - 1])) --first;
    // Refuses "()" with no digit, and digits with no "(" before them.
    if (first == p - 1 || first == 0 || name[first - 1] != '(') return false;

    // Decimal addition on the text itself, so no length of number can overflow.
    std::string digits = name.substr(first, p - 1 - first);
    // Trailing nines turn to zero and carry left: "199" becomes "100" with i at 1, then its first
    // digit goes up to give "200". For "999" i reaches 0 and a new "1" goes in front.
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

std::string NumberAfterHighest(const std::string& numbered, const std::vector<std::string>& folderNames)
{
    const std::size_t stop = LastFullStop(numbered);
    const std::size_t open = numbered.rfind('(', stop);
    const std::size_t slash = numbered.find_last_of("/\\");
    // The last test refuses a "(" that belongs to a folder's name.
    if (stop == std::string::npos || stop < 1 || numbered[stop - 1] != ')' || open == std::string::npos ||
        (slash != std::string::npos && open < slash))
        return numbered;
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string stem = numbered.substr(nameStart, open + 1 - nameStart);  // "net("
    const std::string tail = numbered.substr(stop - 1);                         // ").txt"
    std::string highest;  // digits without leading zeros; empty: none found
    bool found = false;
    for (const std::string& name : folderNames) {
        // The size test demands at least one digit, so "net().txt" is skipped, and keeps stem and
        // tail from overlapping.
        if (name.size() <= stem.size() + tail.size() || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string digits = name.substr(stem.size(), name.size() - stem.size() - tail.size());
        bool allDigits = true;
        for (const char c : digits) allDigits &= IsDigit(c);
        if (!allDigits) continue;
        // For "000" the search gives npos, and min turns that into erasing everything; found
        // records that a number was there.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        // Without leading zeros the longer number is the larger, so "10" beats "9"; plain text
        // order would decide that only at equal length.
        if (!found || digits.size() > highest.size() || (digits.size() == highest.size() && digits > highest))
            highest = digits;
        found = true;
    }
    if (!found) return numbered;
    while (highest.size() < 3) highest.insert(highest.begin(), '0');
    // The number in `numbered` itself plays no part: only the folder's highest counts.
    std::string next = numbered.substr(0, open + 1) + highest + numbered.substr(stop - 1);
    IncrementFileNumber(next);
    return next;
}

} // namespace zorvek
