/*
 * Drives a ReceiveDisplay with recording doubles for the pane and the capture file, and checks
 * what each of them gets. Received bytes are decoded by the code in the settings, while echoed
 * text passes a filter for that code. Both then go to the pane as coloured text and to the
 * ContinuousCapture as plain text. Settings and shift state are shared by reference, so a test
 * changes them between steps and expects the next step to follow. While the receive lock is on,
 * text waits inside the display until the release.
 */
#include "receive/receivedisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/rgbnames.h"

namespace zorvek {
namespace {

struct Appended {
    std::string Text;
    Rgb Color;
    Rgb TypingColor;
    bool operator==(const Appended&) const = default;
};

void PrintTo(const Appended& a, std::ostream* os)
{
    *os << ::testing::PrintToString(a.Text) << " in " << a.Color.Value() << " then " << a.TypingColor.Value();
}

// Keeps every append and lock change in order, so a test can check the sequence as well as the
// final text.
class RecordingPane : public ReceivePaneView {
public:
    std::vector<Appended> AppendLog;
    std::vector<bool> LockShown;
    std::function<void()> DuringAppend;

    void AppendToPane(std::string_view text, Rgb color, Rgb typingColor) override
    {
        AppendLog.push_back({std::string(text), color, typingColor});
        // The hook is emptied before it runs. A nested step appends to this same pane, and with
        // the hook still set it would call itself without end.
        if (DuringAppend) std::exchange(DuringAppend, nullptr)();
    }
    void ShowReceiveLock(bool locked) override { LockShown.push_back(locked); }

    std::string Shown() const
    {
        std::string all;
        for (const auto& a : AppendLog) all += a.Text;
        return all;
    }
};

class RecordingWriter : public CaptureFileWriter {
public:
    std::string File;
    bool WriteFrom(const std::string&, std::uint64_t keep, std::string_view data) override
    {
        // Models a rewrite from an offset: the first keep bytes stay and the rest is replaced by
        // data. A keep beyond the end keeps the whole file, since substr stops there.
        File = File.substr(0, keep) + std::string(data);
        return true;
    }
};

using testkit::kBlack;
using testkit::kRed;
constexpr Rgb kBlue{0, 0, 255};

class Display : public ::testing::Test {
protected:
    TerminalSettings settings_;
    ShiftState receiveShift_ = ShiftState::LTRS;
    RecordingPane pane_;
    RecordingWriter writer_;
    ContinuousCapture capture_{writer_};
    // Declared last because it is built from references to the members above. It also exists
    // before the constructor body fills in the settings, so those values count only because they
    // are read at each step.
    ReceiveDisplay display_{settings_, receiveShift_, pane_, capture_};

