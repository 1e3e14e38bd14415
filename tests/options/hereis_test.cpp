/*
 * Checks the ten HERE-IS entries kept as sections of an ini file, and the layouts of their button
 * bar. An entry number maps to a section name and back, and the caption and file are read or
 * written under that name. Renaming changes the file at once but must leave other lines and
 * comments alone. The bar has three named layouts, and a resize picks one by the first rule that
 * fits the new size.
 */
#include "options/hereis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/tempdir.h"

namespace zorvek {
namespace {

// Reads in binary, so line ends are kept and two reads can be compared byte for byte.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(HereIsSections, OnlyTheTenNamesAreEntries)
{
    EXPECT_EQ(HereIsSection(1), "HERE-IS #1");
    EXPECT_EQ(HereIsSection(10), "HERE-IS #10");
    EXPECT_EQ(HereIsSection(0), "");
    EXPECT_EQ(HereIsSection(11), "");
    // Zero means "no entry", which is free because the numbers start at 1. A padded "#01" is
    // refused, so each entry has one spelling.
    EXPECT_EQ(HereIsEntry("HERE-IS #7"), 7);
    for (const char* other : {"HERE-IS #0", "HERE-IS #11", "here-is #1", "HERE-IS #01", "HERE-IS 1", "Display", ""})
        EXPECT_EQ(HereIsEntry(other), 0) << other;
}

class HereIsEntries : public ::testing::Test {
protected:
    testkit::TempDir dir_;
    // Initialised from dir_, which must therefore be declared first.
    std::string ini_ = dir_.File("zorvek.ini");
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // test reads it.
    void WriteIni(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
};

TEST_F(HereIsEntries, CaptionDefaultsToTheSectionNameAndFileToEmpty)
{
    WriteIni("[HERE-IS #3]\r\nCaption=CQ Call\r\nFile=/tmp/cq call.txt\r\n");
    EXPECT_EQ(GetHereIsCaption(ini_, "HERE-IS #3"), "CQ Call");
    EXPECT_EQ(GetHereIsFile(ini_, "HERE-IS #3"), "/tmp/cq call.txt");
    EXPECT_EQ(GetHereIsCaption(ini_, "HERE-IS #10"), "HERE-IS #10");
    EXPECT_EQ(GetHereIsFile(ini_, "HERE-IS #10"), "");
    // A section that is no entry gives an empty caption, not its own name.
    EXPECT_EQ(GetHereIsCaption(ini_, "Display"), "");
}

TEST_F(HereIsEntries, RenamingWritesAtOnceAndKeepsEverythingElse)
{
    const std::string before =
        "; my stations\r\n[Settings]\r\nMyCall=K9XYZ\r\n[HERE-IS #7]\r\n; the net\r\nFile=net.txt\r\n"
        "[HERE-IS #8]\r\nCaption=Old 8\r\n";
    WriteIni(before);
    // Entry 7 has no Caption line yet, so one must be added inside its section without touching
    // the caption of entry 8.
    ASSERT_TRUE(SetHereIsCaption(ini_, "HERE-IS #7", "NET"));
    const std::string after = Read(ini_);
    EXPECT_NE(after.find("; my stations"), std::string::npos);
    EXPECT_NE(after.find("; the net"), std::string::npos);
    EXPECT_NE(after.find("MyCall=K9XYZ"), std::string::npos);
    EXPECT_NE(after.find("Caption=Old 8"), std::string::npos);
    EXPECT_EQ(GetHereIsCaption(ini_, "HERE-IS #7"), "NET");
    EXPECT_EQ(GetHereIsFile(ini_, "HERE-IS #7"), "net.txt");

    EXPECT_FALSE(SetHereIsCaption(ini_, "Settings", "X"));
    EXPECT_EQ(Read(ini_), after);
}

TEST(HereIsLayouts, PlaceTheButtonsAsTheTableSays)
{
    const HereIsLayout* wide = FindHereIsLayout("5X2");
    ASSERT_NE(wide, nullptr);
    // Buttons count from 0: index 4 ends the first row of five, and index 5 starts the second at
    // the left edge.
    EXPECT_EQ(wide->Buttons[4], (HereIsPoint{300, 16}));
    EXPECT_EQ(wide->Buttons[5], (HereIsPoint{0, 41}));
    EXPECT_EQ(wide->CloseLeft, 354);
    const HereIsLayout* tall = FindHereIsLayout("1X10");
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->Buttons[9], (HereIsPoint{0, 232}));
    EXPECT_EQ(tall->ClientWidth, 74);
    for (const char* other : {"1x10", "5X2 ", "", "3X3"}) EXPECT_EQ(FindHereIsLayout(other), nullptr) << other;
}

TEST(HereIsLayouts, AResizeSnapsToTheFirstMatchingRule)
{
    struct Case {
        int W, H;
        const char* Current;
        const char* Snapped;
    };
    const Case cases[] = {
        {100, 250, "5X2", "1X10"}, {200, 150, "5X2", "2X5"}, {300, 80, "1X10", "5X2"},
        {200, 60, "2X5", "2X5"},   // no rule: stays
        {200, 60, "junk", "junk"},  // an unknown name stays until a rule matches
        {111, 197, "5X2", "1X10"}, {112, 250, "2X5", "2X5"},  // rule 1's edges
        {100, 200, "5X2", "1X10"},  // rules 1 and 2 both match: the first wins
        {263, 99, "1X10", "2X5"},   // rules 2 and 3 both match
        {275, 99, "1X10", "5X2"},
    };
    // At height 99 the width decides: 263 still gives 2X5, while 275 gives 5X2.
    for (const Case& c : cases)
        EXPECT_EQ(SnappedDimension(c.Current, c.W, c.H), c.Snapped) << c.W << "x" << c.H << " " << c.Current;
    // Each layout's own size chooses itself again, so the bar comes to rest.
    for (const char* name : {"5X2", "2X5", "1X10"}) {
        // "other" is a name no rule returns, so a size that matched no rule would show up as
        // "other".
        const HereIsLayout* layout = FindHereIsLayout(name);
        EXPECT_EQ(SnappedDimension("other", layout->ClientWidth, layout->ClientHeight), name);
    }
}

} // namespace
} // namespace zorvek
