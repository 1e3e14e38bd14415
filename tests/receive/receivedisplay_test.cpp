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
    std::string text;
    Rgb color;
    Rgb typingColor;
    bool operator==(const Appended&) const = default;
};

void PrintTo(const Appended& a, std::ostream* os)
{
    *os << ::testing::PrintToString(a.text) << " in " << a.color.Value() << " then " << a.typingColor.Value();
}

class RecordingPane : public ReceivePaneView {
public:
    std::vector<Appended> appended;
    std::vector<bool> lockShown;
    std::function<void()> duringAppend;

    void AppendToPane(std::string_view text, Rgb color, Rgb typingColor) override
    {
        appended.push_back({std::string(text), color, typingColor});
        if (duringAppend) std::exchange(duringAppend, nullptr)();
    }
    void ShowReceiveLock(bool locked) override { lockShown.push_back(locked); }

    std::string Shown() const
    {
        std::string all;
        for (const auto& a : appended) all += a.text;
        return all;
    }
};

class RecordingWriter : public CaptureFileWriter {
public:
    std::string file;
    bool WriteFrom(const std::string&, std::uint64_t keep, std::string_view data) override
    {
        file = file.substr(0, keep) + std::string(data);
        return true;
    }
};

using testkit::kBlack;
using testkit::kRed;
constexpr Rgb kBlue{0, 0, 255};

class Display : public ::testing::Test {
protected:
    TerminalSettings settings;
    ShiftState receiveShift = ShiftState::LTRS;
    RecordingPane pane;
    RecordingWriter writer;
    ContinuousCapture capture{writer};
    ReceiveDisplay display{settings, receiveShift, pane, capture};

    Display()
    {
        settings.Code = "ASCII";
        settings.ReceiveText = "Black";
        settings.EchoColor = "Red";
        settings.PrintShift = "OFF";
        settings.USOS = "OFF";
    }
    void Capture()
    {
        capture.Start("capture.txt");
        capture.ChooseAutoIncrement(false);
    }
};

TEST_F(Display, AsciiLinesShowAndControlAndHighBytesAreCapturedOnly)
{
    Capture();
    display.ShowReceivedBytes("A\r\nB");
    display.ShowReceivedBytes("\a\t\x7f\x80\xe9\xff");
    EXPECT_EQ(pane.Shown(), "A\nB");
    EXPECT_EQ(capture.CaptureText(), "A\nB\a\t\x7f\x80\xe9\xff");
    ASSERT_FALSE(pane.appended.empty());
    EXPECT_EQ(pane.appended[0], (Appended{"A\nB", kBlack, kBlack}));
}

TEST_F(Display, BaudotIsDecodedWithTheShiftKeptBetweenChunks)
{
    settings.Code = "BAUDOT";
    settings.PrintShift = "ON";
    display.ShowReceivedBytes(std::string("\x1f\x0e\x17\x04\x1b", 5));  // LTRS C Q space FIGS
    display.ShowReceivedBytes(std::string("\x17\x13\x08\x02", 4));      // 1 2 CR LF in figures
    EXPECT_EQ(pane.Shown(), "<CQ >12\n");
    EXPECT_EQ(receiveShift, ShiftState::FIGS);
    settings.PrintShift = "OFF";
    display.ShowReceivedBytes(std::string("\x05\x1f\x05", 3));  // bell in figures, then S
    EXPECT_EQ(pane.Shown(), "<CQ >12\nS");
    receiveShift = ShiftState::FIGS;  // a keyboard command forces the shift
    display.ShowReceivedBytes(std::string("\x01", 1));
    EXPECT_EQ(pane.Shown(), "<CQ >12\nS3");
}

TEST_F(Display, ColoursAreLookedUpAtEveryStep)
{
    display.ShowReceivedText("A");
    display.ShowEchoText("B");
    settings.ReceiveText = "Blue";
    settings.EchoColor = "no such colour";
    display.ShowReceivedText("C");
    display.ShowEchoText("D");
    EXPECT_EQ(pane.appended, (std::vector<Appended>{{"A", kBlack, kBlack},
                                                    {"B", kRed, kBlack},
                                                    {"C", kBlue, kBlue},
                                                    {"D", kBlack, kBlue}}));
}

