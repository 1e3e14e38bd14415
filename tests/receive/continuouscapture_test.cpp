/*
 * Feeds received and echoed text to a ContinuousCapture piece by piece and checks what the files
 * then hold. The capture writes through a CaptureFileWriter, so its rules can run against real
 * files in a temporary folder and against a map in memory. A run needs Start, then
 * ChooseAutoIncrement to settle the file name, before text reaches a file; Stop ends it and hands
 * back a message about what could not be written. The disk tests deal with taken names, failed
 * writes and changed files, while the memory tests compare the capture with a plain model of its
 * rules and with cuts at every position.
 */
#include "receive/continuouscapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "system/filenames.h"
#include "codes/markers.h"
#include "support/filepermissions.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using zorvek::testkit::ReadBytes;
using zorvek::testkit::TempDir;
using zorvek::testkit::WriteBytes;

// Members are built in the order they are declared, and capture_ is constructed from writer_, so
// writer_ has to stay above it. The failure callback only collects messages in reports_, which
// lets a test count how often a failure was told.
class CaptureOnDisk : public ::testing::Test {
protected:
    TempDir dir_;
    DiskCaptureFileWriter writer_;
    ContinuousCapture capture_{writer_};
    std::vector<std::string> reports_;

    CaptureOnDisk()
    {
        capture_.OnWriteFailed = [this](const std::string& message) { reports_.push_back(message); };
    }
    // Both calls are needed: until the numbering is chosen the name is provisional, and text that
    // arrives is held instead of written.
    void StartCapture(const char* name, bool numbered)
    {
        capture_.Start(dir_.File(name));
        capture_.ChooseAutoIncrement(numbered);
    }
    // A sorted set makes the comparison independent of the order in which the folder is read, and
    // a stray extra file fails it too.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.insert(entry.path().filename().string());
        return names;
    }
    std::string Content(const char* name) const { return ReadBytes(dir_.File(name)); }
};

TEST_F(CaptureOnDisk, NumberedFilesOfAnEarlierRunAreNeverOverwritten)
{
    WriteBytes(dir_.File("net(000).txt"), "first run 0\r\n");
    WriteBytes(dir_.File("net(001).txt"), "first run 1\r\n");
    StartCapture("net.txt", true);
    // The free number is already looked for when numbering is chosen, before any text: 000 and 001
    // are taken, so the run begins at 002.
    EXPECT_EQ(capture_.CaptureFileName(), dir_.File("net(002).txt"));
    for (const char* piece : {"A NNNN\n", "B\n"}) capture_.CaptureReceived(piece, false);
    EXPECT_EQ(Content("net(000).txt"), "first run 0\r\n");
    EXPECT_EQ(Content("net(001).txt"), "first run 1\r\n");
    EXPECT_EQ(Content("net(002).txt"), "A NNNN\r\n");
    EXPECT_EQ(Content("net(003).txt"), "B\r\n");
}

// Another program (or the operator) makes the next numbered file while the run goes on:
// it keeps its content, and the message takes the next free number.
TEST_F(CaptureOnDisk, ANumberedFileMadeByAnotherProgramDuringTheRunIsKept)
{
    StartCapture("net.txt", true);
    capture_.CaptureReceived("A NNNN\n", false);
    // The name moves on as soon as the marker is seen, but no file is made for it yet, so another
    // program can still take 001.
    EXPECT_EQ(capture_.CaptureFileName(), dir_.File("net(001).txt"));
    WriteBytes(dir_.File("net(001).txt"), "not ours\r\n");
    WriteBytes(dir_.File("net(002).txt"), "nor this\r\n");
    // The first text for the new name finds 001 and 002 taken and settles on 003. From then on 003
    // is the run's own file, so the next piece is added there instead of moving on again.
    capture_.CaptureReceived("B\n", false);
    capture_.CaptureReceived("C NNNN\n", false);
    EXPECT_EQ(Content("net(000).txt"), "A NNNN\r\n");
    EXPECT_EQ(Content("net(001).txt"), "not ours\r\n");
    EXPECT_EQ(Content("net(002).txt"), "nor this\r\n");
    EXPECT_EQ(Content("net(003).txt"), "B\r\nC NNNN\r\n");
    EXPECT_EQ(capture_.CaptureFileName(), dir_.File("net(004).txt"));
    EXPECT_TRUE(reports_.empty());
}

