/*
 * Checks the reader that turns plain text or RTF into paragraphs of formatted runs. Input that
 * starts with an RTF header, after blanks if there are some, is parsed as RTF, and everything else
 * is split at its line ends. Bold and size belong to the current group and return to their old
 * values when it closes. Limits on depth, text and pieces bound the work, and the later tests feed
 * in damaged or random bytes to see that the result stays bounded.
 */
#include "codes/richtext.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

namespace zorvek {
namespace {

// A halfPoints of 0 stands for text with no size set.
RichRun MakeRun(std::string text, bool bold = false, int halfPoints = 0) { return {std::move(text), bold, halfPoints}; }

// Paragraph texts only, for cases where formatting does not matter.
std::vector<std::string> Lines(const RichText& t)
{
    std::vector<std::string> out;
    for (const RichParagraph& p : t.Paragraphs) {
        std::string line;
        for (const RichRun& r : p.Runs) line += r.Text;
        out.push_back(line);
    }
    return out;
}

using L = std::vector<std::string>;

TEST(RichTextPlain, SplitsAtEveryKindOfLineEndAndDropsControlBytes)
{
    struct Case { std::string In; L Lines; };
    // A line end closes a paragraph and does not open the next: one\r\n is one paragraph, and
    // one\n\n is two, the second empty. The pair \r\n counts once.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
        {"one\r\n", {"one"}},
        {"one\n\n", {"one", ""}},
        {"\n", {""}},
        {"a\tb", {"a\tb"}},
        {std::string("a\0b\x01\x7f" "c", 6), {"abc"}},
        {"caf\xe9 \xff", {"caf\xe9 \xff"}},
        // Not at the start: stays text.
        {"x{\\rtf1 y}", {"x{\\rtf1 y}"}},
    };
    for (const Case& c : cases) {
        const RichText t = ReadRichText(c.In);
        EXPECT_FALSE(t.IsRtf) << c.In;
        EXPECT_EQ(Lines(t), c.Lines) << c.In;
        for (const RichParagraph& p : t.Paragraphs)
            for (const RichRun& r : p.Runs) EXPECT_EQ(r, MakeRun(r.Text)) << "plain text has no format";
    }
}

TEST(RichTextRtf, ReadsParagraphsEscapesAndSkipsDestinations)
{
    struct Case { std::string In; L Lines; };
    const Case cases[] = {
        {"{\\rtf1 Hello\\par World}", {"Hello", "World"}},
        {"  \r\n{\\rtf1 leading blanks}", {"leading blanks"}},
        {"{\\rtf1 a\\par}", {"a"}},
        {"{\\rtf1 a\\par\\par b}", {"a", "", "b"}},
        {"{\\rtf1 a\\line b}", {"a", "b"}},
        {"{\\rtf1 a\\\nb}", {"a", "b"}},
        {"{\\rtf1 source\r\nline ends}", {"sourceline ends"}},
        {"{\\rtf1 \\\\ \\{ \\}}", {"\\ { }"}},
        {"{\\rtf1 caf\\'e9 \\'E9}", {"caf\xe9 \xe9"}},
        {"{\\rtf1 bad\\'zz hex\\'4}", {"badzz hex"}},
        {"{\\rtf1 a\\~b\\_c\\-d}", {"a\xa0" "b-cd"}},
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\pard\\f0 Text}",
         {"Text"}},
        {"{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknowndest hidden {nested} too}shown}", {"shown"}},
        {"{\\rtf1{\\info{\\title T}{\\author A}}body}", {"body"}},
        // A destination word that is not the first of its group is an ordinary (unknown) word.
        {"{\\rtf1 a \\fonttbl b}", {"a b"}},
        {"{\\rtf1 a\\*b}", {"ab"}},
        {"{\\rtf1 x\\tab y\\emdash z\\ldblquote q\\rdblquote}", {"x\ty-z\"q\""}},
        {"{\\rtf1 \\u233?x \\uc0\\u8364 y}", {"\xe9x ?y"}},
        {"{\\rtf1 \\u-4064 ?z}", {"?z"}},
        {"{\\rtf1 a\\bin3 {\\}b}", {"ab"}},
        {"{\\rtf1 a\\bin999}", {"a"}},
        // Reading ends where the document's group closes.
        {"{\\rtf1 in} out", {"in"}},
        // Unclosed groups and a cut-off escape show what came before.
        {"{\\rtf1 {\\b cut", {"cut"}},
        {"{\\rtf1 end\\", {"end"}},
        {"{\\rtf1 end\\'4", {"end"}},
        {"{\\rtf", {}},
    };
    for (const Case& c : cases) {
        const RichText t = ReadRichText(c.In);
        EXPECT_TRUE(t.IsRtf) << c.In;
        EXPECT_FALSE(t.Truncated) << c.In;
        EXPECT_EQ(Lines(t), c.Lines) << c.In;
    }
}

