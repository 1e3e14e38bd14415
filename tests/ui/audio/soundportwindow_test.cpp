// A sound-card port in the main window, on a scripted sound server: the tuning display
// reads the open port's feed and lets go of it when the port changes, and a keying on the
// port's own lines, which a sound card does not have, is refused and said once.
#include <QStatusBar>

#include "codes/baudotencoder.h"
#include "link/portmap.h"
#include "modem/fskmodulator.h"
#include "soundport/soundportdriver.h"
#include "support/mainformfixture.h"
#include "support/transmitlinkfixture.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {
namespace {

class SoundPortWindow : public testkit::MainFormTest {
protected:
    TTuningDisplay* Display() const { return Find<TTuningDisplay>("TuningDisplay"); }
    int SoundCardBoxes() const
    {
        int n = 0;
        for (const auto& m : platform_.Messages) n += m.Text.contains(QStringLiteral("is a sound card")) ? 1 : 0;
        return n;
    }
};

TEST_F(SoundPortWindow, TheTuningDisplayReadsTheOpenPortAndLetsGoWhenThePortChanges)
{
    WriteIni("[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM1=loop\r\nCOM2=audio\r\n[Keying]\r\nPTT=NONE\r\n");
    Start();
    Show();
    ASSERT_TRUE(form_->PortLink().Port().IsOpen());
    ASSERT_NE(form_->PortLink().Tuning(), nullptr);
    EXPECT_TRUE(Display()->isVisible());
    EXPECT_TRUE(Display()->Reading());
    EXPECT_EQ(SoundCardBoxes(), 0) << "PTT=NONE keys by VOX";

    Find("COM1")->trigger();
    EXPECT_EQ(form_->PortLink().Tuning(), nullptr);
    EXPECT_FALSE(Display()->Reading());
    Find("COM2")->trigger();
    EXPECT_NE(form_->PortLink().Tuning(), nullptr);
    EXPECT_TRUE(Display()->Reading());
    form_.reset();  // closes with the feed still set: the display lets go first
}

TEST_F(SoundPortWindow, APortThatDoesNotOpenSaysWhy)
{
    sound_->Lacks("gone.out");
    const std::pair<const char*, const char*> cases[] = {
        {"audio:a,b,c", "at most two devices"},
        {"audio:rig.in,gone.out", "no such device: gone.out"},
    };
    for (const auto& [port, why] : cases) {
        platform_.Messages.clear();
        WriteIni(QByteArray("[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=") + port + "\r\n[Keying]\r\nPTT=NONE\r\n");
        Start();
        EXPECT_FALSE(form_->PortLink().Port().IsOpen()) << port;
        const QString texts = platform_.messageTexts().join('|');
        EXPECT_TRUE(texts.contains(QString::fromLatin1(why))) << port << ": " << texts.toStdString();
        EXPECT_EQ(form_->PortLink().Tuning(), nullptr);
        form_.reset();
    }
}

// ASCII at 1200 Bd is beyond the sound card's modem: the operator hears which rates it
// carries, not the serial port's "Baudot Mode not supported"; when the port is chosen and
// when the rate is changed on the open port.
TEST_F(SoundPortWindow, ARateTheModemCannotCarrySaysWhichRatesItCarries)
{
    const QString carried = QStringLiteral("The sound card's modem cannot carry 1200 Bd with 8 data bits: "
                                           "the rate must be between 10 and 600 Bd.");
    WriteIni("[TX Control]\r\nComPort=2\r\n[Settings]\r\nCode=ASCII\r\nRate=1200\r\n[Ports]\r\n"
             "COM2=audio\r\n[Keying]\r\nPTT=NONE\r\n");
    Start();
    EXPECT_FALSE(form_->PortLink().Port().IsOpen());
    EXPECT_EQ(platform_.messageTexts(),
              QStringList({QStringLiteral("Error configuring serial port: COM2\n\n") + carried}));

    platform_.Messages.clear();
    Find("Rate110")->trigger();
    Find("COM2")->trigger();
    ASSERT_TRUE(form_->PortLink().Port().IsOpen()) << platform_.messageTexts().join('|').toStdString();
    Find("Rate1200")->trigger();
    EXPECT_EQ(platform_.messageTexts(), QStringList({carried}));
}

TEST_F(SoundPortWindow, KeyingOnThePortsOwnLinesIsRefusedForASoundCard)
{
    const struct {
        const char* Ptt;
        const char* Port;
        int Boxes;
    } cases[] = {
        {"RTS", "audio", 1},
        {"DTR", "audio:a,b", 1},
        {"RTS-INVERTED", "audio", 1},
        {"NONE", "audio", 0},
        {"RTS", "audio:a?fsk=/dev/null", 0},  // its serial device has the lines
        {"RTS", "loop", 0},
    };
    for (const auto& c : cases) {
        platform_.Messages.clear();
        WriteIni(QByteArray("[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM1=loop\r\nCOM2=") + c.Port +
                 "\r\n[Keying]\r\nPTT=" + c.Ptt + "\r\n");
        Start();
        EXPECT_EQ(SoundCardBoxes(), c.Boxes) << c.Ptt << " " << c.Port;
        if (c.Boxes > 0) {
            // Choosing another port and back tells again only when it is a sound card again.
            Find("COM1")->trigger();
            EXPECT_EQ(SoundCardBoxes(), c.Boxes);
            Find("COM2")->trigger();
            EXPECT_EQ(SoundCardBoxes(), c.Boxes + 1);
        }
        form_.reset();
    }
}

} // namespace
} // namespace zorvek

