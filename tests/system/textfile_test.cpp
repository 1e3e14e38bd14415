#include "system/textfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace zorvek {
namespace {

using zorvek::testkit::ReadBytes;
using zorvek::testkit::TempDir;
using zorvek::testkit::WriteBytes;

TEST(FormatTextFile, EveryLineEndsInCRLF)
{
    const struct { std::string Text, File; } cases[] = {
        {"", ""},
        {"A", "A\r\n"},
        {"A\n", "A\r\n"},              // a break at the very end adds no empty line
        {"A\r\nB", "A\r\nB\r\n"},
        {"A\rB\nC", "A\r\nB\r\nC\r\n"},
        {"A\n\nB", "A\r\n\r\nB\r\n"},  // two breaks in a row: an empty line
        {"A\n\rB", "A\r\n\r\nB\r\n"},  // LF CR is two breaks, not a pair
        {"\n", "\r\n"},
        {"A\r\n\r\n", "A\r\n\r\n"},
        {std::string("A\0\xe9", 3), std::string("A\0\xe9\r\n", 5)},  // bytes pass as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Text));
        EXPECT_EQ(FormatTextFile(c.Text), c.File);
    }
}

// A file grown by the appender's edits holds, after every piece, exactly the format of all
// the text so far: checked for every text of up to six characters from A, CR and LF, cut
// into pieces at every pair of positions.
TEST(TextFileAppender, GrowsTheFileToTheFormatOfTheWholeText)
{
    const char alphabet[] = {'A', '\r', '\n'};
    std::vector<std::string> texts{""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : texts)
            if (static_cast<int>(t.size()) == length - 1)
                for (char c : alphabet) longer.push_back(t + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    for (const std::string& text : texts) {
        for (std::size_t i = 0; i <= text.size(); ++i) {
            for (std::size_t j = i; j <= text.size(); ++j) {
                TextFileAppender appender;
                std::string file;
                for (auto [from, to] : {std::pair{std::size_t{0}, i}, {i, j}, {j, text.size()}}) {
                    const TextFileAppender::Edit edit = appender.Add(text.substr(from, to - from));
                    ASSERT_LE(edit.Keep, file.size());
                    file = file.substr(0, edit.Keep) + edit.Append;
                    ASSERT_EQ(file, FormatTextFile(text.substr(0, to)))
                        << ::testing::PrintToString(text) << " cut at " << i << "," << j;
                    ASSERT_EQ(appender.Size(), file.size());
                }
            }
        }
    }
}

TEST(WriteTextFile, ReplacesTheFileAndNamesItWhenItCannot)
{
    TempDir dir;
    const std::string file = dir.File("rx.txt");
    WriteBytes(file, "an older and much longer content");
    WriteTextFile(file, "A\nB");
    EXPECT_EQ(ReadBytes(file), "A\r\nB\r\n");

    WriteTextFile(file, "");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadBytes(file), "");

    const std::string missing = dir.File("no/such/folder.txt");
    try {
        WriteTextFile(missing, "A");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace zorvek