TEST_F(CaptureOnDisk, NumberedFilesStartAtTheirHeaderAndEndAtNNNN)
{
    StartCapture("net.txt", true);
    EXPECT_EQ(capture_.CaptureFileName(), dir_.File("net(000).txt"));
    // QRV is captured first and goes once a header is found in the text already held. The line
    // break behind NNNN is dropped, so net(001).txt starts directly at its own header.
    for (const char* piece : {"QRV\n", "ZCZC AB12\n", "MSG NNNN\n", "ZCZC CD34\n"})
        capture_.CaptureReceived(piece, true);
    EXPECT_EQ(Files(), (std::set<std::string>{"net(000).txt", "net(001).txt"}));
    EXPECT_EQ(Content("net(000).txt"), "ZCZC AB12\r\nMSG NNNN\r\n");
    EXPECT_EQ(Content("net(001).txt"), "ZCZC CD34\r\n");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(CaptureOnDisk, WithoutTheZCZCSettingTheTextBeforeTheHeaderStays)
{
    StartCapture("net.txt", true);
    for (const char* piece : {"QRV\n", "ZCZC AB12\n", "MSG NNNN\n"}) capture_.CaptureReceived(piece, false);
    EXPECT_EQ(Content("net(000).txt"), "QRV\r\nZCZC AB12\r\nMSG NNNN\r\n");
}

TEST_F(CaptureOnDisk, EveryNNNNEndsItsFileWhateverThePieces)
{
    using Files = std::map<std::string, std::string>;
    // The count of N carries over from piece to piece and starts afresh after a marker. With
    // "NNNNNN" then "NN\nX", the first four N end file 000, the two left over wait in 001, the
    // next two complete its marker, the line break is dropped and X opens 002.
    const struct {
        const char* What;
        std::vector<std::string> Pieces;
        Files ExpectedFiles;
    } cases[] = {
        {"marker split over two pieces", {"73 NN", "NN\r\nNEXT"},
         {{"net(000).txt", "73 NNNN\r\n"}, {"net(001).txt", "NEXT\r\n"}}},
        {"two markers in one piece", {"ZCZC A\nONE NNNN\nZCZC B\nTWO NNNN\r\nZCZC C\n"},
         {{"net(000).txt", "ZCZC A\r\nONE NNNN\r\n"}, {"net(001).txt", "ZCZC B\r\nTWO NNNN\r\n"},
          {"net(002).txt", "ZCZC C\r\n"}}},
        {"three markers, the last ending the piece", {"A NNNN\nB NNNN\nC NNNN"},
         {{"net(000).txt", "A NNNN\r\n"}, {"net(001).txt", "B NNNN\r\n"}, {"net(002).txt", "C NNNN\r\n"}}},
        {"line break after the marker in the next piece", {"ONE NNNN", "\r", "\nTWO"},
         {{"net(000).txt", "ONE NNNN\r\n"}, {"net(001).txt", "TWO\r\n"}}},
        {"eight N are two markers", {"NNNNNNNN\nX"},
         {{"net(000).txt", "NNNN\r\n"}, {"net(001).txt", "NNNN\r\n"}, {"net(002).txt", "X\r\n"}}},
        {"eight N over two pieces", {"NNNNNN", "NN\nX"},
         {{"net(000).txt", "NNNN\r\n"}, {"net(001).txt", "NNNN\r\n"}, {"net(002).txt", "X\r\n"}}},
    };
    for (const auto& c : cases) {
        // A new folder for each case lets the numbering start at 000 again, although the capture
        // itself is shared by all the cases.
        TempDir folder;
        capture_.Start(folder.File("net.txt"));
        capture_.ChooseAutoIncrement(true);
        for (const std::string& piece : c.Pieces) capture_.CaptureReceived(piece, true);
        EXPECT_EQ(capture_.Stop(), "");
        Files files;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        EXPECT_EQ(files, c.ExpectedFiles) << c.What;
    }
}

TEST_F(CaptureOnDisk, EchoLandsInOrderAndAnEchoedNNNNDoesNotSwitch)
{
    StartCapture("net.txt", true);
    capture_.CaptureReceived("ZCZC AB12\nRX ", true);
    // Echoed text joins the same file at the point reached, here in the middle of the "RX " line,
    // but is not searched for the marker: only a received NNNN ends a message.
    capture_.CaptureEcho("TX NNNN\r\n");
    capture_.CaptureReceived("RX AGAIN\n", true);
    EXPECT_EQ(Files(), (std::set<std::string>{"net(000).txt"}));
    EXPECT_EQ(Content("net(000).txt"), "ZCZC AB12\r\nRX TX NNNN\r\nRX AGAIN\r\n");
}

TEST_F(CaptureOnDisk, EveryStepLeavesTheWholeTextWithCRLFLines)
{
    StartCapture("log.txt", false);
    // The file closes with a line break even when the text has none yet, so the next step must
    // write over that ending: "A" gives "A\r\n", and "B\r" then turns it into "AB\r\n". In the
    // last step the "\r" follows a "\n", which is no pair, so it counts as a break of its own.
    const struct { const char* Piece; const char* File; } steps[] = {
        {"A", "A\r\n"},
        {"B\r", "AB\r\n"},
        {"\nC", "AB\r\nC\r\n"},   // the pair split over two steps is one break
        {"\n\n", "AB\r\nC\r\n\r\n"},
        {"\rD", "AB\r\nC\r\n\r\n\r\nD\r\n"},
    };
    for (const auto& step : steps) {
        capture_.CaptureReceived(step.Piece, true);
        EXPECT_EQ(Content("log.txt"), step.File) << ::testing::PrintToString(std::string(step.Piece));
    }
}

TEST_F(CaptureOnDisk, ALongSingleFileRunHoldsBoundedMemoryAndTheFileKeepsEverything)
{
    StartCapture("log.txt", false);
    const std::string file = dir_.File("log.txt");
    std::string all;
    for (int i = 0; all.size() < 3 * ContinuousCapture::kHeldLimit; ++i) {
        // Every third piece ends in a space, so the following piece continues the same line and
        // the closing break written after it has to be taken back.
        const std::string piece = "LINE " + std::to_string(i) + std::string(4000, 'x') + (i % 3 ? "\n" : " ");
        all += piece;
        capture_.CaptureReceived(piece, false);
        // The piece just added may come on top of the limit, since the bound is checked after the
        // step that brought it.
        ASSERT_LE(capture_.CaptureText().size(), ContinuousCapture::kHeldLimit + piece.size());
    }
    EXPECT_EQ(ReadBytes(file), FormatTextFile(all));

    // A failure once the written text is let go of: the steps are appended when the file
    // can be written again, nothing lost, nothing twice.
    const std::string aside = dir_.File("aside");
    // The file is moved away and not deleted, because the capture no longer holds the start of the
    // text and could not write it again.
    fs::rename(file, aside);
    fs::create_directory(file);
    capture_.CaptureReceived("MORE", false);
    capture_.CaptureReceived(" TEXT\n", false);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_TRUE(capture_.WritesPending());
    // The folder has to go first: a file cannot be renamed onto a folder.
    fs::remove(file);
    fs::rename(aside, file);
    capture_.CaptureReceived("END\n", false);
    EXPECT_FALSE(capture_.WritesPending());
    EXPECT_EQ(ReadBytes(file), FormatTextFile(all + "MORE TEXT\nEND\n"));
}

TEST_F(CaptureOnDisk, NothingIsWrittenUnderAProvisionalName)
{
    capture_.Start(dir_.File("net.txt"));
    capture_.CaptureReceived("QRV NNNN\nZCZC", true);  // arrives while the question is open
    EXPECT_TRUE(Files().empty());
    // The choice releases the held text through the usual rules: the marker ends net(000).txt and
    // the rest opens net(001).txt. No net.txt is ever left behind.
    capture_.ChooseAutoIncrement(true);
    EXPECT_EQ(Files(), (std::set<std::string>{"net(000).txt", "net(001).txt"}));
    EXPECT_EQ(Content("net(000).txt"), "QRV NNNN\r\n");
    EXPECT_EQ(Content("net(001).txt"), "ZCZC\r\n");
}

TEST_F(CaptureOnDisk, ARestartReplacesTheFileAtItsFirstCapture)
{
    StartCapture("log.txt", false);
    capture_.CaptureReceived("OLD TEXT\nMORE\n", true);
    capture_.Stop();
    EXPECT_FALSE(capture_.ContinuousSaving());
    EXPECT_TRUE(capture_.CaptureText().empty());
    EXPECT_TRUE(capture_.CaptureFileName().empty());

    StartCapture("log.txt", false);
    EXPECT_EQ(Content("log.txt"), "OLD TEXT\r\nMORE\r\n");  // not touched before text arrives
    capture_.CaptureReceived("NEW", true);
    EXPECT_EQ(Content("log.txt"), "NEW\r\n");
}

TEST_F(CaptureOnDisk, AFileChangedBehindOurBackIsWrittenInFull)
{
    StartCapture("log.txt", false);
    capture_.CaptureReceived("FIRST LINE\n", true);
    WriteBytes(dir_.File("log.txt"), "");  // someone emptied it
    // Appending only the new text would leave "SECOND" alone in the emptied file. The first line
    // comes back because the capture still holds it.
    capture_.CaptureReceived("SECOND", true);
    EXPECT_EQ(Content("log.txt"), "FIRST LINE\r\nSECOND\r\n");
}

// Root ignores permissions, so the file is made unwritable by putting a folder in its place.
TEST_F(CaptureOnDisk, AnUnwritableFileIsReportedOnceAndCatchesUpWhenWritableAgain)
{
    StartCapture("log.txt", false);
    const std::string file = dir_.File("log.txt");
    capture_.CaptureReceived("A\n", true);
    fs::remove(file);
    fs::create_directory(file);

    capture_.CaptureReceived("B\n", true);
    // A failed echo belongs to the same failure as the received text before it, so there is still
    // one report, and both texts stay held.
    capture_.CaptureEcho("C\n");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(file), std::string::npos) << reports_[0];
    EXPECT_TRUE(capture_.WritesPending());
    EXPECT_EQ(capture_.CaptureText(), "A\nB\nC\n");

    // This removes the folder, and the file with "A" went earlier, so all four lines have to come
    // from the text held in memory.
    fs::remove(file);
    capture_.CaptureReceived("D\n", true);
    EXPECT_EQ(ReadBytes(file), "A\r\nB\r\nC\r\nD\r\n");
    EXPECT_FALSE(capture_.WritesPending());

    fs::remove(file);
    fs::create_directory(file);
    capture_.CaptureReceived("E\n", true);
    EXPECT_EQ(reports_.size(), 2u);  // a new failure after a success is reported again
}

