// The whole window on a sound-card port of a real PulseAudio server the test starts: what
// the operator types is recorded from the sink's monitor and read back exactly, and what
// minimodem sends reaches the receive pane.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "modem/audiodecoding.h"
#include "settings/terminalsettings.h"
#include "support/childprocess.h"
#include "support/pulseserver.h"
#include "support/transmitlinkfixture.h"
#include "ui/audio/pulsesounddevice.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {
namespace {

using testkit::FindProgram;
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
    // Until the server lists a client of this kind (a recorder: "source-outputs").
    static bool AwaitServerClient(const char* kind)
    {
        for (int i = 0; i < 1000; ++i) {
            std::string out;
            if (RunProgram({FindProgram("pactl"), "list", "short", kind}, &out) == 0 && !out.empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void UseTheServer() { seams.Sound = std::make_shared<PulseSoundDevice>(); }
};

TEST_F(PulseWindow, TypedTextGoesOutAsTonesThatReadBackExactly)
{
    if (const char* p = Missing({"pulseaudio", "parecord", "pactl", "minimodem"})) GTEST_SKIP() << p << " is not installed";
    testkit::PulseServer server({"tu"});
    if (!server.Ready()) GTEST_SKIP() << server.Why();
    const std::string wav = server.Dir().File("sent.wav");
    testkit::ChildProcess recorder;
    ASSERT_TRUE(recorder.Start({FindProgram("parecord"), "--device=tu.monitor", "--rate=48000", "--channels=1",
                                "--format=s16le", "--file-format=wav", wav}));
    ASSERT_TRUE(AwaitServerClient("source-outputs"));

    UseTheServer();
    StartOn("audio:tu.monitor,tu", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    const std::string line = "CQ DE K9XYZ 599";
    Type(line + "\n");
    // Every character handed to the port: the cycle has taken the whole line (its return too).
    TPaneEdit* memo = Find<TPaneEdit>("TransmitMemo");
    EXPECT_TRUE(Await([&] { return form->TransmitPane().SentPosition() >= memo->toPlainText().size(); }))
        << form->TransmitPane().SentPosition() << " of " << memo->toPlainText().size();
    // The port's last write ends once its audio has been played; a little more for the recorder.
    Serve(1000);
    form.reset();  // exit: the port's last audio is played before it closes
    recorder.Interrupt();  // parecord completes the file's header on SIGINT

    // The recording read back by the program's own modem must hold the line exactly. The
    // port leaves a stretch of mark after each character today (a write ends only when its
    // audio has been played), and minimodem now and then misreads a character after such
    // uneven gaps although the tones are right (checked bit by bit on a recording); the
    // driver's own test has minimodem decode a continuous write exactly.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    AudioDecodeRequest request;
    request.File = wav;
    request.Tones = {2125, 170, false};
    TerminalSettings settings;
    settings.PrintShift = "OFF";  // as the window was started
    const int decodedWith = RunDecodeAudio(request, settings, out, stderr, "zorvek");
    std::fclose(out);
    const std::string decoded(text, size);
    std::free(text);
    ASSERT_EQ(decodedWith, 0);
    EXPECT_NE(decoded.find(line), std::string::npos) << decoded;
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
    txEnabled = "OFF";
    StartOn("audio:rx.monitor,rx", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    testkit::ChildProcess player;
    ASSERT_TRUE(player.Start({FindProgram("paplay"), "--device=rx", wav}));
    EXPECT_TRUE(Await([&] {
        return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QString::fromStdString(line));
    })) << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
}

} // namespace
} // namespace zorvek
