/*
 * Checks how text files on disk become text for the panes and the transmitter. SplitTextLines
 * breaks raw bytes into lines, and HereIsText turns them into CR LF text or refuses them as
 * binary. The file readers add checks on the file itself and report a TextFileStatus, leaving
 * their output empty on failure. Real files, a folder and a pipe in a temporary directory exercise
 * those checks, and the last tests cover the progress total and the text added by Load Transmit.
 */
#include "operator/textfeed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "support/filepermissions.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

void Write(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and the test can read or resize it at once. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TextLines, SplitAtEveryKindOfBreakAndAFinalBreakAddsNoLine)
{
    using Lines = std::vector<std::string>;
    // A break ends a line rather than starting one, so "\n" is one empty line and empty text has
    // no lines at all.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"line1\nline2", {"line1", "line2"}},
        {"line1\r\nline2\r\n", {"line1", "line2"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},     // LF then CR: two breaks
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"x", {"x"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines) << testing::PrintToString(text);
}

TEST(HereIsText, EveryLineEndsInCrLfAndANulEndsTheText)
{
    // Strings with a NUL need their length given, or they would be cut there. In the "CQ" case the
    // \x01 stands behind the NUL that ends the text, so it does not make the bytes binary.
    const std::pair<std::string, std::string> cases[] = {
        {"line1\nline2", "line1\r\nline2\r\n"},
        {"line1\r\nline2\r\n", "line1\r\nline2\r\n"},
        {"line1\rline2\n", "line1\r\nline2\r\n"},
        {"", ""},
        {std::string("\0abc", 4), ""},
        {std::string("CQ\nDE\0\x01\x02garbage", 12), "CQ\r\nDE\r\n"},
        {"\x07 BELL\tTAB \xe9\xff", "\x07 BELL\tTAB \xe9\xff\r\n"},  // verbatim: no filter, no case change
        {"lower case %MC", "lower case %MC\r\n"},                   // no macro expansion
    };
    for (const auto& [bytes, text] : cases) {
        // Starts with other content to show that the result replaces it, even when the result is
        // empty.
        std::string got = "stale";
        EXPECT_TRUE(HereIsText(bytes, got)) << testing::PrintToString(bytes);
        EXPECT_EQ(got, text) << testing::PrintToString(bytes);
    }
}

TEST(HereIsText, ProgramsImagesAndArchivesAreRefused)
{
    // Each sample has a control byte ahead of any NUL, unlike the accepted "CQ" case above. "\x7f"
    // and "ELF" are separate literals because E is a hex digit and would be read as part of the
    // escape.
    for (const std::string& bytes : {std::string("\x7f" "ELF\x02\x01\x01\0", 8), std::string("\x89PNG\r\n\x1a\n", 8),
                                    std::string("\x1f\x8b\x08\x00", 4), std::string("text\x01more")}) {
        std::string got = "stale";
        EXPECT_FALSE(HereIsText(bytes, got)) << testing::PrintToString(bytes);
        EXPECT_EQ(got, "");
    }
}

class TextFileRead : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so no test sees the files of another.
    testkit::TempDir dir_;
};

TEST_F(TextFileRead, BadFilesGiveTheirReasonAndNoText)
{
    const std::string folder = dir_.File("folder");
    std::filesystem::create_directory(folder);
    const std::string fifo = dir_.File("fifo");
    // ASSERT, since the pipe case below means nothing if the pipe was not made.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir_.File("big.txt");
    // The comma expression first creates the empty file, because resize_file needs an existing
    // one, and then yields its path. One byte over the limit is enough to be refused.
    std::filesystem::resize_file((Write(big, ""), big), kTextFileMaxBytes + 1);
    const std::string binary = dir_.File("a.out");
    Write(binary, std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));

    const std::pair<std::string, TextFileStatus> cases[] = {
        {"", TextFileStatus::CannotOpen},
        {dir_.File("missing.txt"), TextFileStatus::CannotOpen},
        {folder, TextFileStatus::NotAFile},
        {fifo, TextFileStatus::NotAFile},  // returns at once instead of waiting for a writer
        {"/dev/zero", TextFileStatus::NotAFile},
        {big, TextFileStatus::TooLarge},
        {binary, TextFileStatus::Binary},
    };
    for (const auto& [path, status] : cases) {
        std::string text = "stale";
        EXPECT_EQ(ReadHereIsFile(path, text), status) << path;
        EXPECT_EQ(text, "") << path;
        // Send Text File and Load Transmit refuse the same files for the same reasons.
        std::vector<std::string> lines{"stale"};
        // The second reader gets a list with content, so a failure that left old lines behind
        // would show.
        EXPECT_EQ(ReadSendFileLines(path, lines), status) << path;
        EXPECT_TRUE(lines.empty()) << path;
    }
}