TEST(RichTextRtf, BoldAndSizeFollowGroupsAndPlain)
{
    // Sizes are in half points, so \fs20 is 10 points. Of the two blanks in \b  on, the first ends
    // the control word and the second is text. The closing brace brings back size 20 without bold,
    // while \par changes neither.
    const RichText t = ReadRichText(
        "{\\rtf1\\fs20 small {\\b\\fs32 Big bold} small\\b  on\\b0  off\\par"
        "\\fs28\\b x\\plain  y\\par"
        "\\fs0 zero\\fs-4  neg\\fs big}");
    ASSERT_EQ(t.Paragraphs.size(), 3u);
    EXPECT_EQ(t.Paragraphs[0].Runs,
              (std::vector<RichRun>{MakeRun("small ", false, 20), MakeRun("Big bold", true, 32), MakeRun(" small", false, 20),
                                    MakeRun(" on", true, 20), MakeRun(" off", false, 20)}));
    // \plain clears both bold and size, so y has no size and the next paragraph starts without one
    // too.
    EXPECT_EQ(t.Paragraphs[1].Runs, (std::vector<RichRun>{MakeRun("x", true, 28), MakeRun(" y")}));
    // Sizes of 0 or below are ignored; \fs without a number is the RTF default of 12 points.
    EXPECT_EQ(t.Paragraphs[2].Runs, (std::vector<RichRun>{MakeRun("zero neg"), MakeRun("big", false, 24)}));
}

TEST(RichTextRtf, FormatInsideSkippedGroupsDoesNotLeakOut)
{
    const RichText t = ReadRichText("{\\rtf1{\\fonttbl\\b\\fs99}{\\*\\x\\b}plain}");
    ASSERT_EQ(t.Paragraphs.size(), 1u);
    EXPECT_EQ(t.Paragraphs[0].Runs, std::vector<RichRun>{MakeRun("plain")});
}

TEST(RichTextRtf, GroupsDeeperThanTheLimitShowNothingAndRestoreTheFormatAfter)
{
    RichTextLimits limits;
    limits.MaxDepth = 4;
    // Depth 5 and 6 are beyond the limit; a destination there must not hide what follows.
    const RichText t = ReadRichText("{\\rtf1\\b a{b{c{d{e{\\fonttbl f}g}h}i}j}k}", limits);
    EXPECT_EQ(Lines(t), L{"abcdhijk"});
    // A single run shows that bold was still on after the skipped groups.
    EXPECT_EQ(t.Paragraphs[0].Runs, std::vector<RichRun>{MakeRun("abcdhijk", true)});
}

