/*
 * Checks the search for the two message markers in received text. The splitter counts a run of N
 * across calls, so a marker may arrive in pieces, and each splitter has its own count. The
 * trimming of text before the header works on one string in place and is tested without any state
 * between calls.
 */
#include "codes/markers.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(SplitAtNNNN, SplitsAfterTheFourthN)
{
    // Result is 0 without a marker, 1 when nothing is left after it and 2 when text follows. Line
    // ends are removed before that choice, so NNNN with only \r\n behind it gives 1.
    const struct { const char* Text; int Result; const char* Before; const char* After; } cases[] = {
        {"73 NNNN\r\nZCZC", 2, "73 NNNN", "ZCZC"},
        {"73 NNNN", 1, "73 NNNN", ""},
        {"NONE", 0, "NONE", ""},
        {"nNnN", 1, "nNnN", ""},
        {"NNNNNN", 2, "NNNN", "NN"},           // a longer run ends at its fourth letter
        {"NNNN\n\n\nX", 2, "NNNN", "\nX"},     // at most two line ends go
        {"NNNN\r\n", 1, "NNNN", ""},
        {"NNN N", 0, "NNN N", ""},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        NNNNSplitter splitter;
        const NNNNSplit split = splitter.SplitAtNNNN(c.Text);
        EXPECT_EQ(split.Result, c.Result);
        EXPECT_EQ(split.Before, c.Before);
        EXPECT_EQ(split.After, c.After);
    }
}

TEST(SplitAtNNNN, MarkerSplitOverTwoPieces)
{
    NNNNSplitter splitter;
    EXPECT_EQ(splitter.SplitAtNNNN("73 NN").Result, 0);
    EXPECT_EQ(splitter.NRunLength(), 2);
    const NNNNSplit split = splitter.SplitAtNNNN("NN\r\nZCZC");
    EXPECT_EQ(split.Result, 2);
    // Before holds only the part from this call; the first NN went out with the piece before.
    EXPECT_EQ(split.Before, "NN");
    EXPECT_EQ(split.After, "ZCZC");
    // A finished marker does not count towards the next one.
    EXPECT_EQ(splitter.SplitAtNNNN("NNN").Result, 0);
    EXPECT_EQ(splitter.NRunLength(), 3);
}

TEST(SplitAtNNNN, RunEndsOnAnyOtherByte)
{
    NNNNSplitter splitter;
    EXPECT_EQ(splitter.SplitAtNNNN("NONE").Result, 0);
    EXPECT_EQ(splitter.NRunLength(), 0);
    // Every byte value passes through whole, and only N and n keep a run going.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    for (int b = 0; b < 256; ++b) {
        // These two would complete a marker: NN, N and NN make five in a row.
        if (b == 'N' || b == 'n') continue;
        NNNNSplitter s;
        // Four N stand around the byte, which must break the run. The zero byte that starts the
        // appended text breaks the second pair in the same way.
        const std::string text = std::string("NN") + static_cast<char>(b) + "NN" + all;
        const NNNNSplit split = s.SplitAtNNNN(text);
        EXPECT_EQ(split.Result, 0) << b;
        EXPECT_EQ(split.Before, text) << b;
    }
}

TEST(SplitAtNNNN, EachSplitterCountsItsOwnRun)
{
    NNNNSplitter first, second;
    first.SplitAtNNNN("NNN");
    EXPECT_EQ(second.SplitAtNNNN("N").Result, 0);
    EXPECT_EQ(first.SplitAtNNNN("N").Result, 1);
}

TEST(TrimToZCZC, CutsEverythingBeforeTheHeader)
{
    // Three letters, ZCZ in either case, are enough for a match, and the cut falls just before
    // them. Text without a match is left unchanged.
    const struct { const char* Text; bool Found; const char* Trimmed; } cases[] = {
        {"QRV? ZCZC AB12", true, "ZCZC AB12"},
        {"ZZCZ", false, "ZZCZ"},      // the second Z breaks the match and is not a new start
        {"xzCzy", true, "zCzy"},
        {"ZCZ", true, "ZCZ"},
        {"zcZ", true, "zcZ"},
        {"ZC ZC", false, "ZC ZC"},
        {"ZC", false, "ZC"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.Text;
        EXPECT_EQ(TrimToZCZC(text), c.Found) << c.Text;
        EXPECT_EQ(text, c.Trimmed) << c.Text;
    }
    // The explicit length of 7 is needed because the second byte is zero.
    std::string bytes("\xff\0\x80zCzC", 7);
    EXPECT_TRUE(TrimToZCZC(bytes));
    EXPECT_EQ(bytes, "zCzC");
}

} // namespace
} // namespace zorvek