namespace zorvek {
namespace {

class SoundPortLink : public testkit::TransmitLinkTest {
protected:
    // A second of mark, the codes, a second of mark.
    static std::vector<float> Fsk(const std::string& codes)
    {
        FskModulator modulator(kSoundRate, {2125, 170, false}, ModemFraming::Baudot());
        std::vector<float> audio(static_cast<std::size_t>(kSoundRate));
        modulator.Render(audio.data(), audio.size());
        modulator.Queue(codes);
        const std::size_t start = audio.size();
        audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(kSoundRate));
        modulator.Render(audio.data() + start, audio.size() - start);
        return audio;
    }
};

// What the sound card hears reaches the receive pane as text.
TEST_F(SoundPortLink, ReceivedAudioIsShownInTheReceivePane)
{
    StartOn("audio", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    BaudotEncoder encoder;
    sound_->Capture(Fsk("\x1f\x1f" + encoder.EncodeTransmitText("CQ CQ DE K9XYZ 599")));
    EXPECT_TRUE(Await([&] {
        return Find<TPaneEdit>("ReceiveMemo")->toPlainText().contains(QStringLiteral("CQ CQ DE K9XYZ 599"));
    })) << Find<TPaneEdit>("ReceiveMemo")->toPlainText().toStdString();
}

// Text the sound card decoded but could not hand on (its receive buffer full) is told on the
// status bar, once for each opening of the port.
TEST_F(SoundPortLink, DroppedReceivedTextIsToldOnceForEachOpening)
{
    StartOn("audio", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    const QString notice = QStringLiteral("Sound card: received text was lost (the receive buffer was full).");
    QStatusBar* bar = form_->statusBar();
    auto overrun = [&] {
        auto* map = dynamic_cast<PortMapDriver*>(&form_->PortLink().Port().Driver());
        auto* port = map ? dynamic_cast<SoundPortDriver*>(map->SoundPort()) : nullptr;
        if (!port) return false;
        port->SetInputLimit(0);  // every decoded byte finds the buffer full
        sound_->Capture(Fsk("\x1f\x0a\x0a"));
        return Await([&] { return port->InputOverruns() > 0; });
    };
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "opened again");
        ASSERT_TRUE(overrun());
        EXPECT_TRUE(Await([&] { return bar->currentMessage() == notice; })) << bar->currentMessage().toStdString();
        bar->clearMessage();
        ASSERT_TRUE(overrun());
        Serve(1500);  // a status refresh or more
        EXPECT_TRUE(bar->currentMessage().isEmpty()) << "told again within one opening";
        Find("COM1")->trigger();  // the port chosen again opens it anew
        ASSERT_TRUE(form_->PortLink().Port().IsOpen());
    }
}

// Gaps in the transmitted audio (the sound server ran dry) are told on the status bar once
// per transmission: not again while it goes on, again in the next one.
TEST_F(SoundPortLink, GapsInTheTransmittedAudioAreToldOncePerTransmission)
{
    StartOn("audio", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied);
    const QString notice = QStringLiteral("Sound card: the transmitted audio had gaps (the computer was too busy).");
    QStatusBar* bar = form_->statusBar();
    auto* map = dynamic_cast<PortMapDriver*>(&form_->PortLink().Port().Driver());
    auto* port = map ? dynamic_cast<SoundPortDriver*>(map->SoundPort()) : nullptr;
    ASSERT_NE(port, nullptr);
    for (int transmission = 0; transmission < 2; ++transmission) {
        SCOPED_TRACE(transmission == 0 ? "first transmission" : "keyed again");
        Serve(200);  // the carrier flows
        const std::uint64_t before = port->OutputUnderruns();
        sound_->Underrun();
        ASSERT_TRUE(Await([&] { return port->OutputUnderruns() > before; }));
        EXPECT_TRUE(Await([&] { return bar->currentMessage() == notice; })) << bar->currentMessage().toStdString();
        bar->clearMessage();
        sound_->Underrun();
        ASSERT_TRUE(Await([&] { return port->OutputUnderruns() > before + 1; }));
        Serve(1500);  // a status refresh or more
        EXPECT_TRUE(bar->currentMessage().isEmpty()) << "told again within one transmission";
        form_->ModeControls().ApplyTXEnabled(false);
        ASSERT_TRUE(Await([&] { return !port->Sounding(); }));
        form_->ModeControls().ApplyTXEnabled(true);
        ASSERT_TRUE(Await([&] { return port->Sounding(); }));
    }
}

// "?fsk=": the codes go out on the serial device, which the port's own RTS keys; the sound
// card only receives.
TEST_F(SoundPortLink, AnFskPortSendsTheCodesOnItsSerialDeviceKeyedByItsRts)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn("audio:?fsk=" + std::string(::ptsname(master_)), "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=RTS\r\n");
    EXPECT_TRUE(form_->TransmitStateOf().PTTApplied) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(sound_->Opened(), std::vector<std::string>{"in:"}) << "no audio out";
    Type("RY");
    EXPECT_EQ(FarEndReads(2, true), "\x0a\x15");
    EXPECT_TRUE(platform_.messageTexts().isEmpty()) << platform_.messageTexts().join('|').toStdString();
}

// The sound server goes away while the transmitter is keyed (VOX, CONT): shown released,
// told once, and the cycles that follow neither repeat the report nor spin.
TEST_F(SoundPortLink, ALostSoundServerWhileKeyedIsShownReleasedAndReportedOnce)
{
    StartOn("audio", "BAUDOT", "45", "OFF", "CONT", "[Keying]\r\nPTT=NONE\r\n");
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied) << platform_.messageTexts().join('|').toStdString();
    Type("CQ");
    sound_->LoseServer();
    Type(" DE K9XYZ");
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    Serve(600);
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
    EXPECT_FALSE(form_->TransmitStateOf().PTTKeyed);
    EXPECT_EQ(platform_.messageTexts().size(), 1) << platform_.messageTexts().join('|').toStdString();
}

} // namespace
} // namespace zorvek
