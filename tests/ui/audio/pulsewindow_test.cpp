// The whole window on a sound-card port of a real PulseAudio server the test starts: what
// the operator types is recorded from the sink's monitor and read back exactly by minimodem,
// and what minimodem sends reaches the receive pane and the capture file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QStatusBar>

#include "modem/audiofile.h"
#include "ui/support/platform.h"
#include "support/childprocess.h"
#include "support/eventloopticks.h"
#include "support/pulserecorder.h"
#include "support/pulseserver.h"
#include "support/rigctldserver.h"
#include "support/transmitlinkfixture.h"
#include "ui/audio/pulsesounddevice.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {
namespace {

using testkit::FindProgram;
using testkit::PulseRecorder;
using testkit::RunProgram;

class PulseWindow : public testkit::TransmitLinkTest {
protected:
    // Null if every program is there, else the one that is missing.
    static const char* Missing(std::initializer_list<const char*> programs)
    {
        for (const char* p : programs)
            if (FindProgram(p).empty()) return p;
        return nullptr;
    }
    void UseTheServer() { seams_.Sound = std::make_shared<PulseSoundDevice>(); }
};

TEST_F(PulseWindow, TypedTextGoesOutAsTonesThatReadBackExactly)
{
    if (const char* p = Missing({"pulseaudio", "minimodem"})) GTEST_SKIP() << p << " is not installed";
    testkit::PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const std::string wav = server.Dir().File("sent.wav");
    // Recorded with the silence the monitor gives while nothing plays: parecord's file began
    // only once the sink had audio, and lost the carrier's first moments with it.
    PulseRecorder recorder("tu.monitor");
    ASSERT_TRUE(recorder.Ready());
    ASSERT_TRUE(Await([&] { return recorder.Count() >= PulseRecorder::kRate / 4; })) << "the recording did not start";

    UseTheServer();
    StartOn("audio:tu.monitor,tu", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    const std::string line = "CQ DE K9XYZ 599";
    Type(line + "\n");
    // Every character handed to the port: the cycle has taken the whole line (its return too).
    TPaneEdit* memo = Find<TPaneEdit>("TransmitMemo");
    EXPECT_TRUE(Await([&] { return form_->TransmitPane().SentPosition() >= memo->toPlainText().size(); }))
        << form_->TransmitPane().SentPosition() << " of " << memo->toPlainText().size();
    // The port's last write ends once its audio has been played; a little more for the recorder.
    Serve(1000);
    form_.reset();  // exit: the port's last audio is played before it closes
    Serve(300);  // what the sink played reaches the monitor
    PulseRecorder::Clock::time_point first;
    WriteAudioFile(wav, AudioRecording{PulseRecorder::kRate, recorder.Samples(first)});

    // An independent modem reads the recording back: the line exactly.
    std::string decoded;
    ASSERT_EQ(RunProgram({FindProgram("minimodem"), "--rx", "-q", "-f", wav, "-M", "2125", "-S", "2295", "rtty"},
                         &decoded),
              0);
    EXPECT_NE(decoded.find(line), std::string::npos) << decoded;
}

// The radio keyed by CAT (rigctld's dummy radio, asked every few milliseconds by a second
// client) is keyed whenever the sink plays the transmission: from before its first sound to
// after the last stop bit has left the sink, and PTTOffDelay. The tones are 850 Hz apart, so
// the recording tells mark from space by its zero crossings.
TEST_F(PulseWindow, TheKeyingThroughRigctldCoversTheWholeTransmission)
{
    if (const char* p = Missing({"pulseaudio", "rigctld"})) GTEST_SKIP() << p << " is not installed";
    testkit::PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    testkit::RigctldServer rig;
    ASSERT_TRUE(rig.Start());
    testkit::PulseRecorder recorder("tu.monitor");
    ASSERT_TRUE(recorder.Ready());
    ASSERT_TRUE(Await([&] { return recorder.Count() >= PulseRecorder::kRate / 4; })) << "the recording did not start";

    using Clock = PulseRecorder::Clock;
    struct Poll {
        Clock::time_point Asked, Answered;
        std::string Ptt;
    };
    std::vector<Poll> polls;
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop) {
            Poll p;
            p.Asked = Clock::now();
            p.Ptt = rig.RadioPtt();
            p.Answered = Clock::now();
            polls.push_back(p);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));  // a sampling pace, not a wait
        }
    });

    UseTheServer();
    StartOn("audio:tu.monitor,tu", "BAUDOT", "45", "OFF", "ASR",
            QByteArray("[Keying]\r\nPTT=") + QByteArray::fromStdString(rig.PttSetting()) +
                "\r\n[Audio]\r\nMarkTone=1275\r\nShift=850\r\n");
    Serve(300);
    Type("RYRY\n");
    EXPECT_TRUE(Await([&] { return Find<TPaneEdit>("TransmitMemo")->toPlainText().isEmpty() &&
                                   !form_->TransmitStateOf().PTTApplied; }));
    Serve(400);  // the last audio and the release reach the recording and the polls
    stop = true;
    poller.join();
    const TerminalSettings& settings = form_->Settings();

    Clock::time_point first;
    const std::vector<float> audio = recorder.Samples(first);
    auto at = [&](std::size_t i) {
        return first + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / PulseRecorder::kRate));
    };
    std::size_t firstSound = audio.size(), lastSpace = 0;
    for (std::size_t i = 0; i + 200 < audio.size(); i += 12) {
        if (firstSound == audio.size() && PulseRecorder::Holds(audio, i, 1.5)) firstSound = i;
        if (PulseRecorder::Holds(audio, i, 3.4)) lastSpace = i;
    }
    ASSERT_LT(firstSound, audio.size()) << "nothing was played";
    ASSERT_GT(lastSpace, firstSound);
    const auto soundStarts = at(firstSound);
    const auto lastSpaceEnds = at(lastSpace + 192);  // the windows that last heard space end there
    const auto stopBitsEnd = lastSpaceEnds + std::chrono::microseconds(33000);  // 1.5 bits at 45.45 Bd

    // Never unkeyed while the transmission sounds. Measured against a recording and a poll: a
    // few milliseconds either way.
    const auto slack = std::chrono::milliseconds(10);
    int keyedPolls = 0;
    Clock::time_point lastKeyed{}, lastUnkeyedBefore{};
    for (const Poll& p : polls) {
        ASSERT_NE(p.Ptt, "no rigctld");
        if (p.Ptt == "1") {
            ++keyedPolls;
            lastKeyed = p.Asked;
        } else if (p.Asked < soundStarts + slack) {
            lastUnkeyedBefore = p.Answered;
        } else {
            EXPECT_GE(p.Asked, stopBitsEnd) << "the radio was released while its transmission still sounded";
        }
    }
    ASSERT_GT(keyedPolls, 0) << "the radio was never keyed";
    EXPECT_LT(lastUnkeyedBefore, soundStarts + slack) << "the sound began before the radio was keyed";
    EXPECT_GE(lastKeyed + slack, stopBitsEnd + std::chrono::milliseconds(settings.PTTOffDelay))
        << "released " << std::chrono::duration<double, std::milli>(stopBitsEnd - lastKeyed).count()
        << " ms before the last stop bit and PTTOffDelay had left the sink";
}