    Display()
    {
        settings_.Code = "ASCII";
        settings_.ReceiveText = "Black";
        settings_.EchoColor = "Red";
        settings_.PrintShift = "OFF";
        settings_.USOS = "OFF";
    }
    void Capture()
    {
        capture_.Start("capture.txt");
        capture_.ChooseAutoIncrement(false);
    }
};

TEST_F(Display, AsciiLinesShowAndControlAndHighBytesAreCapturedOnly)
{
    Capture();
    display_.ShowReceivedBytes("A\r\nB");
    display_.ShowReceivedBytes("\a\t\x7f\x80\xe9\xff");
    EXPECT_EQ(pane_.Shown(), "A\nB");
    // The capture holds the bell, the delete and the high bytes that the pane leaves out, yet the
    // received CR LF is a single line feed here as well.
    EXPECT_EQ(capture_.CaptureText(), "A\nB\a\t\x7f\x80\xe9\xff");
    ASSERT_FALSE(pane_.AppendLog.empty());
    EXPECT_EQ(pane_.AppendLog[0], (Appended{"A\nB", kBlack, kBlack}));
}

TEST_F(Display, BaudotIsDecodedWithTheShiftKeptBetweenChunks)
{
    settings_.Code = "BAUDOT";
    settings_.PrintShift = "ON";
    // 0x17 is Q after LTRS and 1 after FIGS. The first chunk ends in FIGS, so 0x17 at the start of
    // the second shows 1 only if the shift outlives the call.
    display_.ShowReceivedBytes(std::string("\x1f\x0e\x17\x04\x1b", 5));  // LTRS C Q space FIGS
    display_.ShowReceivedBytes(std::string("\x17\x13\x08\x02", 4));      // 1 2 CR LF in figures
    EXPECT_EQ(pane_.Shown(), "<CQ >12\n");
    EXPECT_EQ(receiveShift_, ShiftState::FIGS);
    settings_.PrintShift = "OFF";
    // The shift is still FIGS here, so the first 0x05 is a bell and shows nothing; after 0x1f the
    // same byte is S. With PrintShift OFF the 0x1f itself leaves no '<'.
    display_.ShowReceivedBytes(std::string("\x05\x1f\x05", 3));  // bell in figures, then S
    EXPECT_EQ(pane_.Shown(), "<CQ >12\nS");
    receiveShift_ = ShiftState::FIGS;  // a keyboard command forces the shift
    display_.ShowReceivedBytes(std::string("\x01", 1));
    EXPECT_EQ(pane_.Shown(), "<CQ >12\nS3");
}

TEST_F(Display, ColoursAreLookedUpAtEveryStep)
{
    display_.ShowReceivedText("A");
    display_.ShowEchoText("B");
    settings_.ReceiveText = "Blue";
    settings_.EchoColor = "no such colour";
    display_.ShowReceivedText("C");
    display_.ShowEchoText("D");
    // The last colour in each entry follows ReceiveText, also for echo. D shows that an unknown
    // colour name falls back to black and not to the receive colour, which is blue by then.
    EXPECT_EQ(pane_.AppendLog, (std::vector<Appended>{{"A", kBlack, kBlack},
                                                    {"B", kRed, kBlack},
                                                    {"C", kBlue, kBlue},
                                                    {"D", kBlack, kBlue}}));
}

TEST_F(Display, BaudotEchoKeepsWhatTheCodeCarries)
{
    settings_.Code = "BAUDOT";
    const struct { const char* PrintShift; const char* Sent; const char* Shown; } cases[] = {
        {"ON", "<AB>12", "<AB>12"},
        {"OFF", "<AB>12", "AB12"},
        {"on", "<A>", "A"},            // only exactly ON shows the shifts
        {"ON", "cq CQ%", " CQ"},        // lower case and % have no code to echo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sent);
        // Shown() joins the whole log, so what the previous case appended has to go first.
        pane_.AppendLog.clear();
        settings_.PrintShift = c.PrintShift;
        display_.ShowEchoText(c.Sent);
        EXPECT_EQ(pane_.Shown(), c.Shown);
    }
    settings_.Code = "ASCII";
    pane_.AppendLog.clear();
    display_.ShowEchoText("cq <%>");
    EXPECT_EQ(pane_.Shown(), "cq <%>");
}

TEST_F(Display, EchoedLineEndsGiveOneBreakEvenOneCharacterAtATime)
{
    Capture();
    // A carriage return breaks the line at once, and a line feed right after it adds nothing. As
    // the two come in separate calls, the display has to remember the carriage return between
    // them.
    for (const char* c : {"A", "\r", "\n", "B", "\r", "C"}) display_.ShowEchoText(c);
    EXPECT_EQ(pane_.Shown(), "A\nB\nC");
    EXPECT_EQ(capture_.CaptureText(), "A\r\nB\rC");  // the file's line rule does the same
}

TEST_F(Display, ALockedPaneHoldsTextAndShowsEchoFirstOnRelease)
{
    Capture();
    display_.SetReceiveLock(true);
    display_.ShowReceivedText("RX1 ");
    display_.ShowEchoText("TX1 ");
    display_.ShowReceivedText("RX2");
    EXPECT_TRUE(pane_.AppendLog.empty());
    EXPECT_TRUE(capture_.CaptureText().empty());
    // Only received text counts as pending here; the held echo is kept apart from it, which is
    // what lets the release put it first.
    EXPECT_EQ(display_.PendingReceiveText(), "RX1 RX2");

    display_.ReleaseReceiveLock();
    EXPECT_FALSE(display_.ReceiveLocked());
    // Three held texts become two appends: the echo in its own colour, then both received pieces
    // joined into one.
    EXPECT_EQ(pane_.AppendLog, (std::vector<Appended>{{"TX1 ", kRed, kBlack}, {"RX1 RX2", kBlack, kBlack}}));
    EXPECT_EQ(capture_.CaptureText(), "TX1 RX1 RX2");
    EXPECT_EQ(pane_.LockShown, (std::vector<bool>{true, false}));

    display_.ReleaseReceiveLock();  // not locked: nothing happens
    EXPECT_EQ(pane_.LockShown.size(), 2u);
    EXPECT_EQ(pane_.AppendLog.size(), 2u);
}

// Messages that arrive while the pane is locked come out as one step; each still gets its
// own numbered file.
TEST(DisplayCapture, MessagesReleasedTogetherByTheLockEachGetTheirFile)
{
    class FilesWriter : public CaptureFileWriter {
    public:
        std::map<std::string, std::string> Files;
        bool WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data) override
        {
            // The first write to a path creates an empty entry, so an unexpected file name would
            // show up in the map comparison too.
            std::string& file = Files[path];
            file = file.substr(0, keep) + std::string(data);
            return true;
        }
    } writer;
    TerminalSettings settings;
    settings.Code = "ASCII";
    settings.ZCZC = true;
    ShiftState shift = ShiftState::LTRS;
    RecordingPane pane;
    ContinuousCapture capture(writer);
    ReceiveDisplay display(settings, shift, pane, capture);
    capture.Start("net.txt");
    capture.ChooseAutoIncrement(true);

