// Text files on the running window's line: Send Text File feeds a file through the I/O
// cycle while its progress window is shown, F1 inserts a Here-Is entry that goes out like
// typed text, and the far end (a pseudo-terminal, or the loopback plug's receive pane)
// shows what arrived.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/transmitlinkfixture.h"
#include "transmit/transmitstate.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/hereis/hereistoolbar.h"

namespace zorvek {
namespace {

// Send starts the transfer and polls the progress window from a timer, leaving its findings in
// shown_ and timedOut_; both are reset at the next Send, so a test reads them in between.
class SendFileLink : public testkit::TransmitLinkTest {
protected:
    TSendFileDlg* dialog_ = nullptr;
    bool shown_ = false;
    bool timedOut_ = false;

    void StartOnPty(const char* code = "ASCII", const char* rate = "9600")
    {
        ASSERT_TRUE(OpenPty());
        StartOn(::ptsname(master_), code, rate);
        GiveWindows();
    }
    // Needs form_, so it comes after StartOn; the dialog is kept here as well because the step
    // callbacks read its label, gauge and button.
    void GiveWindows()
    {
        dialog_ = new TSendFileDlg(form_.get());
        form_->SetSendFileDlg(dialog_);
    }
    // Binary mode keeps carriage returns and zero bytes as given, and the temporary stream is
    // closed at the end of its statement, so the file is complete before its path is handed out.
    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Send Text File on `path`; `step` runs while the progress window is shown, until it
    // returns true (it has closed the window). A window left open is closed after 10 s.
    void Send(const std::string& path, std::function<bool()> step = {})
    {
        platform_.FileNames.push_back(QString::fromStdString(path));
        shown_ = false;
        timedOut_ = false;
        QElapsedTimer guard;
        guard.start();
        QTimer poll;
        poll.setInterval(2);
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Ticks before the window appears are ignored, and once the step has returned true it
            // is not called again, even if a tick still finds the window visible.
            if (!dialog_->isVisible() || done) return;
            shown_ = true;
            if (step && step()) {
                done = true;
            } else if (guard.elapsed() > 10000) {
                // Also reached when no step was given: a window that should not have appeared is
                // then closed after 10 s instead of blocking the test.
                timedOut_ = true;
                dialog_->CancelBtnClick();
            }
        });
        // The ticks are delivered by the event handling inside SendFile1Click, so the timer has to
        // run before that call; started after it, nothing would close the window.
        poll.start();
        form_->SendFile1Click();
        poll.stop();
    }
    // Closes the window when it reads "&Done".
    bool CloseWhenDone()
    {
        // The button's text is the sign of completion. Until it changes this returns false and is
        // asked again at the next tick, about 2 ms later.
        if (dialog_->CancelBtn->text() != QStringLiteral("&Done")) return false;
        EXPECT_EQ(dialog_->DownloadGauge->value(), dialog_->DownloadGauge->maximum());
        dialog_->CancelBtn->click();
        return true;
    }
};

TEST_F(SendFileLink, EveryLineGoesOutWithTheEndOfLineAndTheButtonEndsAsDone)
{
    StartOnPty();
    const struct {
        std::string File;
        std::string Line;
        // The gauge counts bytes as sent, not as stored: "AB\nC" is 4 bytes in the file, but with
        // both line ends written as CR LF it makes 2 + 2 + 1 + 2 = 7.
        int GaugeMax;
    } cases[] = {
        {"AB\nC", "AB\r\nC\r\n", 7},
        {"X\r\n\r\nY\r\n", "X\r\n\r\nY\r\n", 8},  // an empty line is the end of line alone
    };
    for (const auto& c : cases) {
        Send(WriteFile("ab.txt", c.File), [&] {
            EXPECT_EQ(dialog_->FileNameLabel->text(), QStringLiteral("ab.txt"));
            EXPECT_EQ(dialog_->DownloadGauge->maximum(), c.GaugeMax);
            return CloseWhenDone();
        });
        EXPECT_TRUE(shown_);
        EXPECT_FALSE(timedOut_);
        EXPECT_FALSE(form_->TransmitStateOf().SendingFile);
        EXPECT_EQ(FarEndReads(c.Line.size(), true), c.Line);
    }
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    ASSERT_FALSE(platform_.FileDialogs.empty());
    EXPECT_EQ(platform_.FileDialogs[0].Caption, QString());
    EXPECT_EQ(platform_.FileDialogs[0].Dir, QStringLiteral("*.txt"));
    EXPECT_EQ(platform_.FileDialogs[0].Filter, QString());
}

