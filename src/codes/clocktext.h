#pragma once
// UTC clock and date texts for the status bar and the macros.

#include "codes/clock.h"
#include "codes/datenames.h"

#include <chrono>
#include <string>
#include <string_view>

namespace zorvek {

// Date and time in a format text:
//   d dd       day of month, without / with leading zero   ddd dddd  short / long day name
//   m mm       month number, without / with leading zero   mmm mmmm  short / long month name
//   yy yyyy    two- / four-digit year
//   h hh       hour, n nn minute, s ss second (without / with leading zero)
//   AM/PM      "AM" or "PM"; anywhere in the format it puts the hours on the 12-hour clock
// Letters are read as such only in lower case, longest first ("ddddd" is "dddd" then "d",
// a lone "y" is copied); every other character is copied.
std::string FormatDateTime(std::string_view format, std::chrono::sys_seconds time, const DateNames& names);

// The offset to add to local time to get UTC, in days.
double TimeZoneBias(const Clock& clock = SystemClock::Instance());

// The UTC time of day, "hh:nn:ss" then " UTC ": "14:05:09 UTC ".
std::string UtcTimeText(const Clock& clock = SystemClock::Instance());

// UtcTimeText for a display refreshed many times a second: the text is built again only
// when the clock has moved on to another second.
class UtcTimeTextCache {
public:
    const std::string& Text(const Clock& clock = SystemClock::Instance());

private:
    std::chrono::sys_seconds second_{};
    bool valid_ = false;
    std::string text_;
};

// The UTC date and time in the format, then " UTC", upper case (ASCII letters only):
// "dddd, mmmm d, yyyy" gives "MONDAY, NOVEMBER 21, 2011 UTC".
std::string UtcDateText(std::string_view format, const Clock& clock = SystemClock::Instance(),
                        const DateNames& names = SystemDateNames());

} // namespace zorvek
