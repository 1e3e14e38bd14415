// The two viewer files we ship must read as formatted text: a slip in their RTF would
// make the viewer fall back to plain text and show the control words.

#include "codes/richtext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zorvek {
namespace {

std::string ReadDataFile(const std::string& name)
{
    std::ifstream in(std::filesystem::path(ZORVEK_DATA_DIR) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ViewerFiles, ReadAsFormattedTextWithoutLeftoverControlWords)
{
    for (const char* name : {"features.dat", "hotkeys.dat"}) {
        const std::string bytes = ReadDataFile(name);
        ASSERT_FALSE(bytes.empty()) << name;
        const RichText text = ReadRichText(bytes);
        EXPECT_TRUE(text.IsRtf) << name;
        EXPECT_FALSE(text.Truncated) << name;
        const std::string plain = PlainTextOf(text);
        EXPECT_EQ(plain.find('\\'), std::string::npos) << name << ": an escape was not understood";
        EXPECT_EQ(plain.find_first_of("{}"), std::string::npos) << name << ": a group brace shows";
        ASSERT_FALSE(text.Paragraphs.empty());
        ASSERT_FALSE(text.Paragraphs[0].Runs.empty());
        EXPECT_TRUE(text.Paragraphs[0].Runs[0].Bold) << name << ": the title is bold";
    }
}

} // namespace
} // namespace zorvek
