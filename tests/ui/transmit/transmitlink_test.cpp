// The transmit path of the running main window: what is typed into the transmit pane goes
// out through the cycle, the keying and the port. Through the loopback plug the receive
// pane shows it back decoded; through a pseudo-terminal the test is the far station and
// reads the bytes on the line.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

#include "codes/baudotencoder.h"
#include "link/loopdriver.h"
#include "link/portmap.h"
#include "support/rigctldserver.h"
#include "support/scriptedrigctld.h"
#include "support/transmitlinkfixture.h"
#include "support/ser2netserver.h"
#include "operator/statuspace.h"
#include "transmit/transmitstate.h"
#include "transmit/transmitter.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/paneedit.h"
#include "ui/widgets/speedbutton.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace zorvek {
namespace {

class TransmitLink : public testkit::TransmitLinkTest {};

TEST_F(TransmitLink, BaudotTypedInCharModeComesBackDecodedThroughTheLoopPlug)
{
    StartOn("loop", "BAUDOT", "300");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied) << "CONT with TX enabled keys at start-up";
    Type("cq cq de k9xyz 599");
    // Lower case was entered as capitals, as Baudot has them.
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("CQ CQ DE K9XYZ 599"));
    const QString sent = QStringLiteral("CQ CQ DE K9XYZ 599");
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(sent); }))
        << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
    EXPECT_EQ(form_->TransmitStateOf().SentPosition, sent.size());
    // Every taken character shows in the highlight colour (red by default), the font kept.
    const QTextBlock line = Find<TPaneEdit>("TransmitMemo")->document()->firstBlock();
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(255, 0, 0)) << it.fragment().text().toStdString();
        EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontFamilies));
    }
}

// ALT-F1 runs the Code button's operation: what goes on the line, the port's framing, the
// button, the status bar and the setting saved at exit all follow it, both ways.
TEST_F(TransmitLink, AltF1SwitchesTheCodeOnTheLineAsTheCodeButtonDoes)
{
    ASSERT_TRUE(OpenPty());
    StartOn(::ptsname(master_), "BAUDOT", "300");
    TPaneEdit* memo = Find<TPaneEdit>("TransmitMemo");
    QLabel* shift = Find<QLabel>("StatusPanel1");
    struct Step {
        const char* Code;
        int ByteSize;
        std::string Wire;  // "RY" on the line
        bool ShiftShown;
    };
    const Step steps[] = {
        {"ASCII", 8, "RY", false},
        {"BAUDOT", 5, BaudotEncoder().EncodeTransmitText("RY"), true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Code);
        QTest::keyClick(memo, Qt::Key_F1, Qt::AltModifier);
        EXPECT_EQ(form_->Settings().Code, step.Code) << "the setting saved at exit";
        EXPECT_EQ(Find<TSpeedButton>("CodeSpeedButton")->text(), QString::fromLatin1(step.Code));
        EXPECT_EQ(form_->PortLink().Port().Settings().ByteSize, step.ByteSize);
        Serve(60);
        EXPECT_EQ(!shift->text().isEmpty(), step.ShiftShown) << shift->text().toStdString();
        Type("RY");
        EXPECT_EQ(FarEndReads(step.Wire.size(), true), step.Wire);
    }
}

TEST_F(TransmitLink, TXDisableReleasesAndSendingResumesWhereItStopped)
{
    StartOn("loop", "ASCII", "9600");
    Find<TSpeedButton>("TXDisableSpeedButton")->click();
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
    EXPECT_FALSE(form_->PortLink().Port().IsRTSOn());
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
    Type("RYRY");
    // Nothing goes out while TX is disabled: the line stays quiet for some character times.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(form_->TransmitStateOf().SentPosition, 0);
    Find<TSpeedButton>("TXDisableSpeedButton")->click();
    EXPECT_TRUE(form_->TransmitStateOf().PTTApplied);
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QStringLiteral("RYRY")); }));
}