TEST_F(SendFileLink, BytesThatAreNoTextGoOutAsTheyAre)
{
    StartOnPty();
    // The length is given because the literal holds a zero byte: without it the string would end
    // after "A". The line below has 7 bytes instead of 6, as the line feed goes out as CR LF.
    Send(WriteFile("odd.bin", std::string("A\0B\xff\x01\n", 6)), [&] { return CloseWhenDone(); });
    // Read until the whole line is there, not for a time limit: the line is all that comes.
    const std::string line("A\0B\xff\x01\r\n", 7);
    std::string got;
    // Reads are collected, so a line split over several of them is still found; after four reads
    // the loop gives up and the check prints what came.
    for (int reads = 0; reads < 4 && got.find(line) == std::string::npos; ++reads) got += FarEndReads(line.size());
    EXPECT_NE(got.find(line), std::string::npos) << testing::PrintToString(got);
}

TEST_F(SendFileLink, BaudotSendsLowerCaseAsCapitals)
{
    // Over the loop plug the receive pane decodes the line again, so the check can compare
    // characters instead of Baudot codes.
    StartOn("loop", "BAUDOT", "300");
    GiveWindows();
    Send(WriteFile("cq.txt", "cq de k9xyz\n"), [&] { return CloseWhenDone(); });
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QStringLiteral("CQ DE K9XYZ")); }))
        << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
}

TEST_F(SendFileLink, CancelStopsTheFeedAtOnceAndTheNextFileStartsAtItsBeginning)
{
    StartOnPty("ASCII", "300");
    std::string first;
    for (int i = 0; i < 10; ++i) first += "0123456789";
    int fedAtCancel = -1;
    Send(WriteFile("long.txt", first), [&] {
        // The cancel must fall in the middle of the 100 characters, so the step waits until at
        // least three have been taken.
        if (dialog_->DownloadGauge->value() < 3) return false;
        fedAtCancel = dialog_->DownloadGauge->value();
        dialog_->CancelBtn->click();
        EXPECT_FALSE(form_->TransmitStateOf().SendingFile) << "stopped before any further cycle";
        return true;
    });
    // If the step never got that far the value is still -1, which as an unsigned length would make
    // substr below return the whole first file.
    ASSERT_GE(fedAtCancel, 3);
    EXPECT_EQ(dialog_->CancelBtn->text(), QStringLiteral("&Cancel"));

    Send(WriteFile("second.txt", "SECOND"), [&] { return CloseWhenDone(); });
    // What was taken before the cancel (the character in the send buffer included), then
    // the second file from its first character.
    const std::string expected = first.substr(0, static_cast<std::size_t>(fedAtCancel)) + "SECOND\r\n";
    // With 5 characters taken at the cancel, for example, the far end must read "01234SECOND" and
    // the line end, with no rest of the first file between them.
    EXPECT_EQ(FarEndReads(expected.size(), true), expected);
}

TEST_F(SendFileLink, DisabledTransmitIsEnabledOnlyWhenTheOperatorAgrees)
{
    txEnabled_ = "OFF";
    StartOnPty();
    platform_.Answers.push_back(MsgAnswer::Cancel);
    // No step is passed, as the refused question must end the command before the window is shown.
    Send(WriteFile("a.txt", "QRV\n"));
    EXPECT_FALSE(shown_);
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Transmit is Disabled...\r\n\r\n Enable Transmit?"));
    EXPECT_EQ(platform_.Messages[0].Caption, QStringLiteral("ZORVEK-Win"));
    EXPECT_EQ(platform_.Messages[0].Buttons, MsgButtons::OkCancel);
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::Warning);
    EXPECT_FALSE(form_->Settings().TXEnabled);

    platform_.Answers.push_back(MsgAnswer::Ok);
    Send(WriteFile("a.txt", "QRV\n"), [&] { return CloseWhenDone(); });
    EXPECT_TRUE(shown_);
    // The agreement changes the setting itself: transmit is still enabled after the file has gone
    // out.
    EXPECT_TRUE(form_->Settings().TXEnabled);
    EXPECT_EQ(FarEndReads(5, true), "QRV\r\n");
}

