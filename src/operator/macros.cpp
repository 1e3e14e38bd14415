/*
 * Turns two-character "%" codes into the text they stand for: callsigns, test lines, the custom
 * macro and UTC stamps. ExpandMacros cuts a string into pairs and hands them to ExpandMacro, which
 * compares the code in a chain of tests and builds the result from the borrowed MacroSources. Time
 * is frozen in a ClockReading first, since the time and date texts come from separate calls that
 * would otherwise read the clock again.
 */
#include "operator/macros.h"

#include "codes/clocktext.h"
#include "settings/terminalsettings.h"

namespace zorvek {
namespace {

// The clock as it read once: the time and date parts of one expansion agree even when the
// second, minute or day turns over between them.
class ClockReading final : public Clock {
public:
    // Both values are read here, once. The source clock is not kept, so later calls on this object
    // cannot move on.
    explicit ClockReading(const Clock& clock) : local_(clock.LocalNow()), bias_(clock.TimeZoneBiasMinutes()) {}
    std::chrono::local_seconds LocalNow() const override { return local_; }
    int TimeZoneBiasMinutes() const override { return bias_; }

private:
    std::chrono::local_seconds local_;
    int bias_;
};

DateNames NamesOf(const MacroSources& sources) { return sources.Names ? sources.Names() : SystemDateNames(); }

// "05UTC1405Z JAN 00 UTC ": day, hour and minute, month and year.
std::string DateTimeGroup(const Clock& clock, const DateNames& names)
{
    std::string time = UtcTimeText(clock);  // "14:05:09 UTC "
    // The positions rely on two-digit fields, and the second erase counts in the text already
    // shortened by the first.
    time.erase(2, 1);                       // "1405:09 UTC "
    time.erase(4);                          // "1405"
    std::string day = UtcDateText("dd", clock, names);  // "05 UTC"
    day.erase(2, 1);                                     // "05UTC"
    return day + time + "Z " + UtcDateText("mmm yy", clock, names) + " ";
}

} // namespace

std::string RyLine()
{
    std::string line;
    for (int i = 0; i < 33; ++i) line += "RY";
    return line + "\r\n";
}

std::string RulerLine()
{
    std::string line;
    for (int column = 1; column <= 85; ++column) {
        // Tens are tested first because multiples of 10 are also multiples of 5: column 20 gives
        // "2", column 25 gives "!".
        if (column % 10 == 0) line += static_cast<char>('0' + column / 10 % 10);
        else if (column % 5 == 0) line += '!';
        else line += '.';
    }
    return line + "\r\n";
}

// The armed state outlives other characters and ends at the next r or n. A backslash, "a", "r"
// gives "a" and CR; a backslash followed by "rn" gives CR alone, because the r has disarmed it.
// The backslash itself is not output, even when doubled.
std::string DecodeCustomMacro(std::string_view escapeText)
{
    std::string out;
    bool escaped = false;
    for (const char c : escapeText) {
        switch (c) {
        case 'r':
        case 'R':
            if (escaped) out += '\r';
            escaped = false;
            break;
        case 'n':
            if (escaped) out += '\n';
            escaped = false;
            break;
        case '\\':
            escaped = true;
            break;
        default:
            out += c;
        }
    }
    return out;
}

MacroSources MacroSourcesOf(const TerminalSettings& settings, std::string_view hisCall, const Clock& time,
                            DateNamesProvider names)
{
    // The result holds views and a clock reference, not copies, so the text behind them and the
    // clock must outlive it.
    return MacroSources{settings.MyCall, hisCall,  settings.QBF, settings.DateFormat, settings.CustomMacro,
                        time,            std::move(names)};
}

std::string ExpandMacro(std::string_view text, const MacroSources& s)
{
    const std::string_view code = text.substr(0, 2);
    const std::string myCall(s.MyCall);
    const std::string qbf(s.QBF);
    if (code == "%I") return "DE " + myCall + " ";
    if (code == "%Q") return qbf + "\r\n";
    if (code == "%S") {
        const std::string line = qbf + " DE " + myCall + "\r\n";
        return line + line + RyLine();
    }
    if (code == "%B") {
        const ClockReading now(s.Time);
        return UtcTimeText(now) + UtcDateText(s.DateFormat, now, NamesOf(s)) + " ";
    }
    if (code == "%T") return UtcTimeText(s.Time) + " ";
    if (code == "%D") return UtcDateText(s.DateFormat, s.Time, NamesOf(s)) + " ";
    if (code == "%W") return std::string(kLetterShifts);
    // The temporary reading lives until the call returns, long enough for the three texts
    // DateTimeGroup builds from it.
    if (code == "%Z") return DateTimeGroup(ClockReading(s.Time), NamesOf(s));
    if (code == "%R") return RulerLine();
    if (code == "%Y") return RyLine();
    if (code == "%M") return myCall;
    if (code == "%C") return std::string(s.HisCall);
    if (code == "%X") return DecodeCustomMacro(s.CustomMacro);
    if (code == "%%") return "%";
    return std::string(code);
}

std::string ExpandMacros(std::string_view codes, const MacroSources& sources)
{
    // One reading of the clock for all of them: ALT-B never pairs one day's time with the
    // next day's date.
    const ClockReading now(sources.Time);
    // The clock member is a reference, so swapping it takes a new MacroSources. It must not
    // outlive `now`.
    const MacroSources atOneTime{sources.MyCall,      sources.HisCall, sources.QBF, sources.DateFormat,
                                 sources.CustomMacro, now,             sources.Names};
    std::string out;
    // Results are not expanded again: "%%T" gives "%" and then "T". With an odd length the last
    // piece is one character and expands to itself.
    for (std::size_t i = 0; i < codes.size(); i += 2) out += ExpandMacro(codes.substr(i, 2), atOneTime);
    return out;
}

} // namespace zorvek