// An idle pump waits for a wake instead of asking every 10 ms; whatever changes what its
// cycle reads wakes it: the event loop's check when it is about to wait (an exec loop),
// the status refresh where events run without the loop ever waiting, a typed key at once.
// A missed wake would hold the text for the rest's full second.
TEST_F(TransmitLink, ARestingPumpIsWokenByWhatChangesTheCycle)
{
    StartOn("loop", "ASCII", "9600");
    // The rest comes after an idle cycle; on a loaded machine that may take a while.
    EXPECT_TRUE(Await([&] { return form_->PortLink().PumpResting(); })) << "TX enabled, nothing to send: the pump rests";
    for (const bool execLoop : {true, false}) {
        SCOPED_TRACE(execLoop ? "exec loop" : "events run without waiting");
        Find<TSpeedButton>("TXDisableSpeedButton")->click();
        ASSERT_FALSE(form_->TransmitStateOf().PTTApplied);
        const int before = form_->TransmitStateOf().SentPosition;
        Type("AB");
        EXPECT_TRUE(Await([&] { return form_->PortLink().PumpResting(); })) << "nothing it may send: it rests again";
        ASSERT_EQ(form_->TransmitStateOf().SentPosition, before) << "TX disabled";

        QElapsedTimer sent;
        sent.start();
        Find<TSpeedButton>("TXDisableSpeedButton")->click();
        const auto done = [&] { return form_->TransmitStateOf().SentPosition == before + 2; };
        if (execLoop) {
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                if (done() || sent.elapsed() > 5000) loop.quit();
            });
            check.start(1);
            loop.exec();
        } else {
            ASSERT_TRUE(Await(done));
        }
        EXPECT_TRUE(done());
        EXPECT_LT(sent.elapsed(), 500) << "woken, not found by the rest's own end";
    }
}

// A quiet band: once nothing has moved for ten refreshes, the status bar is refreshed once
// a second instead of eighteen times; a key typed into the pane brings the busy pace back.
TEST_F(TransmitLink, TheStatusBarSlowsDownWhileNothingMovesAndQuickensForWork)
{
    StartOn("loop", "ASCII", "9600");
    auto* timer = form_->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(Await([&] { return timer->interval() > StatusPace::kBusyMs; })) << "quiet pace";
    Type("CQ");
    EXPECT_EQ(timer->interval(), StatusPace::kBusyMs) << "the pane's edit woke the pump";
    ASSERT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == 2; }));
}

// The dead-man timer in the running window (its interval shortened from 150 s): a keyed
// CONT transmitter that sends nothing for two ticks is released, TX disabled, and told.
TEST_F(TransmitLink, TheDeadManTimerReleasesAnIdleKeyedTransmitter)
{
    StartOn("loop", "ASCII", "9600");
    auto* deadMan = form_->findChild<QTimer*>(QStringLiteral("DeadManTimer"));
    ASSERT_NE(deadMan, nullptr);
    ASSERT_TRUE(deadMan->isActive()) << "armed with TX enabled";
    ASSERT_TRUE(form_->PortLink().Port().IsRTSOn());
    deadMan->setInterval(50);
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    EXPECT_FALSE(form_->PortLink().Port().IsRTSOn());
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
    EXPECT_EQ(platform_.messageTexts(), QStringList{QString::fromLatin1(Transmitter::kDeadManMessage)});
}

TEST_F(TransmitLink, BackspaceOverSentTextIsIgnored)
{
    StartOn("loop", "ASCII", "9600");
    Type("AB");
    ASSERT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == 2; }));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(Find<TPaneEdit>("TransmitMemo"), &backspace);
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("AB"));
}

TEST_F(TransmitLink, ClearTXEmptiesTheSendSide)
{
    StartOn("loop", "ASCII", "9600");
    Type("AB");
    ASSERT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == 2; }));
    form_->TransmitPane().ClearTX1Click();
    EXPECT_TRUE(Find<TPaneEdit>("TransmitMemo")->toPlainText().isEmpty());
    EXPECT_EQ(form_->TransmitStateOf().SentPosition, 0);
    EXPECT_TRUE(form_->TransmitStateOf().SendBuffer.empty());
}

TEST_F(TransmitLink, BaudotCodesWithTheirShiftsReachTheFarEnd)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn(::ptsname(master_), "BAUDOT", "45");
    Type("K9XYZ 599");
    BaudotEncoder reference;
    const std::string expected = reference.EncodeTransmitText("K9XYZ 599");
    EXPECT_EQ(FarEndReads(expected.size()), expected);
}

TEST_F(TransmitLink, AsciiLinesEndInCarriageReturnLineFeed)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn(::ptsname(master_), "ASCII", "9600");
    Type("CQ DE K9XYZ\nK");
    // The line goes out when it is complete; the break is sent as the EOL text.
    EXPECT_EQ(FarEndReads(14), "CQ DE K9XYZ\r\nK");
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("TransmitMemo")->toPlainText() == QStringLiteral("K"); }))
        << "the sent line is removed";
}

// Escape is the operator's way off the air: it releases at once, whatever is queued.
TEST_F(TransmitLink, EscapeWhileKeyedDropsRtsAndShowsTXDisabled)
{
    StartOn("loop", "ASCII", "300");
    ASSERT_TRUE(Plug().RtsRecord().back().On);
    Type("RYRYRYRYRYRY");
    ASSERT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition > 0; }));
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
    EXPECT_FALSE(form_->TransmitStateOf().PTTKeyed);
    EXPECT_FALSE(Plug().RtsRecord().back().On);
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
    // And it stays off while the rest of the text waits.
    Serve(150);
    EXPECT_FALSE(Plug().RtsRecord().back().On);
}