TEST_F(Display, BaudotEchoKeepsWhatTheCodeCarries)
{
    settings.Code = "BAUDOT";
    const struct { const char* printShift; const char* sent; const char* shown; } cases[] = {
        {"ON", "<AB>12", "<AB>12"},
        {"OFF", "<AB>12", "AB12"},
        {"on", "<A>", "A"},            // only exactly ON shows the shifts
        {"ON", "cq CQ%", " CQ"},        // lower case and % have no code to echo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        pane.appended.clear();
        settings.PrintShift = c.printShift;
        display.ShowEchoText(c.sent);
        EXPECT_EQ(pane.Shown(), c.shown);
    }
    settings.Code = "ASCII";
    pane.appended.clear();
    display.ShowEchoText("cq <%>");
    EXPECT_EQ(pane.Shown(), "cq <%>");
}

TEST_F(Display, EchoedLineEndsGiveOneBreakEvenOneCharacterAtATime)
{
    Capture();
    for (const char* c : {"A", "\r", "\n", "B", "\r", "C"}) display.ShowEchoText(c);
    EXPECT_EQ(pane.Shown(), "A\nB\nC");
    EXPECT_EQ(capture.CaptureText(), "A\r\nB\rC");  // the file's line rule does the same
}

TEST_F(Display, ALockedPaneHoldsTextAndShowsEchoFirstOnRelease)
{
    Capture();
    display.SetReceiveLock(true);
    display.ShowReceivedText("RX1 ");
    display.ShowEchoText("TX1 ");
    display.ShowReceivedText("RX2");
    EXPECT_TRUE(pane.appended.empty());
    EXPECT_TRUE(capture.CaptureText().empty());
    EXPECT_EQ(display.PendingReceiveText(), "RX1 RX2");

    display.ReleaseReceiveLock();
    EXPECT_FALSE(display.ReceiveLocked());
    EXPECT_EQ(pane.appended, (std::vector<Appended>{{"TX1 ", kRed, kBlack}, {"RX1 RX2", kBlack, kBlack}}));
    EXPECT_EQ(capture.CaptureText(), "TX1 RX1 RX2");
    EXPECT_EQ(pane.lockShown, (std::vector<bool>{true, false}));

    display.ReleaseReceiveLock();  // not locked: nothing happens
    EXPECT_EQ(pane.lockShown.size(), 2u);
    EXPECT_EQ(pane.appended.size(), 2u);
}

// Messages that arrive while the pane is locked come out as one step; each still gets its
// own numbered file.
TEST(DisplayCapture, MessagesReleasedTogetherByTheLockEachGetTheirFile)
{
    class FilesWriter : public CaptureFileWriter {
    public:
        std::map<std::string, std::string> files;
        bool WriteFrom(const std::string& path, std::uint64_t keep, std::string_view data) override
        {
            std::string& file = files[path];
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
    for (const char* chunk : {"ZCZC A1\r\nONE NN", "NN\r\nZCZC B2\r\nTWO NNNN\r\nZCZC C3\r\n", "THREE NNNN\r\n"})
        display.ShowReceivedBytes(chunk);
    display.ReleaseReceiveLock();
    EXPECT_EQ(writer.files, (std::map<std::string, std::string>{{"net(000).txt", "ZCZC A1\r\nONE NNNN\r\n"},
                                                                {"net(001).txt", "ZCZC B2\r\nTWO NNNN\r\n"},
                                                                {"net(002).txt", "ZCZC C3\r\nTHREE NNNN\r\n"}}));
}

TEST_F(Display, EmptyStepsWithNothingPendingDoNothing)
{
    Capture();
    display.ShowReceivedText("");
    display.ShowEchoText("");
    settings.Code = "BAUDOT";
    display.ShowEchoText("abc");  // filtered away entirely
    EXPECT_TRUE(pane.appended.empty());
    EXPECT_TRUE(writer.file.empty());
}

// A step that runs while another is inside the pane (a message box processes events)
// shows and captures every text once.
TEST_F(Display, ANestedStepShowsNothingTwice)
{
    Capture();
    pane.duringAppend = [this] { display.ShowReceivedText("B"); };
    display.ShowReceivedText("A");
    EXPECT_EQ(pane.Shown(), "AB");
    EXPECT_EQ(capture.CaptureText(), "BA");  // the nested step captured first
    EXPECT_TRUE(display.PendingReceiveText().empty());
}

} // namespace
} // namespace zorvek
