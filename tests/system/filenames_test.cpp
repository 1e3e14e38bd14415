/*
 * Checks the helpers that cut a path down to its last component and number files in a series. A
 * number is first put in as (000), then counted up in place, or chosen to follow the highest one
 * found among a folder's names. The counting step accepts only names of the form the first step
 * makes and reports whether it did, which ends a search for a number in other names.
 */
#include "system/filenames.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(FileNameOnly, KeepsTheLastComponent)
{
    const struct { const char* Path; const char* Name; } cases[] = {
        {"C:\\logs\\net.txt", "net.txt"}, {"/home/op/net.txt", "net.txt"}, {"net.txt", "net.txt"},
        {"a/b\\c", "c"}, {"logs/", ""}, {"\\", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameOnly(c.Path), c.Name) << c.Path;
}

TEST(AddNumberToFileName, InsertsBeforeTheLastFullStop)
{
    // A name without an extension gets .txt, and a leading full stop does not start an extension,
    // so ".txt" becomes ".txt(000).txt". A trailing full stop counts as an empty extension.
    const struct { const char* Name; const char* Numbered; } cases[] = {
        {"net.txt", "net(000).txt"}, {"a.b.txt", "a.b(000).txt"}, {"log", "log(000).txt"},
        {"net", "net(000).txt"},     {".txt", ".txt(000).txt"},   {"", "(000).txt"},
        {"x.", "x(000)."},           {"/tmp/rx.log", "/tmp/rx(000).log"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddNumberToFileName(c.Name), c.Numbered) << c.Name;
}

TEST(IncrementFileNumber, CountsUpWithAtLeastThreeDigits)
{
    // Short numbers are padded to three digits, and longer ones simply grow. The last row exceeds
    // a 64-bit integer, so converting the digits to one would break it.
    const struct { const char* From; const char* To; } cases[] = {
        {"net(000).txt", "net(001).txt"},   {"net(009).txt", "net(010).txt"},
        {"x(999).txt", "x(1000).txt"},      {"net(1000).txt", "net(1001).txt"},
        {"net(1999).txt", "net(2000).txt"}, {"a.b(041).txt", "a.b(042).txt"},
        {"(000).txt", "(001).txt"},         {".txt(000).txt", ".txt(001).txt"},
        {"x(5).txt", "x(006).txt"},
        {"x(99999999999999999999).txt", "x(100000000000000000000).txt"},
    };
    for (const auto& c : cases) {
        std::string name = c.From;
        EXPECT_TRUE(IncrementFileNumber(name)) << c.From;
        EXPECT_EQ(name, c.To);
    }
}

TEST(IncrementFileNumber, TenStepsFromTheFirstNumber)
{
    std::string name = AddNumberToFileName("x.txt");
    for (int i = 0; i < 10; ++i) IncrementFileNumber(name);
    EXPECT_EQ(name, "x(010).txt");
}

TEST(IncrementFileNumber, LeavesNamesOfAnotherFormAlone)
{
    // The closing bracket must stand directly before the last full stop, with nothing but digits,
    // and at least one, inside the brackets.
    for (const char* text : {"", ".", "net.txt", "net", "x(000)", "(000)", "net(0a0).txt", "net(000.txt",
                             "net000).txt", "net().txt", ").txt", "9).txt", "(1)x.txt", "x(001)"}) {
        std::string name = text;
        EXPECT_FALSE(IncrementFileNumber(name)) << text;
        EXPECT_EQ(name, text);
    }
}

TEST(NumberAfterHighest, GoesOnAfterTheHighestNumberOfTheSameSeries)
{
    // Numbers compare by value, not as text: 0042 is 42, below 999, so the next is 1000.
    const struct {
        std::vector<std::string> Folder;
        const char* Want;
    } cases[] = {
        {{}, "/logs/net(000).txt"},
        {{"net.txt", "other(004).txt", "net(004).log", "net(x).txt", "net().txt"}, "/logs/net(000).txt"},
        {{"net(000).txt", "net(001).txt"}, "/logs/net(002).txt"},
        {{"net(007).txt", "net(000).txt"}, "/logs/net(008).txt"},  // a gap is not filled: order stays
        {{"net(999).txt", "net(0042).txt"}, "/logs/net(1000).txt"},
        {{"net(12).txt"}, "/logs/net(013).txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberAfterHighest("/logs/net(000).txt", c.Folder), c.Want) << testing::PrintToString(c.Folder);
}

} // namespace
} // namespace zorvek