// What could not be written even at the stop is said once, naming the file, and only then
// dropped; what can be written by then is written.
TEST_F(CaptureOnDisk, StoppingAfterAFailedWriteTriesOnceMoreAndSaysWhatWasLost)
{
    const struct {
        const char* What;
        bool WritableAgainBeforeStop;
    } cases[] = {{"still unwritable", false}, {"writable again", true}};
    for (const auto& c : cases) {
        reports_.clear();
        StartCapture("log.txt", false);
        const std::string file = dir_.File("log.txt");
        // The folder stands there before the first write, so nothing of this run has reached the
        // disk when Stop is called.
        fs::create_directory(file);
        capture_.CaptureReceived("A\n", true);
        capture_.CaptureReceived("B\n", true);
        ASSERT_EQ(reports_.size(), 1u) << c.What;
        if (c.WritableAgainBeforeStop) fs::remove(file);

        const std::string lost = capture_.Stop();
        EXPECT_EQ(reports_.size(), 1u) << "the stop's own message is handed back, not reported again";
        EXPECT_FALSE(capture_.ContinuousSaving());
        if (c.WritableAgainBeforeStop) {
            EXPECT_EQ(lost, "") << c.What;
            EXPECT_EQ(ReadBytes(file), "A\r\nB\r\n");
        } else {
            EXPECT_NE(lost.find("could not be written"), std::string::npos) << lost;
            EXPECT_NE(lost.find(file), std::string::npos) << lost;
        }
        // What is left under the name is a folder in one case and a file in the other; either
        // would get in the way of a later case.
        fs::remove_all(file);
    }
}