    display.SetReceiveLock(true);
    // The chunks cut across the messages: the first NNNN is split as NN and NN, and the second
    // chunk holds the end of one message, a whole one and the start of a third.
    for (const char* chunk : {"ZCZC A1\r\nONE NN", "NN\r\nZCZC B2\r\nTWO NNNN\r\nZCZC C3\r\n", "THREE NNNN\r\n"})
        display.ShowReceivedBytes(chunk);
    display.ReleaseReceiveLock();
    // Each file runs from ZCZC through the line end after NNNN, and the number in brackets goes up
    // by one for each message.
    EXPECT_EQ(writer.Files, (std::map<std::string, std::string>{{"net(000).txt", "ZCZC A1\r\nONE NNNN\r\n"},
                                                                {"net(001).txt", "ZCZC B2\r\nTWO NNNN\r\n"},
                                                                {"net(002).txt", "ZCZC C3\r\nTHREE NNNN\r\n"}}));
}

TEST_F(Display, EmptyStepsWithNothingPendingDoNothing)
{
    Capture();
    display_.ShowReceivedText("");
    display_.ShowEchoText("");
    settings_.Code = "BAUDOT";
    display_.ShowEchoText("abc");  // filtered away entirely
    EXPECT_TRUE(pane_.AppendLog.empty());
    EXPECT_TRUE(writer_.File.empty());
}

// A step that runs while another is inside the pane (a message box processes events)
// shows and captures every text once.
TEST_F(Display, ANestedStepShowsNothingTwice)
{
    Capture();
    pane_.DuringAppend = [this] { display_.ShowReceivedText("B"); };
    display_.ShowReceivedText("A");
    EXPECT_EQ(pane_.Shown(), "AB");
    // The pane shows A before the hook runs, while A reaches the capture only after the append
    // returns. B, shown and captured inside that append, therefore comes first in the file.
    EXPECT_EQ(capture_.CaptureText(), "BA");  // the nested step captured first
    EXPECT_TRUE(display_.PendingReceiveText().empty());
}

} // namespace
} // namespace zorvek
