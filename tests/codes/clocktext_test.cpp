/*
 * Checks the clock and date texts, the names and character sets behind them, and the system clock.
 * Most tests put a fixed local time and zone bias into a clock and compare the text made from it;
 * UTC is local time plus the bias. The date names are passed in as a table, so formatting does not
 * depend on the machine's locale. The system clock tests change the TZ variable of the whole
 * process and put it back afterwards.
 */
#include "codes/clocktext.h"
#include "support/fixedclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ctime>
#include <string>

namespace zorvek {
namespace {

using namespace std::chrono;

// A clock that stands still at a given local time in a given zone.
using testkit::FixedClock;

local_seconds Local(year_month_day date, int h, int m, int s)
{
    return local_days{date} + hours{h} + minutes{m} + seconds{s};
}

sys_seconds Utc(year_month_day date, int h, int m, int s)
{
    return sys_days{date} + hours{h} + minutes{m} + seconds{s};
}

// Names unlike any locale's, so a test shows which table they came from.
DateNames TestNames()
{
    DateNames n;
    // Days are indexed from Sunday at 0. The \xe4 is a single Latin-1 byte.
    n.LongDayNames = {"sonntag", "montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag"};
    n.ShortDayNames = {"so", "mo", "di", "mi", "do", "fr", "sa"};
    n.LongMonthNames = {"januar", "februar", "m\xe4rz", "april", "mai", "juni", "juli",
                        "august", "september", "oktober", "november", "dezember"};
    n.ShortMonthNames = {"jan", "feb", "m\xe4r", "apr", "mai", "jun", "jul", "aug", "sep", "okt", "nov", "dez"};
    return n;
}

constexpr year_month_day kMonday = 2011y / November / 21d;

TEST(UtcTimeText, AddsTheZoneBiasAndEndsWithASpace)
{
    // Each row is the same moment seen from another zone: 15:05:09 with a bias of -60 and 19:35:09
    // with -330 both give 14:05:09.
    const struct { local_seconds Local; int Bias; } cases[] = {
        {Local(kMonday, 15, 5, 9), -60},   // central Europe, winter
        {Local(kMonday, 9, 5, 9), 300},    // New York
        {Local(kMonday, 19, 35, 9), -330}, // India
        {Local(kMonday, 14, 5, 9), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UtcTimeText(FixedClock(c.Local, c.Bias)), "14:05:09 UTC ") << c.Bias;
    }
    EXPECT_EQ(UtcTimeText(FixedClock(Local(2011y / November / 22d, 0, 30, 0), 60)), "01:30:00 UTC ");
}

// A clock that only knows UTC: reading the local time or the zone is a fault here.
class UtcOnlyClock : public Clock {
public:
    sys_seconds Now;
    // Returning a default value after the failure lets the test run on and report further reads.
    local_seconds LocalNow() const override { ADD_FAILURE() << "local time read"; return {}; }
    int TimeZoneBiasMinutes() const override { ADD_FAILURE() << "zone read"; return 0; }
    sys_seconds UtcNow() const override { return Now; }
};

TEST(UtcTimeTextCache, FollowsTheClockSecondBySecondWithoutTheZone)
{
    UtcOnlyClock clock;
    UtcTimeTextCache cache;
    // One cache serves all the rows, so each tests the text kept from the row before: the same
    // second again, the next one, midnight, a step back, and an equal time of day a year later.
    const struct { sys_seconds Now; const char* Text; } steps[] = {
        {Utc(kMonday, 23, 59, 58), "23:59:58 UTC "},
        {Utc(kMonday, 23, 59, 58), "23:59:58 UTC "},
        {Utc(kMonday, 23, 59, 59), "23:59:59 UTC "},
        {Utc(2011y / November / 22d, 0, 0, 0), "00:00:00 UTC "},
        {Utc(kMonday, 12, 0, 0), "12:00:00 UTC "},  // the clock set back
        {Utc(2012y / November / 21d, 12, 0, 0), "12:00:00 UTC "},  // same time of day, another day
    };
    for (const auto& s : steps) {
        clock.Now = s.Now;
        EXPECT_EQ(cache.Text(clock), s.Text);
        EXPECT_EQ(UtcTimeText(clock), s.Text);
    }
}

TEST(UtcDateText, LongDateCrossesMidnightToUtc)
{
    // Half past midnight on the 22nd, less 60 minutes, is 23:30 on Monday the 21st in UTC. The
    // weekday and the day number must both come from that date.
    const FixedClock clock(Local(2011y / November / 22d, 0, 30, 0), -60);
    EXPECT_EQ(UtcDateText("dddd, mmmm d, yyyy", clock, TestNames()), "MONTAG, NOVEMBER 21, 2011 UTC");
    EXPECT_EQ(UtcDateText("mmm", clock, TestNames()), "NOV UTC");
    // The suffix with its leading space is added even when the format is empty.
    EXPECT_EQ(UtcDateText("", clock, TestNames()), " UTC");
}

TEST(UtcDateText, UpperCasesAsciiLettersOnly)
{
    const FixedClock clock(Local(2011y / March / 2d, 12, 0, 0), 0);
    // Upper-casing applies to the finished text, so the copied x changes as well as the month
    // name, while the byte \xe4 stays as it is.
    EXPECT_EQ(UtcDateText("mmmm x\xe4", clock, TestNames()), "M\xe4RZ X\xe4 UTC");
}

TEST(TimeZoneBias, IsTheBiasInDays)
{
    // A day has 1440 minutes, so -60 gives -1/24.
    EXPECT_DOUBLE_EQ(TimeZoneBias(FixedClock(Local(kMonday, 0, 0, 0), -60)), -60 / 1440.0);
    EXPECT_DOUBLE_EQ(TimeZoneBias(FixedClock(Local(kMonday, 0, 0, 0), 300)), 300 / 1440.0);
}

TEST(FormatDateTime, FormatLanguage)
{
    // Monday has two-digit day, month and hour, Sunday one-digit values throughout, so the pair
    // shows where a field is padded with a zero.
    const sys_seconds monday = Utc(kMonday, 14, 5, 9);
    const sys_seconds sunday = Utc(2009y / March / 1d, 0, 7, 3);
    // The longest field is taken first and the rest is read anew: ddddd is dddd and then d, giving
    // montag and 21; yyy is yy and a lone y. Minutes are n, because m is the month.
    const struct { sys_seconds Time; const char* Format; const char* Text; } cases[] = {
        {monday, "d dd ddd dddd", "21 21 mo montag"},
        {sunday, "d dd ddd dddd", "1 01 so sonntag"},
        {monday, "m mm mmm mmmm", "11 11 nov november"},
        {sunday, "m mm mmm mmmm", "3 03 m\xe4r m\xe4rz"},
        {monday, "yy yyyy", "11 2011"},
        {sunday, "yy/yyyy", "09/2009"},
        {monday, "h hh n nn s ss", "14 14 5 05 9 09"},
        {sunday, "h:n:s hh:nn:ss", "0:7:3 00:07:03"},
        {monday, "ddddd", "montag21"},           // longest first
        {monday, "y yyy", "y 11y"},              // a lone y is copied
        {monday, "D M Y H N S x-, %", "D M Y H N S x-, %"},
        {monday, "dd.mm.yyyy hh:nn", "21.11.2011 14:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, c.Time, TestNames()), c.Text) << c.Format;
}

TEST(FormatDateTime, AmPmSwitchesToTheTwelveHourClock)
{
    // Hours 0 and 12 both show as 12. The marker stands behind the hour here, so the hour depends
    // on text that comes later in the format.
    const struct { int Hour; const char* Text; } cases[] = {
        {0, "12:30 AM"}, {1, "1:30 AM"}, {11, "11:30 AM"}, {12, "12:30 PM"}, {13, "1:30 PM"}, {23, "11:30 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime("h:nn AM/PM", Utc(kMonday, c.Hour, 30, 0), TestNames()), c.Text) << c.Hour;
    }
    // Placed first, it still governs the hours; without it the clock has 24 hours.
    EXPECT_EQ(FormatDateTime("AM/PM hh", Utc(kMonday, 13, 0, 0), TestNames()), "PM 01");
    // Without the marker each m is read as the month, 11, and the a, / and p are copied.
    EXPECT_EQ(FormatDateTime("hh am/pm", Utc(kMonday, 13, 0, 0), TestNames()), "13 a11/p11");  // only upper case names the marker
}

TEST(DateNames, CLocaleGivesTheEnglishNames)
{
    // A locale that does not exist gives the English names too, not an error or empty entries.
    for (const char* locale : {"C", "C.UTF-8", "no_SUCH.locale"}) {
        SCOPED_TRACE(locale);
        const DateNames names = LocaleDateNames(locale);
        EXPECT_EQ(names.LongDayNames[0], "Sunday");
        EXPECT_EQ(names.LongDayNames[1], "Monday");
        EXPECT_EQ(names.ShortDayNames[6], "Sat");
        EXPECT_EQ(names.LongMonthNames[10], "November");
        EXPECT_EQ(names.ShortMonthNames[0], "Jan");
    }
}

TEST(DateNames, TextOfOtherCharacterSetsBecomesLatin1)
{
    EXPECT_EQ(ToLatin1("M\xc3\xa4rz", "UTF-8"), "M\xe4rz");
    EXPECT_EQ(ToLatin1("M\xe4rz", "ISO-8859-1"), "M\xe4rz");
    // The literal is split because the b would otherwise be read as a further hex digit of \xba.
    EXPECT_EQ(ToLatin1("a\xc5\xba" "b", "UTF-8"), "a?b");  // no Latin-1 form
    EXPECT_EQ(ToLatin1("a\xff" "b", "UTF-8"), "a?b");      // malformed
    EXPECT_EQ(ToLatin1("a\xc3", "UTF-8"), "a?");           // cut short
    EXPECT_EQ(ToLatin1("", "UTF-8"), "");
}

// The machine's zone as TZ sets it; the zone is restored afterwards.
class SystemClockTest : public ::testing::Test {
protected:
    SystemClockTest()
    {
        // Copied into a string, since the pointer from getenv may no longer hold once setenv
        // changes the variable. An empty optional means TZ was not set, which is different from
        // being set to an empty text.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    ~SystemClockTest() override
    {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // Makes the C library read TZ again; without it the test's zone could stay in force after
        // the variable is restored.
        tzset();
    }
    static void SetZone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(SystemClockTest, BiasAndLocalTimeFollowTheZone)
{
    // POSIX zone texts count hours west of UTC as positive, the same sign as the bias: XXX-3 lies
    // three hours ahead and gives -180.
    const struct { const char* Tz; int Bias; } cases[] = {{"UTC0", 0}, {"XXX-3", -180}, {"YYY+5", 300}, {"ZZZ-5:30", -330}};
    for (const auto& c : cases) {
        SetZone(c.Tz);
        const SystemClock& clock = SystemClock::Instance();
        EXPECT_EQ(clock.TimeZoneBiasMinutes(), c.Bias) << c.Tz;
        // Local and system time are separate types, so the sum is carried over through its count
        // since the epoch.
        const auto utc = sys_seconds{(clock.LocalNow() + minutes{c.Bias}).time_since_epoch()};
        // The clocks are read one after the other, so a second may pass between them; the two
        // seconds allow for that.
        EXPECT_LE(abs(utc - floor<seconds>(system_clock::now())), seconds{2}) << c.Tz;
        // The status clock reads UTC without the zone; it must agree with local time plus bias.
        EXPECT_LE(abs(clock.UtcNow() - utc), seconds{2}) << c.Tz;
    }
}

} // namespace
} // namespace zorvek