TEST_F(SendFileLink, AnEmptyOrUnopenableFileShowsNoWindow)
{
    // With transmit enabled no question would come in any case, so only the disabled state shows
    // that the empty file is dropped before the question.
    txEnabled_ = "OFF";
    StartOnPty();
    Send(WriteFile("empty.txt", ""));
    EXPECT_FALSE(shown_);
    EXPECT_TRUE(platform_.Messages.empty()) << "no question for an empty file";

    const std::string folder = dir_.filePath(QStringLiteral("a folder")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    // One path exists but is a folder, the other was never created; both must give the same
    // message, which holds the bare file name and not the path.
    for (const std::string& bad : {folder, dir_.filePath(QStringLiteral("gone.txt")).toStdString()}) {
        platform_.Messages.clear();
        Send(bad);
        EXPECT_FALSE(shown_);
        ASSERT_EQ(platform_.Messages.size(), 1u);
        EXPECT_EQ(platform_.Messages[0].Text,
                  QStringLiteral("Error Opening ") + QFileInfo(QString::fromStdString(bad)).fileName());
    }
    // A program is refused as a Here-Is button refuses it, before anything is asked.
    platform_.Messages.clear();
    // The literal is split after \x7f because the E would otherwise be read as a further hex
    // digit; the length 9 keeps the two zero bytes at the end.
    const std::string program = WriteFile("ls", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
    Send(program);
    EXPECT_FALSE(shown_);
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Cannot open file ") + QString::fromStdString(program));
    EXPECT_FALSE(form_->Settings().TXEnabled);
}

TEST_F(SendFileLink, F1InsertsHereIsOneAndItGoesOutThroughTheLoopPlug)
{
    StartOn("loop", "ASCII", "9600", "OFF", "CONT",
            "[HERE-IS #1]\r\nFile=" + QByteArray::fromStdString(WriteFile("one.txt", "QST DE K9XYZ\n")) + "\r\n");
    auto* bar = new THereIsToolBar(platform_, *form_, form_.get());
    form_->SetHereIsToolBar(bar);
    TPaneEdit* pane = Find<TPaneEdit>("TransmitMemo");
    // Qt matches shortcuts only in the active window, so the form is activated before the key is
    // sent to the pane.
    QApplication::setActiveWindow(form_.get());
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_F1);
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QStringLiteral("QST DE K9XYZ")); }))
        << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
}

// Load Transmit needs no line.
class LoadTransmit : public testkit::MainFormTest {};

TEST_F(LoadTransmit, TheFilesLinesGoAtThePanesEndAsANewLine)
{
    Start();
    const QString file = dir_.filePath(QStringLiteral("lines.txt"));
    // The lone carriage return counts as a line end too, so the file holds the two lines l1 and
    // l2.
    std::ofstream(file.toStdString(), std::ios::binary) << "l1\rl2\n";
    // One line break is added in each case: in front of the file's lines when the pane ends in the
    // middle of a line, as after "CQ", and otherwise behind them, which leaves an empty line at
    // the end.
    const struct {
        QString Before;
        QString After;
    } cases[] = {
        {QString(), QStringLiteral("l1\nl2\n\n")},
        {QStringLiteral("CQ"), QStringLiteral("CQ\nl1\nl2\n")},
        {QStringLiteral("CQ\n"), QStringLiteral("CQ\nl1\nl2\n\n")},
    };
    TPaneEdit* pane = Find<TPaneEdit>("TransmitMemo");
    for (const auto& c : cases) {
        pane->setPlainText(c.Before);
        platform_.FileNames.push_back(file);
        Find("LoadTX")->trigger();
        EXPECT_EQ(pane->toPlainText(), c.After) << c.Before.toStdString();
    }
    ASSERT_EQ(platform_.FileDialogs.size(), 3u);
    EXPECT_EQ(platform_.FileDialogs[0].Caption, QStringLiteral("Load ZORVEK-WIN Transmit "));
    EXPECT_EQ(platform_.FileDialogs[0].Dir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(platform_.FileDialogs[0].Filter, QString());

    // Cancel, or a file that cannot be read: the pane keeps what was typed.
    pane->setPlainText(QStringLiteral("typed"));
    // No file name is queued here, which stands for Cancel; it adds no message, so the two counted
    // below come from the folder and the program.
    Find("LoadTX")->trigger();
    platform_.FileNames.push_back(dir_.path());
    Find("LoadTX")->trigger();
    const QString program = dir_.filePath(QStringLiteral("ls"));
    std::ofstream(program.toStdString(), std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0", 9);
    platform_.FileNames.push_back(program);
    Find("LoadTX")->trigger();
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("typed"));
    ASSERT_EQ(platform_.Messages.size(), 2u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Cannot open file ") + dir_.path());
    EXPECT_EQ(platform_.Messages[1].Text, QStringLiteral("Cannot open file ") + program);
}

TEST_F(LoadTransmit, SendFileAndTheBarsItemWorkOnceTheirWindowsAreGiven)
{
    Start();
    // Both items start disabled and are enabled by the setters alone, without a restart of the
    // window.
    EXPECT_FALSE(Find("SendFile1")->isEnabled());
    EXPECT_FALSE(Find("HereIsBarMenu")->isEnabled());
    form_->SetSendFileDlg(new TSendFileDlg(form_.get()));
    form_->SetHereIsToolBar(new THereIsToolBar(platform_, *form_, form_.get()));
    EXPECT_TRUE(Find("SendFile1")->isEnabled());
    EXPECT_TRUE(Find("HereIsBarMenu")->isEnabled());
}

} // namespace
} // namespace zorvek
