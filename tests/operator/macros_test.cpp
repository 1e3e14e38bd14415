/*
 * Checks how percent codes in operator text become the text to send. A MacroSources bundles what
 * the codes draw on: the two calls, the test sentence, the date format, the custom macro, a clock
 * and a provider of day and month names. ExpandMacro handles one code at the start of its
 * argument, ExpandMacros a text with several in a row. Fixed clocks make the times predictable,
 * and a clock that advances with each reading shows how often it is read. The last tests cover the
 * decoding of the custom macro and the filling of the sources from the settings.
 */
#include "operator/macros.h"

#include "settings/terminalsettings.h"
#include "support/fixedclock.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

using namespace std::chrono;

using testkit::FixedClock;

// A clock that moves on one second every time it is read.
class TickingClock : public Clock {
public:
    // The first reading returns exactly this start time, since the step comes after the value is
    // taken.
    explicit TickingClock(local_seconds start) : next_(start) {}
    local_seconds LocalNow() const override { return next_++; }
    int TimeZoneBiasMinutes() const override { return 0; }

private:
    // Mutable because LocalNow is const in the interface, yet each reading has to move the time
    // on.
    mutable local_seconds next_;
};

local_seconds Local(year_month_day date, int h, int m, int s)
{
    // local_days gives midnight of the date, and the time of day is added to it.
    return local_days{date} + hours{h} + minutes{m} + seconds{s};
}

constexpr std::string_view kQbf = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890";
const std::string kRy = "RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY\r\n";

// The bias is added to local time to get UTC: 15:05:09 with -60 minutes is 14:05:09. Expected
// texts therefore differ from the local hour, which exposes a code that forgets the conversion.
class MacroTest : public ::testing::Test {
protected:
    // 14:05:09 UTC on Wednesday 5 January 2000, seen from central Europe.
    FixedClock clock_{Local(2000y / January / 5d, 15, 5, 9), -60};
    MacroSources Sources(const Clock& clock, std::string_view hisCall = "N0QRS")
    {
        // The doubled backslashes put a real backslash and a letter into the custom macro, which
        // is still in escaped form here. The names come from a callable, so they are fetched only
        // when a code needs them.
        return {"K9XYZ", hisCall, kQbf, "dddd, mmmm d, yyyy", "\\r\\r\\r\\r\\r\\r\\r\\nNNNN", clock,
                [] { return LocaleDateNames("C"); }};
    }
};

TEST_F(MacroTest, EveryCodeInTheTable)
{
    // %S sends this line twice and then the RY line.
    const std::string qbfLine = std::string(kQbf) + " DE K9XYZ\r\n";
    const struct { std::string_view Text; std::string Expansion; } cases[] = {
        {"%I", "DE K9XYZ "},
        {"%Q", std::string(kQbf) + "\r\n"},
        {"%S", qbfLine + qbfLine + kRy},
        {"%B", "14:05:09 UTC WEDNESDAY, JANUARY 5, 2000 UTC "},
        {"%T", "14:05:09 UTC  "},
        {"%D", "WEDNESDAY, JANUARY 5, 2000 UTC "},
        {"%W", "<<<<<<<<<<<<<<"},
        {"%Z", "05UTC1405Z JAN 00 UTC "},
        {"%R", "....!....1....!....2....!....3....!....4....!....5....!....6....!....7....!....8....!\r\n"},
        {"%Y", kRy},
        {"%M", "K9XYZ"},
        {"%C", "N0QRS"},
        {"%X", "\r\r\r\r\r\r\r\nNNNN"},
        {"%%", "%"},
        // Exactly and with case; the rest of the argument is ignored.
        {"%IK9", "DE K9XYZ "},
        {"%%T", "%"},
        {"%i", "%i"},
        {"%t", "%t"},
        {"%q", "%q"},
        {"%A", "%A"},
        {"%7", "%7"},
        {"I%", "I%"},
        {"%", "%"},
        {"T", "T"},
        {"", ""},
    };
    const MacroSources sources = Sources(clock_);
    for (const auto& c : cases) EXPECT_EQ(ExpandMacro(c.Text, sources), c.Expansion) << c.Text;

    // The sizes guard against a slip in the long literals above. For %R, eight groups of ten plus
    // "....!" make 85 characters, and CR LF brings them to 87; for %Y, 66 letters plus CR LF make
    // 68.
    EXPECT_EQ(ExpandMacro("%W", sources).size(), 14u);
    EXPECT_EQ(ExpandMacro("%R", sources).size(), 87u);
    EXPECT_EQ(ExpandMacro("%Y", sources).size(), 68u);
}

TEST_F(MacroTest, TimeThenDateHasTwoBlanksWhereTheCombinedCodeHasOne)
{
    const MacroSources sources = Sources(clock_);
    // %T ends in two blanks and %D adds none in front, so the pair keeps both.
    EXPECT_EQ(ExpandMacros("%T%D", sources), "14:05:09 UTC  WEDNESDAY, JANUARY 5, 2000 UTC ");
    EXPECT_EQ(ExpandMacro("%B", sources), "14:05:09 UTC WEDNESDAY, JANUARY 5, 2000 UTC ");
}