TEST_F(PulseWindow, WhatMinimodemSendsIsShownInTheReceivePane)
{
    if (const char* p = Missing({"pulseaudio", "paplay", "minimodem"})) GTEST_SKIP() << p << " is not installed";
    testkit::PulseServer server({"rx"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const std::string text = server.Dir().File("text"), wav = server.Dir().File("rtty.wav");
    const std::string line = "CQ CQ DE W1AW W1AW PSE K";
    std::ofstream(text, std::ios::binary) << line << "\r\n";
    ASSERT_EQ(RunProgram({FindProgram("minimodem"), "--tx", "-R", "48000", "-M", "2125", "-S", "2295", "-f", wav,
                          "rtty"},
                         nullptr, text),
              0);

    UseTheServer();
    txEnabled_ = "OFF";
    StartOn("audio:rx.monitor,rx", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    // A capture to one file runs meanwhile.
    const QString capture = dir_.filePath(QStringLiteral("capture.txt"));
    platform_.FileNames = {capture};
    platform_.Answers = {MsgAnswer::No};  // one file, not numbered
    form_->ReceivePane().SaveContinuousClick();
    ASSERT_TRUE(form_->ReceivePane().Capture().ContinuousSaving()) << platform_.messageTexts().join('|').toStdString();

    testkit::ChildProcess player;
    ASSERT_TRUE(player.Start({FindProgram("paplay"), "--device=rx", wav}));
    EXPECT_TRUE(Await([&] {
        return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QString::fromStdString(line));
    })) << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
    auto captured = [&] {
        QFile f(capture);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(Await([&] { return captured().contains(QByteArray::fromStdString(line)); })) << captured().toStdString();
}

// A sound server that goes away and comes back (restarted), and a sink unloaded and loaded
// again: the lost port opens again by itself once the device is there, and the return is
// told on the status bar.
TEST_F(PulseWindow, APortWhoseSoundServerComesBackIsOpenedAgainAndThatIsTold)
{
    if (const char* p = Missing({"pulseaudio"})) GTEST_SKIP() << p << " is not installed";
    auto server = std::make_unique<testkit::PulseServer>(std::vector<std::string>{"tu"});
    if (!server->Ready()) GTEST_SKIP() << server->Why();
    UseTheServer();
    txEnabled_ = "OFF";
    StartOn("audio:tu.monitor,tu", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");

    server.reset();  // gone, as a crashed or restarted server is
    ASSERT_TRUE(Await([this] { return form_->PortLink().Port().LineGone(); }));
    server = std::make_unique<testkit::PulseServer>(std::vector<std::string>{"tu"});
    ASSERT_TRUE(server->Ready()) << server->Why();
    auto* bar = form_->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Await([bar] { return bar->currentMessage().contains(QStringLiteral("back")); }));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("COM1 is back: the port is open again."));
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
    EXPECT_FALSE(form_->PortLink().Port().LineGone());
    EXPECT_NE(form_->PortLink().Tuning(), nullptr) << "the tuning display reads the port again";

    // The same when the sink (and its monitor, the input) is unloaded and loaded again.
    if (FindProgram("pactl").empty()) return;
    bar->clearMessage();
    ASSERT_EQ(RunProgram({FindProgram("pactl"), "unload-module", "module-null-sink"}), 0);
    ASSERT_TRUE(Await([this] { return form_->PortLink().Port().LineGone(); }));
    ASSERT_EQ(RunProgram({FindProgram("pactl"), "load-module", "module-null-sink", "sink_name=tu"}), 0);
    EXPECT_TRUE(Await([bar] { return bar->currentMessage().contains(QStringLiteral("back")); }));
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
    EXPECT_FALSE(form_->PortLink().Port().LineGone());
}

// A wedged sound server (stopped with SIGSTOP) takes the connection and answers nothing:
// choosing the port leaves the window answering (a timer stands for the operator's input)
// until the opening gives up and says why.
TEST_F(PulseWindow, ChoosingAPortOnAWedgedServerLeavesTheWindowAnswering)
{
    if (const char* p = Missing({"pulseaudio"})) GTEST_SKIP() << p << " is not installed";
    testkit::PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    UseTheServer();
    txEnabled_ = "OFF";
    StartOn("loop", "BAUDOT", "45", "OFF", "CONT",
            "COM2=audio:tu.monitor,tu\r\n[Keying]\r\nPTT=NONE\r\n");
    platform_.Messages.clear();
    server.Stop();
    testkit::EventLoopTicks ticks;
    Find("COM2")->trigger();
    ticks.Stop();
    server.Continue();

    EXPECT_GE(ticks.Elapsed(), PulseSoundDevice::kOpenLimit.count()) << "the server was waited for";
    // Answering within 100 ms; one late tick is the shared machine's, not a wait.
    EXPECT_LE(ticks.GapsOver(100), 1u) << "the longest gap was " << ticks.Longest() << " ms";
    EXPECT_LT(ticks.Longest(), 300) << "the window was deaf for " << ticks.Longest() << " ms";
    EXPECT_FALSE(form_->PortLink().Port().IsOpen());
    EXPECT_TRUE(platform_.messageTexts().join('|').contains(QStringLiteral("the sound server does not answer")))
        << platform_.messageTexts().join('|').toStdString();
}

} // namespace
} // namespace zorvek
