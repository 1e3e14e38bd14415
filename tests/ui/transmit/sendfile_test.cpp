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

class SendFileLink : public testkit::TransmitLinkTest {
protected:
    TSendFileDlg* dialog = nullptr;
    bool shown = false;
    bool timedOut = false;

    void StartOnPty(const char* code = "ASCII", const char* rate = "9600")
    {
        ASSERT_TRUE(OpenPty());
        StartOn(::ptsname(master), code, rate);
        GiveWindows();
    }
    void GiveWindows()
    {
        dialog = new TSendFileDlg(form.get());
        form->SetSendFileDlg(dialog);
    }
    std::string WriteFile(const char* name, const std::string& bytes)
    {
        const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Send Text File on `path`; `step` runs while the progress window is shown, until it
    // returns true (it has closed the window). A window left open is closed after 10 s.
    void Send(const std::string& path, std::function<bool()> step = {})
    {
        platform.fileNames.push_back(QString::fromStdString(path));
        shown = false;
        timedOut = false;
        QElapsedTimer guard;
        guard.start();
        QTimer poll;
        poll.setInterval(2);
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!dialog->isVisible() || done) return;
            shown = true;
            if (step && step()) {
                done = true;
            } else if (guard.elapsed() > 10000) {
                timedOut = true;
                dialog->CancelBtnClick();
            }
        });
        poll.start();
        form->SendFile1Click();
        poll.stop();
    }
    // Closes the window when it reads "&Done".
    bool CloseWhenDone()
    {
        if (dialog->CancelBtn->text() != QStringLiteral("&Done")) return false;
        EXPECT_EQ(dialog->DownloadGauge->value(), dialog->DownloadGauge->maximum());
        dialog->CancelBtn->click();
        return true;
    }
};

TEST_F(SendFileLink, EveryLineGoesOutWithTheEndOfLineAndTheButtonEndsAsDone)
{
    StartOnPty();
    const struct {
        std::string file;
        std::string line;
        int gaugeMax;
    } cases[] = {
        {"AB\nC", "AB\r\nC\r\n", 7},
        {"X\r\n\r\nY\r\n", "X\r\n\r\nY\r\n", 8},  // an empty line is the end of line alone
    };
    for (const auto& c : cases) {
        Send(WriteFile("ab.txt", c.file), [&] {
            EXPECT_EQ(dialog->FileNameLabel->text(), QStringLiteral("ab.txt"));
            EXPECT_EQ(dialog->DownloadGauge->maximum(), c.gaugeMax);
            return CloseWhenDone();
        });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(timedOut);
        EXPECT_FALSE(form->TransmitStateOf().SendingFile);
        EXPECT_EQ(FarEndReads(c.line.size(), true), c.line);
    }
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().join('|').toStdString();
    ASSERT_FALSE(platform.fileDialogs.empty());
    EXPECT_EQ(platform.fileDialogs[0].caption, QString());
    EXPECT_EQ(platform.fileDialogs[0].dir, QStringLiteral("*.txt"));
    EXPECT_EQ(platform.fileDialogs[0].filter, QString());
}

TEST_F(SendFileLink, BytesThatAreNoTextGoOutAsTheyAre)
{
    StartOnPty();
    Send(WriteFile("odd.bin", std::string("A\0B\xff\x01\n", 6)), [&] { return CloseWhenDone(); });
    // Read until the whole line is there, not for a time limit: the line is all that comes.
    const std::string line("A\0B\xff\x01\r\n", 7);
    std::string got;
    for (int reads = 0; reads < 4 && got.find(line) == std::string::npos; ++reads) got += FarEndReads(line.size());
    EXPECT_NE(got.find(line), std::string::npos) << testing::PrintToString(got);
}

TEST_F(SendFileLink, BaudotSendsLowerCaseAsCapitals)
{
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
        if (dialog->DownloadGauge->value() < 3) return false;
        fedAtCancel = dialog->DownloadGauge->value();
        dialog->CancelBtn->click();
        EXPECT_FALSE(form->TransmitStateOf().SendingFile) << "stopped before any further cycle";
        return true;
    });
    ASSERT_GE(fedAtCancel, 3);
    EXPECT_EQ(dialog->CancelBtn->text(), QStringLiteral("&Cancel"));

    Send(WriteFile("second.txt", "SECOND"), [&] { return CloseWhenDone(); });
    // What was taken before the cancel (the character in the send buffer included), then
    // the second file from its first character.
    const std::string expected = first.substr(0, static_cast<std::size_t>(fedAtCancel)) + "SECOND\r\n";
    EXPECT_EQ(FarEndReads(expected.size(), true), expected);
}