// ASR keys for the text and lets go after it: RTS is up PTTOnDelay before the first start
// bit, and falls only once the last stop bit has left and PTTOffDelay has passed.
TEST_F(TransmitLink, AsrKeyingFramesTheCharactersOnTheLine)
{
    StartOn("loop", "ASCII", "300", "OFF", "ASR", "[Keying]\r\nPTT=RTS\r\n");
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied) << "ASR waits for text";
    // Keyed while the pane holds text: the line ended, it goes and the pane empties.
    Type("RYRY\n");
    ASSERT_TRUE(Await([&] {
        const auto rts = Plug().RtsRecord();
        return rts.size() >= 2 && !rts.back().On;
    })) << "RTS changes " << Plug().RtsRecord().size() << ", last " << Plug().RtsRecord().back().On << ", sent "
        << form_->TransmitStateOf().SentPosition << ", keyed " << form_->TransmitStateOf().PTTApplied;
    const auto rts = Plug().RtsRecord();
    const auto keyed = std::find_if(rts.begin(), rts.end(), [](const auto& c) { return c.On; });
    ASSERT_NE(keyed, rts.end());
    const auto line = Plug().LineRecord();
    ASSERT_EQ(line.size(), 6u) << "RYRY and the line's end";
    using std::chrono::milliseconds;
    EXPECT_GE(line.front().Start - keyed->At, milliseconds(20)) << "PTTOnDelay before the first start bit";
    EXPECT_GE(rts.back().At - line.back().End, milliseconds(20)) << "the last character and PTTOffDelay first";
    EXPECT_EQ(std::count_if(rts.begin(), rts.end(), [](const auto& c) { return c.On; }), 1) << "keyed once";
}

// Where a low RTS keys the transmitter, leaving puts RTS up, whatever it was.
TEST_F(TransmitLink, LeavingWithAnInvertedKeyingLeavesRtsUp)
{
    StartOn("loop", "ASCII", "9600", "OFF", "CONT", "[Keying]\r\nPTT=RTS-INVERTED\r\n");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied);
    EXPECT_FALSE(form_->PortLink().Port().IsRTSOn()) << "keyed: RTS low";
    form_->ReleaseTransmitterForExit();
    ASSERT_FALSE(Plug().RtsRecord().empty());
    EXPECT_TRUE(Plug().RtsRecord().back().On);
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
}

// The far end of the line goes away while keyed (an adapter pulled out): the displays say
// "not keyed", the error is told once, and nothing spins.
TEST_F(TransmitLink, AVanishedLineWhileKeyedIsShownReleasedAndReportedOnce)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn(::ptsname(master_), "ASCII", "9600");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied);
    Type("CQ CQ");
    ASSERT_EQ(FarEndReads(5), "CQ CQ");
    ::close(master_);
    master_ = -1;
    Type(" DE K9XYZ");
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    Serve(600);  // the writer's retries and more cycles: still one report
    EXPECT_FALSE(form_->TransmitStateOf().PTTKeyed);
    EXPECT_EQ(platform_.messageTexts().size(), 1) << platform_.messageTexts().join('|').toStdString();
    EXPECT_TRUE(Find<TPaneEdit>("TransmitMemo")->toPlainText().endsWith(QStringLiteral("DE K9XYZ")))
        << "what was not sent stays in the pane";
}

// A terminal unit on another machine: its server goes away while the transmitter is keyed.
// As with a vanished adapter: shown released, told once, and the program keeps running.
TEST_F(TransmitLink, ALostNetworkPortWhileKeyedIsShownReleasedAndReportedOnce)
{
    if (!testkit::Ser2NetServer::Installed()) GTEST_SKIP() << "ser2net is not installed";
    testkit::Ser2NetServer remote;
    std::string error;
    ASSERT_TRUE(remote.Start(error)) << error;
    master_ = ::dup(remote.Master);
    StartOn(remote.Address, "ASCII", "9600");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied);
    Type("CQ");
    ASSERT_EQ(FarEndReads(2), "CQ");
    remote.Server.Kill();
    Type(" DE K9XYZ");
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    Serve(600);
    EXPECT_FALSE(form_->TransmitStateOf().PTTKeyed);
    EXPECT_EQ(platform_.messageTexts().size(), 1) << platform_.messageTexts().join('|').toStdString();
}