// The folder refuses new files for a while (its permissions), as a full or read-only
// disk does: a name already there would not be a failure, only a name taken.
TEST_F(CaptureOnDisk, StoppingNamesEveryNumberedFileLeftUnwritten)
{
    testkit::FilePermissionsHold permissions(dir_.path());
    if (!permissions.Hold()) GTEST_SKIP() << permissions.WhyNot();
    StartCapture("net.txt", true);
    // Without the write permission the folder can still be listed and its files opened, but no
    // file can be created in it.
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // This leaves two files unwritten, the finished message in 000 and the open one in 001, and
    // the message from Stop must name both.
    capture_.CaptureReceived("ONE NNNN\nTWO", true);
    const std::string lost = capture_.Stop();
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_NE(lost.find(dir_.File("net(000).txt")), std::string::npos) << lost;
    EXPECT_NE(lost.find(dir_.File("net(001).txt")), std::string::npos) << lost;
    EXPECT_EQ(capture_.Stop(), "") << "a second stop has nothing left";
}

TEST_F(CaptureOnDisk, AMessageFileThatFailedIsWrittenAfterTheSwitch)
{
    testkit::FilePermissionsHold permissions(dir_.path());
    if (!permissions.Hold()) GTEST_SKIP() << permissions.WhyNot();
    StartCapture("net.txt", true);
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    capture_.CaptureReceived("ZCZC AB12\nMSG NNNN\nZCZC CD34\n", true);
    fs::permissions(dir_.path(), fs::perms::owner_all);
    EXPECT_EQ(reports_.size(), 1u);
    EXPECT_TRUE(Files().empty());

    // One new piece is enough to retry everything: the finished message goes to 000 under its old
    // name, and the open one to 001 with the new line added.
    capture_.CaptureReceived("MORE\n", true);
    EXPECT_EQ(Content("net(000).txt"), "ZCZC AB12\r\nMSG NNNN\r\n");
    EXPECT_EQ(Content("net(001).txt"), "ZCZC CD34\r\nMORE\r\n");
    capture_.CaptureReceived("END NNNN", true);
    EXPECT_EQ(Content("net(001).txt"), "ZCZC CD34\r\nMORE\r\nEND NNNN\r\n");
    EXPECT_FALSE(capture_.WritesPending());
}

