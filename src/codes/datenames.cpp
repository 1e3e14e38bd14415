/*
 * Fetches day and month names from a locale object of its own, leaving the program's global locale
 * alone, and converts each name from that locale's character set to Latin-1. An empty locale name
 * is first resolved from the environment.
 */
#include "codes/datenames.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zorvek {

std::string ToLatin1(std::string_view text, const char* charset)
{
    // Bytes in Latin-1 or plain ASCII are already valid Latin-1 and need no converter.
    if (std::strcmp(charset, "ISO-8859-1") == 0 || std::strcmp(charset, "ANSI_X3.4-1968") == 0)
        return std::string(text);
    const iconv_t cd = iconv_open("ISO-8859-1//TRANSLIT", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string out;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        // Success means the whole input is used up, so the loop ends.
        if (r != static_cast<std::size_t>(-1)) continue;
        // The buffer was full; iconv has advanced in and inLeft, so the next round goes on from
        // there.
        if (errno == E2BIG) continue;
        if (errno == EILSEQ) {
            out += '?';  // malformed: skip one byte
            ++in;
            --inLeft;
        } else {
            out += '?';  // incomplete character at the end
            break;
        }
    }
    iconv_close(cd);
    return out;
}

namespace {

// The locale the environment chooses for LC_TIME, the way setlocale(LC_TIME, "") would.
std::string EnvironmentTimeLocale()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty text counts as unset.
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

} // namespace

// localeName must not be null: its first character is read to tell "" from a name.
DateNames LocaleDateNames(const char* localeName)
{
    // The names come in the character set of their own locale, so LC_CTYPE is taken from
    // the same locale as LC_TIME.
    const std::string name = *localeName != '\0' ? localeName : EnvironmentTimeLocale();
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    // Copied, because later nl_langinfo_l calls may overwrite the text it returns.
    const std::string charset = nl_langinfo_l(CODESET, loc);
    auto item = [&](nl_item i) { return ToLatin1(nl_langinfo_l(i, loc), charset.c_str()); };
    DateNames names;
    for (int d = 0; d < 7; ++d) {
        names.ShortDayNames[d] = item(ABDAY_1 + d);
        names.LongDayNames[d] = item(DAY_1 + d);
    }
    for (int m = 0; m < 12; ++m) {
        names.ShortMonthNames[m] = item(ABMON_1 + m);
        names.LongMonthNames[m] = item(MON_1 + m);
    }
    // names holds its own strings by now, so the locale can go.
    freelocale(loc);
    return names;
}

DateNames SystemDateNames() { return LocaleDateNames(""); }

} // namespace zorvek