// Keying through the radio's CAT interface: rigctld goes away while the transmitter is keyed
// in CONT. Shown released, told once; the cycles that follow do not repeat the report.
TEST_F(TransmitLink, ALostRigctldWhileKeyedIsShownReleasedAndReportedOnce)
{
    if (testkit::RigctldServer::Program().empty()) GTEST_SKIP() << "rigctld is not installed";
    testkit::RigctldServer rigctld;
    ASSERT_TRUE(rigctld.Start());
    StartOn("loop", "ASCII", "9600", "OFF", "CONT",
            "[Keying]\r\nPTT=" + QByteArray::fromStdString(rigctld.PttSetting()) + "\r\n");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied) << platform_.messageTexts().join('|').toStdString();
    ASSERT_EQ(rigctld.RadioPtt(), "1") << "keyed through the radio's CAT interface";
    EXPECT_FALSE(Plug().RtsRecord().empty() ? false : Plug().RtsRecord().back().On) << "RTS is not the keying";
    rigctld.Kill();
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    Serve(600);
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
    EXPECT_EQ(platform_.messageTexts().size(), 1) << platform_.messageTexts().join('|').toStdString();
}

// Keyed only while a port that can send is open: choosing a port that cannot open, or no
// port at all, releases a radio keyed through rigctld, and TX EN in CONT does not key it
// again while nothing can send.
TEST_F(TransmitLink, NoPortThatCanSendReleasesTheRadioAndKeepsItReleased)
{
    if (testkit::RigctldServer::Program().empty()) GTEST_SKIP() << "rigctld is not installed";
    const struct {
        const char* Name;
        int Port;
    } cases[] = {{"a port whose device is missing", 2}, {"no port", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testkit::RigctldServer rigctld;
        ASSERT_TRUE(rigctld.Start());
        StartOn("loop", "ASCII", "9600", "OFF", "CONT",
                "COM2=/nonexistent/ttyUSB9\r\n[Keying]\r\nPTT=" + QByteArray::fromStdString(rigctld.PttSetting()) +
                    "\r\n");
        ASSERT_EQ(rigctld.RadioPtt(), "1") << platform_.messageTexts().join('|').toStdString();

        form_->PortLink().SelectPort(c.Port);
        EXPECT_EQ(rigctld.RadioPtt(), "0") << "a dead carrier";
        EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
        // TX DIS, TX EN again in CONT: still nothing that can send.
        QTest::keyClick(Find<TPaneEdit>("TransmitMemo"), Qt::Key_F10, Qt::AltModifier);
        QTest::keyClick(Find<TPaneEdit>("TransmitMemo"), Qt::Key_F10, Qt::AltModifier);
        ASSERT_TRUE(form_->Settings().TXEnabled);
        Serve(300);
        EXPECT_EQ(rigctld.RadioPtt(), "0") << "keyed with nothing that can send";

        // The port is chosen again and sends: CONT keys again.
        form_->PortLink().SelectPort(1);
        EXPECT_TRUE(Await([&] { return form_->TransmitStateOf().PTTApplied; }));
        EXPECT_EQ(rigctld.RadioPtt(), "1");
        form_.reset();
        platform_.Messages.clear();
    }
}

// rigctld does not answer the keying in time: the error box says the radio may be
// transmitting, the status bar shows the keying unknown, and TX DIS sends the release.
TEST_F(TransmitLink, AKeyThatWasNotAnsweredShowsUnknownAndIsReleased)
{
    testkit::ScriptedRigctld rigctld({"", "", "", ""});  // hears, never answers
    txEnabled_ = "OFF";
    StartOn("loop", "ASCII", "9600", "OFF", "CONT",
            "[Keying]\r\nPTT=rigctld://127.0.0.1:" + QByteArray::fromStdString(rigctld.Address().Port) + "\r\n");
    QTest::keyClick(Find<TPaneEdit>("TransmitMemo"), Qt::Key_F10, Qt::AltModifier);  // TX EN: keys
    ASSERT_TRUE(Await([&] { return rigctld.Commands().size() >= 2; }));
    EXPECT_EQ(rigctld.Commands()[0], "T 1");
    EXPECT_EQ(rigctld.Commands()[1], "T 0") << "a failed key is followed by a release";
    ASSERT_FALSE(platform_.messageTexts().isEmpty());
    EXPECT_TRUE(platform_.messageTexts().first().contains(QStringLiteral("may be transmitting")))
        << platform_.messageTexts().join('|').toStdString();
    form_->StatusPanel().RefreshStatus();
    EXPECT_TRUE(Find<QLabel>("StatusPanel0")->text().contains(QStringLiteral("???")))
        << Find<QLabel>("StatusPanel0")->text().toStdString();

    const std::size_t before = rigctld.Commands().size();
    QTest::keyClick(Find<TPaneEdit>("TransmitMemo"), Qt::Key_F10, Qt::AltModifier);  // TX DIS
    EXPECT_TRUE(Await([&] { return rigctld.Commands().size() > before; }));
    EXPECT_EQ(rigctld.Commands().back(), "T 0");
}

} // namespace
} // namespace zorvek