// A message whose file failed, and whose name another program took before the retry,
// is made under the next free number: nothing of the other program's is overwritten.
TEST_F(CaptureOnDisk, AFailedMessageWhoseNameWasTakenMeanwhileTakesTheNextFreeNumber)
{
    testkit::FilePermissionsHold permissions(dir_.path());
    if (!permissions.Hold()) GTEST_SKIP() << permissions.WhyNot();
    StartCapture("net.txt", true);
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    capture_.CaptureReceived("A NNNN\n", true);
    fs::permissions(dir_.path(), fs::perms::owner_all);
    WriteBytes(dir_.File("net(000).txt"), "theirs\r\n");
    capture_.CaptureReceived("B NNNN\n", true);
    EXPECT_EQ(Content("net(000).txt"), "theirs\r\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"net(000).txt", "net(001).txt", "net(002).txt"}));
    // Which message gets which number is left open here, so the two files are joined and searched
    // for both texts.
    const std::string both = Content("net(001).txt") + Content("net(002).txt");
    EXPECT_NE(both.find("A NNNN\r\n"), std::string::npos) << both;
    EXPECT_NE(both.find("B NNNN\r\n"), std::string::npos) << both;
    EXPECT_FALSE(capture_.WritesPending());
}

// ---- against the straightforward form: every step rewrites the whole file ----

class MemoryWriter : public CaptureFileWriter {
public:
    std::map<std::string, std::string> ExpectedFiles;
    // Keeps the first keep bytes, puts data after them and drops whatever followed: "A\r\n" with
    // keep 1 and data "B\r\n" becomes "AB\r\n". A file shorter than keep is refused and left as it
    // is; a new path starts empty, so its first write must have keep 0.
    bool WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data) override
    {
        std::string& file = ExpectedFiles[path];
        if (file.size() < keep) return false;
        file = file.substr(0, keep) + std::string(data);
        return true;
    }
};

// The capture rules written plainly: the whole file is rewritten at every step.
struct RewritingCapture {
    std::map<std::string, std::string> ExpectedFiles;
    std::string Text, Name;
    int Run = 0;   // N in a row
    int Skip = 0;  // line-break characters after a marker still to drop
    bool Numbered = false;

    void Write() { ExpectedFiles[Name] = FormatTextFile(Text); }
    // Each pass of the loop handles the text up to one marker. For "A NNNN\nB" the marker ends at
    // position 6, "A NNNN" is written and the name moves on; the second pass drops the "\n" and
    // writes "B" to the next file. Without numbering neither markers nor headers count.
    void Received(std::string r, bool zczc)
    {
        if (!Numbered) {
            Text += r;
            Write();
            return;
        }
        for (bool first = true;; first = false) {
            // What is left of Skip survives the piece, so a "\r" and "\n" that arrive separately
            // after a marker are both dropped. The first other character ends the dropping.
            while (Skip > 0 && !r.empty() && (r[0] == '\r' || r[0] == '\n')) {
                r.erase(0, 1);
                --Skip;
            }
            // An empty piece still gets through on the first pass and writes the file. On a later
            // pass an empty rest stops here, so a marker at the very end of a piece does not
            // create the next file.
            if (r.empty() && !first) return;
            if (!r.empty()) Skip = 0;
            // Only text from earlier steps is searched, before the new piece is added. A header
            // that comes in this piece therefore cuts off what precedes it at the next received
            // piece, not now.
            if (zczc && !Text.empty()) TrimToZCZC(Text);
            std::size_t end = std::string::npos;
            // A marker leaves the count at 4. Without this reset a fifth N would make it 5, the
            // test for exactly 4 would be missed, and eight N in a row would give one marker
            // instead of two.
            if (Run >= 4) Run = 0;
            for (std::size_t i = 0; i < r.size() && end == std::string::npos; ++i) {
                Run = (r[i] == 'N' || r[i] == 'n') ? Run + 1 : 0;
                if (Run == 4) end = i + 1;
            }
            // Without a marker end is npos, and substr then takes the whole piece.
            Text += r.substr(0, end);
            Write();
            if (end == std::string::npos) return;
            IncrementFileNumber(Name);
            Text.clear();
            r.erase(0, end);
            Skip = 2;
        }
    }
    // An echo ends the dropping of line breaks but leaves the count of N alone: a received "NN",
    // an echo and another received "NN" still complete a marker.
    void Echo(const std::string& e)
    {
        if (!e.empty()) Skip = 0;
        Text += e;
        Write();
    }
};