TEST_F(SendFileLink, DisabledTransmitIsEnabledOnlyWhenTheOperatorAgrees)
{
    txEnabled = "OFF";
    StartOnPty();
    platform.answers.push_back(MsgAnswer::Cancel);
    Send(WriteFile("a.txt", "QRV\n"));
    EXPECT_FALSE(shown);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Transmit is Disabled...\r\n\r\n Enable Transmit?"));
    EXPECT_EQ(platform.messages[0].caption, QStringLiteral("ZORVEK-Win"));
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(platform.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(form->Settings().TXEnabled);

    platform.answers.push_back(MsgAnswer::Ok);
    Send(WriteFile("a.txt", "QRV\n"), [&] { return CloseWhenDone(); });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form->Settings().TXEnabled);
    EXPECT_EQ(FarEndReads(5, true), "QRV\r\n");
}

TEST_F(SendFileLink, AnEmptyOrUnopenableFileShowsNoWindow)
{
    txEnabled = "OFF";
    StartOnPty();
    Send(WriteFile("empty.txt", ""));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(platform.messages.empty()) << "no question for an empty file";

    const std::string folder = dir.filePath(QStringLiteral("a folder")).toStdString();
    QDir().mkpath(QString::fromStdString(folder));
    for (const std::string& bad : {folder, dir.filePath(QStringLiteral("gone.txt")).toStdString()}) {
        platform.messages.clear();
        Send(bad);
        EXPECT_FALSE(shown);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text,
                  QStringLiteral("Error Opening ") + QFileInfo(QString::fromStdString(bad)).fileName());
    }
    // A program is refused as a Here-Is button refuses it, before anything is asked.
    platform.messages.clear();
    const std::string program = WriteFile("ls", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9));
    Send(program);
    EXPECT_FALSE(shown);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Cannot open file ") + QString::fromStdString(program));
    EXPECT_FALSE(form->Settings().TXEnabled);
}

TEST_F(SendFileLink, F1InsertsHereIsOneAndItGoesOutThroughTheLoopPlug)
{
    StartOn("loop", "ASCII", "9600", "OFF", "CONT",
            "[HERE-IS #1]\r\nFile=" + QByteArray::fromStdString(WriteFile("one.txt", "QST DE K9XYZ\n")) + "\r\n");
    auto* bar = new THereIsToolBar(platform, *form, form.get());
    form->SetHereIsToolBar(bar);
    TPaneEdit* pane = Find<TPaneEdit>("TransmitMemo");
    QApplication::setActiveWindow(form.get());
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_F1);
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QStringLiteral("QST DE K9XYZ")); }))
        << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().join('|').toStdString();
}

// Load Transmit needs no line.
class LoadTransmit : public testkit::MainFormTest {};

TEST_F(LoadTransmit, TheFilesLinesGoAtThePanesEndAsANewLine)
{
    Start();
    const QString file = dir.filePath(QStringLiteral("lines.txt"));
    std::ofstream(file.toStdString(), std::ios::binary) << "l1\rl2\n";
    const struct {
        QString before;
        QString after;
    } cases[] = {
        {QString(), QStringLiteral("l1\nl2\n\n")},
        {QStringLiteral("CQ"), QStringLiteral("CQ\nl1\nl2\n")},
        {QStringLiteral("CQ\n"), QStringLiteral("CQ\nl1\nl2\n\n")},
    };
    TPaneEdit* pane = Find<TPaneEdit>("TransmitMemo");
    for (const auto& c : cases) {
        pane->setPlainText(c.before);
        platform.fileNames.push_back(file);
        Find("LoadTX")->trigger();
        EXPECT_EQ(pane->toPlainText(), c.after) << c.before.toStdString();
    }
    ASSERT_EQ(platform.fileDialogs.size(), 3u);
    EXPECT_EQ(platform.fileDialogs[0].caption, QStringLiteral("Load ZORVEK-WIN Transmit "));
    EXPECT_EQ(platform.fileDialogs[0].dir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(platform.fileDialogs[0].filter, QString());

    // Cancel, or a file that cannot be read: the pane keeps what was typed.
    pane->setPlainText(QStringLiteral("typed"));
    Find("LoadTX")->trigger();
    platform.fileNames.push_back(dir.path());
    Find("LoadTX")->trigger();
    const QString program = dir.filePath(QStringLiteral("ls"));
    std::ofstream(program.toStdString(), std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0", 9);
    platform.fileNames.push_back(program);
    Find("LoadTX")->trigger();
    EXPECT_EQ(pane->toPlainText(), QStringLiteral("typed"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, QStringLiteral("Cannot open file ") + dir.path());
    EXPECT_EQ(platform.messages[1].text, QStringLiteral("Cannot open file ") + program);
}

TEST_F(LoadTransmit, SendFileAndTheBarsItemWorkOnceTheirWindowsAreGiven)
{
    Start();
    EXPECT_FALSE(Find("SendFile1")->isEnabled());
    EXPECT_FALSE(Find("HereIsBarMenu")->isEnabled());
    form->SetSendFileDlg(new TSendFileDlg(form.get()));
    form->SetHereIsToolBar(new THereIsToolBar(platform, *form, form.get()));
    EXPECT_TRUE(Find("SendFile1")->isEnabled());
    EXPECT_TRUE(Find("HereIsBarMenu")->isEnabled());
}

} // namespace
} // namespace zorvek
