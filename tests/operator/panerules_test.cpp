/*
 * Checks two pure rules of the text panes: the line ends given to copied text, and the limits on
 * the height or width of the transmit pane beside its bar.
 */
#include "operator/panerules.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(ClipboardText, EveryLineEndsWithCrLfWhateverBreakItHad)
{
    // CR LF counts as one break but "\r\r" as two. A missing last break is added, an existing one
    // is not doubled, and empty text stays empty.
    const struct { const char* In; const char* Out; } cases[] = {
        {"ABC", "ABC\r\n"},
        {"ABC\n", "ABC\r\n"},
        {"ABC\r\n", "ABC\r\n"},
        {"A\nB", "A\r\nB\r\n"},
        {"A\rB\r\nC\nD", "A\r\nB\r\nC\r\nD\r\n"},
        {"A\n\nB", "A\r\n\r\nB\r\n"},
        {"\n", "\r\n"},
        {"\r\r", "\r\n\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardText(c.In), c.Out) << c.In;
}

TEST(ClipboardText, KeepsEveryOtherByte)
{
    // The explicit length keeps the NUL and what follows it.
    const std::string bytes = std::string("x\0y\xff<>", 6);
    EXPECT_EQ(ClipboardText(bytes), bytes + "\r\n");
}

TEST(TransmitSizeAllowed, RefusesBelow15PercentAndBeyond85PercentWithTheBar)
{
    // Area 200: at least 30 pixels, and size + 32 at most 170.
    const struct { int Area, Size; bool Ok; } cases[] = {
        {200, 29, false}, {200, 30, true}, {200, 100, true},
        {200, 138, true}, {200, 139, false},
        {201, 30, false},  // 15 % of 201 is 30.15
        {100, 20, true},  {100, 53, true}, {100, 54, false},
        {40, 6, false},   // the bar alone passes 85 % of a tiny area
    };
    // For an area of 100, size 53 plus the 32 of the bar is exactly 85 and still allowed; 54 is
    // not.
    for (const auto& c : cases)
        EXPECT_EQ(TransmitSizeAllowed(c.Area, c.Size), c.Ok) << c.Area << " " << c.Size;
}

} // namespace
} // namespace zorvek