TEST(ContinuousCapture, FilesMatchRewritingTheWholeFileAtEveryStep)
{
    // Four of the twelve characters are N in either case, so four in a row come up at about one
    // position in 81, often enough to switch files during a run.
    const std::string alphabet = "ZCzcNnNN\r\n A";
    std::mt19937 random(20240611);
    for (int run = 0; run < 200; ++run) {
        // The divisors 4 and 3 have no common factor, so all four combinations of numbering and
        // header trimming occur.
        const bool numbered = run % 4 != 0;
        const bool zczc = run % 3 != 0;
        MemoryWriter writer;
        ContinuousCapture capture(writer);
        capture.Start("net.txt");
        capture.ChooseAutoIncrement(numbered);
        RewritingCapture model;
        model.Numbered = numbered;
        model.Name = numbered ? AddNumberToFileName("net.txt") : "net.txt";
        for (int step = 0; step < 60; ++step) {
            std::string piece;
            // Lengths run from 0 to 6: empty pieces are included, and no piece can hold two whole
            // markers.
            const int length = static_cast<int>(random() % 7);
            for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
            if (random() % 5 == 0) {
                capture.CaptureEcho(piece);
                model.Echo(piece);
            } else {
                capture.CaptureReceived(piece, zczc);
                model.Received(piece, zczc);
            }
            // Comparing at every step also checks the states in between, which a later write could
            // cover up.
            ASSERT_EQ(writer.ExpectedFiles, model.ExpectedFiles) << "run " << run << " step " << step;
            ASSERT_EQ(capture.CaptureText(), model.Text);
        }
    }
}

// Messages that each start at their header: cut anywhere into up to three pieces, they
// always land in the same files.
TEST(ContinuousCapture, TheFilesDoNotDependOnWhereThePiecesAreCut)
{
    // Stray text ahead of a header would make the result depend on the cuts, since it is trimmed
    // only when the header came in an earlier piece. The single "\n" after the second message and
    // the "nnNN" vary the line break and the marker.
    const std::string stream =
        "ZCZC A1\r\nMSG ONE NNNN\r\nZCZC B2\r\nMSG TWO NNNN\nZCZC C3\r\nMSG THREE nnNN\r\nZCZC D4 QRV";
    const std::map<std::string, std::string> expected = {
        {"net(000).txt", "ZCZC A1\r\nMSG ONE NNNN\r\n"},
        {"net(001).txt", "ZCZC B2\r\nMSG TWO NNNN\r\n"},
        {"net(002).txt", "ZCZC C3\r\nMSG THREE nnNN\r\n"},
        {"net(003).txt", "ZCZC D4 QRV\r\n"},
    };
    for (std::size_t i = 0; i <= stream.size(); ++i) {
        // Starting j at i keeps the cuts in order and includes empty pieces, at the ends and in
        // the middle.
        for (std::size_t j = i; j <= stream.size(); ++j) {
            MemoryWriter writer;
            ContinuousCapture capture(writer);
            capture.Start("net.txt");
            capture.ChooseAutoIncrement(true);
            for (const std::string& piece : {stream.substr(0, i), stream.substr(i, j - i), stream.substr(j)})
                capture.CaptureReceived(piece, true);
            ASSERT_EQ(writer.ExpectedFiles, expected) << "cut at " << i << " and " << j;
        }
    }
}

} // namespace
} // namespace zorvek