TEST_F(TextFileRead, AViewerFileBeyondItsSizeIsRefused)
{
    const std::string big = dir_.File("features.dat");
    Write(big, "");
    std::filesystem::resize_file(big, kViewerFileMaxBytes + 1);
    std::string bytes = "stale";
    EXPECT_EQ(ReadTextFileBytes(big, bytes, kViewerFileMaxBytes), TextFileStatus::TooLarge);
    EXPECT_EQ(bytes, "");
    // The limit itself is still allowed: exactly kViewerFileMaxBytes is read in full, and one byte
    // more is refused.
    std::filesystem::resize_file(big, kViewerFileMaxBytes);
    EXPECT_EQ(ReadTextFileBytes(big, bytes, kViewerFileMaxBytes), TextFileStatus::Ok);
    EXPECT_EQ(bytes.size(), kViewerFileMaxBytes);
}

TEST_F(TextFileRead, AnUnreadableFileCannotBeOpened)
{
    testkit::FilePermissionsHold permissions(dir_.path());
    // Taking away the read permission proves nothing where it is not enforced, as for root, so the
    // test is skipped with the reason instead of failing.
    if (!permissions.Hold()) GTEST_SKIP() << permissions.WhyNot();
    const std::string path = dir_.File("locked.txt");
    Write(path, "secret\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    std::string text;
    EXPECT_EQ(ReadHereIsFile(path, text), TextFileStatus::CannotOpen);
    std::vector<std::string> lines{"kept?"};
    EXPECT_EQ(ReadSendFileLines(path, lines), TextFileStatus::CannotOpen);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileRead, AFileToSendKeepsEveryByteNulsIncluded)
{
    const std::string path = dir_.File("odd.bin");
    // The 14 bytes mix a NUL, CR LF, high bytes, a lone LF and a last line without a break. Unlike
    // Here-Is text, a file to send does not end at the NUL.
    const std::string bytes("AB\0C\r\n\xff\xfe\x01\nlast", 14);
    Write(path, bytes);
    std::vector<std::string> lines;
    ASSERT_EQ(ReadSendFileLines(path, lines), TextFileStatus::Ok);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string("AB\0C", 4), "\xff\xfe\x01", "last"}));
    // The gauge counts two more for each line's CR LF, including the last line, which had no break
    // in the file: 6 + 5 + 6 = 17.
    EXPECT_EQ(SendFileGaugeMax(lines), 4 + 2 + 3 + 2 + 4 + 2);
}

TEST(LoadTransmit, AddsTheFileAsANewLineAtThePanesEnd)
{
    const std::string file = "L1\r\nL2\r\n";
    // Where the pane is empty or ends in a break, the file's text goes in directly and one more CR
    // LF follows it. After "CQ", which has no break, the CR LF goes in front instead and none is
    // added at the end.
    EXPECT_EQ(LoadTransmitAddition("", file), "L1\r\nL2\r\n\r\n");
    EXPECT_EQ(LoadTransmitAddition("CQ", file), "\r\nL1\r\nL2\r\n");
    EXPECT_EQ(LoadTransmitAddition("CQ\n", file), "L1\r\nL2\r\n\r\n");
}

} // namespace
} // namespace zorvek