TEST(RichTextLimitsTest, StopsAtTheTextAndPieceLimitsAndSaysSo)
{
    RichTextLimits limits;
    // abc uses three bytes and de the other two; the line end between them does not count.
    limits.MaxTextBytes = 5;
    RichText t = ReadRichText("abc\ndefgh", limits);
    EXPECT_TRUE(t.Truncated);
    EXPECT_EQ(Lines(t), (L{"abc", "de"}));

    // Back to the defaults, so that only the piece limit can stop the next read.
    limits = {};
    limits.MaxPieces = 4;  // two paragraphs with one run each
    t = ReadRichText("{\\rtf1 a\\par b\\par c\\par d}", limits);
    EXPECT_TRUE(t.Truncated);
    EXPECT_EQ(Lines(t), (L{"a", "b"}));

    EXPECT_FALSE(ReadRichText("{\\rtf1 a\\par b}", {}).Truncated);
}

TEST(RichTextRtf, AdjacentRunsOfTheSameFormatMerge)
{
    // The inner groups and the \b0 words change nothing in the format, so they must not start new
    // runs.
    const RichText t = ReadRichText("{\\rtf1 a{b}\\b0 c{\\b0 d}}");
    EXPECT_EQ(t.Paragraphs.at(0).Runs, std::vector<RichRun>{MakeRun("abcd")});
}

// Bytes that would trip a careless reader: unbalanced braces, runs of backslashes,
// huge numbers, endless nesting, random binary.
TEST(RichTextRobustness, AnyBytesGiveABoundedResult)
{
    // The odd count of 100001 backslashes leaves one over after the pairs, and that one escapes
    // the closing brace, so the group never ends.
    const std::string hostile[] = {
        "{\\rtf1" + std::string(200000, '{') + "deep" + std::string(200000, '}') + " after}",
        "{\\rtf1" + std::string(100000, '}'),
        "{\\rtf1\\fs99999999999999999999999 x\\u99999999999999 y\\uc99999999 z}",
        "{\\rtf1\\" + std::string(100000, 'a') + " x}",
        "{\\rtf1" + std::string(100001, '\\') + "}",
        "{\\rtf1\\bin-5 x}",
    };
    for (const std::string& in : hostile) {
        const RichText t = ReadRichText(in);
        EXPECT_TRUE(t.IsRtf);
        // The text must not grow beyond its source.
        EXPECT_LE(PlainTextOf(t).size(), in.size());
    }
    std::mt19937 rng(15);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        // Odd rounds put the random bytes behind an RTF header, even rounds start with them
        // directly, so both ways of reading are tried.
        std::string in = round % 2 ? "{\\rtf1 " : "";
        for (int i = 0; i < 2000; ++i) in += static_cast<char>(byte(rng));
        const RichText t = ReadRichText(in);
        EXPECT_LE(PlainTextOf(t).size(), in.size());
        for (const RichParagraph& p : t.Paragraphs)
            for (const RichRun& r : p.Runs) EXPECT_FALSE(r.Text.empty());
    }
}

TEST(RichTextRtf, DeepNestingKeepsTheTextUpToTheLimit)
{
    const std::string in = "{\\rtf1" + std::string(200000, '{') + "deep" + std::string(200000, '}') + " after}";
    // The word lies 200001 groups deep, beyond the default limit, but the text after the closing
    // braces is back at depth 1. Its leading blank follows a brace and not a control word, so it
    // is kept.
    EXPECT_EQ(Lines(ReadRichText(in)), L{" after"});
    RichTextLimits roomy;
    roomy.MaxDepth = 300000;
    EXPECT_EQ(Lines(ReadRichText(in, roomy)), L{"deep after"});
}

TEST(RichTextPlainTextOf, JoinsParagraphsWithLineFeeds)
{
    // The empty paragraph adds a line feed of its own, hence two in a row.
    EXPECT_EQ(PlainTextOf(ReadRichText("{\\rtf1 a{\\b b}\\par\\par c}")), "ab\n\nc");
    EXPECT_TRUE(LooksLikeRtf("\n {\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("{\\RTF1}"));
}

} // namespace
} // namespace zorvek