TEST_F(MacroTest, EmptyHisCallExpandsToNothing)
{
    EXPECT_EQ(ExpandMacro("%C", Sources(clock_, "")), "");
}

TEST_F(MacroTest, OneExpansionReadsTheClockOnceAcrossMidnight)
{
    // 23:59:59 on 31 December 1999; each further reading would be a second later.
    const local_seconds start = Local(1999y / December / 31d, 23, 59, 59);
    {
        // Each block builds its own clock, because a reading moves the time on and would shift the
        // next expectation.
        const TickingClock clock(start);
        // A second reading would fall on 1 January 2000, and day, month and year could no longer
        // all match 31 DEC 99.
        EXPECT_EQ(ExpandMacro("%Z", Sources(clock)), "31UTC2359Z DEC 99 UTC ");
    }
    {
        const TickingClock clock(start);
        EXPECT_EQ(ExpandMacro("%B", Sources(clock)), "23:59:59 UTC FRIDAY, DECEMBER 31, 1999 UTC ");
    }
    {
        const TickingClock clock(start);
        // Two codes in one text must also share a single reading: otherwise %D would give
        // Saturday, January 1, 2000 after a time of 23:59:59.
        EXPECT_EQ(ExpandMacros("%T%D", Sources(clock)), "23:59:59 UTC  FRIDAY, DECEMBER 31, 1999 UTC ");
    }
}

TEST_F(MacroTest, DateNamesComeFromTheProviderUpperCasedInLatin1)
{
    // Starts from the C locale and replaces just the names that this date uses. Days count from
    // Sunday as 0, so 6 is Saturday; months count from January as 0, so 1 is February.
    DateNames french = LocaleDateNames("C");
    french.LongDayNames[6] = "samedi";
    french.LongMonthNames[1] = "f\xe9vrier";
    french.ShortMonthNames[1] = "f\xe9v.";
    int asked = 0;
    const FixedClock saturday(Local(2000y / February / 5d, 8, 0, 0), 0);
    MacroSources sources = Sources(saturday);
    sources.DateFormat = "dddd d mmmm yyyy";
    // Captures by reference, so asked counts every call made through the copy of this callable
    // held in sources.
    sources.Names = [&] {
        ++asked;
        return french;
    };
    // Only a..z change case: the Latin-1 e-acute stays as it is.
    EXPECT_EQ(ExpandMacro("%D", sources), "SAMEDI 5 F\xe9VRIER 2000 UTC ");
    // %D takes the long names and %Z the short month, and each expansion asks the provider once,
    // hence 2 below.
    EXPECT_EQ(ExpandMacro("%Z", sources), "05UTC0800Z F\xe9V. 00 UTC ");
    EXPECT_EQ(asked, 2);
    // The results are dropped on purpose: just the number of provider calls matters here.
    ExpandMacro("%I", sources);
    ExpandMacro("%T", sources);
    EXPECT_EQ(asked, 2) << "texts without names do not ask for them";
}

TEST(DecodeCustomMacro, BackslashArmsTheNextLineEndLetter)
{
    // A backslash writes nothing and arms the decoder; the next r, R or n turns into a line end
    // and uses it up. In "\xr" the x is copied while the decoder stays armed, so the r becomes CR.
    // A second backslash changes nothing, and one at the end simply vanishes.
    const struct { std::string_view EscapeText; std::string_view Decoded; } cases[] = {
        {"\\r\\r\\r\\r\\r\\r\\r\\nNNNN", "\r\r\r\r\r\r\r\nNNNN"},
        {"\\nRyN", "\nyN"},          // the R after the line feed finds the backslash used up
        {"\\R\\n", "\r\n"},
        {"run", "u"},                // unarmed r and n vanish
        {"\\xr", "x\r"},             // other characters leave the backslash armed
        {"\\\\n", "\n"},
        {"ZCZC\\", "ZCZC"},
        {"N\\N", "NN"},              // capital N is no line end
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeCustomMacro(c.EscapeText), c.Decoded) << c.EscapeText;
}

TEST(MacroSourcesOf, TakesTheSettingsTexts)
{
    TerminalSettings settings;
    settings.MyCall = "k9xyz";  // used as the file holds it
    settings.QBF = "QBF";
    settings.DateFormat = "yyyy";
    settings.CustomMacro = "a\\nb";
    const FixedClock clock(Local(2000y / January / 5d, 14, 5, 9), 0);
    const MacroSources sources = MacroSourcesOf(settings, "N0QRS", clock, [] { return LocaleDateNames("C"); });
    EXPECT_EQ(ExpandMacro("%I", sources), "DE k9xyz ");
    EXPECT_EQ(ExpandMacro("%Q", sources), "QBF\r\n");
    EXPECT_EQ(ExpandMacro("%D", sources), "2000 UTC ");
    // The setting holds a backslash and an n; by the time %X is expanded they have become one line
    // feed.
    EXPECT_EQ(ExpandMacro("%X", sources), "a\nb");
    EXPECT_EQ(ExpandMacro("%C", sources), "N0QRS");
}

} // namespace
} // namespace zorvek
