/*
 * Writes a UTC instant through a format text in one pass: each step measures a run of equal
 * letters, takes as many as form a field and copies what is no field. The clock and date texts
 * feed it the time of a Clock and add the UTC suffix. The cache keeps the last finished time text
 * together with its second.
 */
#include "codes/clocktext.h"

#include "codes/asciitext.h"

#include <cstdio>

namespace zorvek {
namespace {

// width is a minimum: 5 in width 2 gives "05", 12 in width 1 stays "12".
std::string Number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

std::size_t RunLength(std::string_view text, std::size_t at)
{
    std::size_t n = 1;
    while (at + n < text.size() && text[at + n] == text[at]) ++n;
    return n;
}

} // namespace

std::string FormatDateTime(std::string_view format, std::chrono::sys_seconds time, const DateNames& names)
{
    using namespace std::chrono;
    // floor rounds down even before 1970, so the time of day left over is not negative.
    const sys_days date = floor<days>(time);
    const year_month_day ymd{date};
    const hh_mm_ss<seconds> clock{time - date};
    const int yearNumber = static_cast<int>(ymd.year());
    const unsigned monthIndex = static_cast<unsigned>(ymd.month()) - 1;
    const unsigned dayNumber = static_cast<unsigned>(ymd.day());
    // c_encoding counts from Sunday as 0, the order of the name arrays.
    const unsigned weekdayIndex = weekday{date}.c_encoding();
    const int hour = static_cast<int>(clock.hours().count());

    constexpr std::string_view kAmPm = "AM/PM";
    const bool twelveHour = format.find(kAmPm) != std::string_view::npos;
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;

    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        if (format.substr(i, kAmPm.size()) == kAmPm) {
            out += hour < 12 ? "AM" : "PM";
            i += kAmPm.size();
            continue;
        }
        const char c = format[i];
        const std::size_t run = RunLength(format, i);
        std::size_t used = 1;
        switch (c) {
        case 'd':
            used = std::min<std::size_t>(run, 4);
            out += used == 1   ? Number(static_cast<int>(dayNumber), 1)
                   : used == 2 ? Number(static_cast<int>(dayNumber), 2)
                   : used == 3 ? names.ShortDayNames[weekdayIndex]
                               : names.LongDayNames[weekdayIndex];
            break;
        case 'm':
            used = std::min<std::size_t>(run, 4);
            out += used == 1   ? Number(static_cast<int>(monthIndex + 1), 1)
                   : used == 2 ? Number(static_cast<int>(monthIndex + 1), 2)
                   : used == 3 ? names.ShortMonthNames[monthIndex]
                               : names.LongMonthNames[monthIndex];
            break;
        case 'y':
            // There is no three-digit year: "yyy" in 2011 gives "11" and then a copied "y".
            used = run >= 4 ? 4 : run >= 2 ? 2 : 1;
            if (used == 1) out += c;
            else out += used == 4 ? Number(yearNumber, 4) : Number(yearNumber % 100, 2);
            break;
        case 'h':
        case 'n':
        case 's': {
            used = std::min<std::size_t>(run, 2);
            const int value = c == 'h'   ? shownHour
                              : c == 'n' ? static_cast<int>(clock.minutes().count())
                                         : static_cast<int>(clock.seconds().count());
            out += Number(value, static_cast<int>(used));
            break;
        }
        default:
            out += c;
        }
        i += used;
    }
    return out;
}

// A day has 1440 minutes, so a bias of 300 gives about 0.208.
double TimeZoneBias(const Clock& clock) { return clock.TimeZoneBiasMinutes() / 1440.0; }

namespace {

std::string TimeOfDayText(std::chrono::sys_seconds utc)
{
    static const DateNames kNoNames;  // the time of day needs no names
    return AsciiUpperCase(FormatDateTime("hh:nn:ss", utc, kNoNames) + " UTC ");
}

} // namespace

std::string UtcTimeText(const Clock& clock) { return TimeOfDayText(clock.UtcNow()); }

// The reference is to the cache's own string, which the next rebuild overwrites.
const std::string& UtcTimeTextCache::Text(const Clock& clock)
{
    const std::chrono::sys_seconds now = clock.UtcNow();
    // The initial second_ is itself a real instant, so valid_ is what marks the cache as still
    // empty. Testing for inequality also rebuilds the text when the clock is set back.
    if (!valid_ || now != second_) {
        text_ = TimeOfDayText(now);
        second_ = now;
        valid_ = true;
    }
    return text_;
}

std::string UtcDateText(std::string_view format, const Clock& clock, const DateNames& names)
{
    return AsciiUpperCase(FormatDateTime(format, clock.UtcNow(), names) + " UTC");
}

} // namespace zorvek
