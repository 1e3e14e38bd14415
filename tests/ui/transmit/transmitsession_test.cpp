// The transmit session on its own: a port link on a scripted driver, a scripted transmit
// pane, and a plain widget as the parent of its boxes; no main window.
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "settings/settingsio.h"
#include "support/fakeplatform.h"
#include "support/forwardingdriver.h"
#include "link/portmap.h"
#include "support/transmitrig.h"
#include "transmit/transmitstate.h"
#include "ui/main/menumarks.h"
#include "ui/main/portlink.h"
#include "ui/transmit/transmitsession.h"

namespace zorvek {
namespace {

class NoMarks final : public MenuMarks {
public:
    void CheckRate(const std::string&) override {}
    void CheckCode(bool) override {}
    void CheckMode(const std::string&) override {}
    void CheckUSOS(bool) override {}
    void CheckSync(bool) override {}
    void CheckASR(bool) override {}
    void CheckTXEnabled(bool) override {}
    void CheckCTSMode(const std::string&) override {}
    void CheckEcho(bool) override {}
    void CheckPort(int) override {}
    void CheckToolBar(bool) override {}
    void CheckStatusBar(bool) override {}
    void CheckHereIsBar(bool) override {}
};

class TransmitSessionTest : public ::testing::Test {
protected:
    testkit::FakePlatform platform_;
    QWidget window_;
    TerminalSettings settings_ = SettingsBeforeLoading();
    TransmitState state_;
    testkit::ScriptedDriver driver_;
    // The main thread's waits and the settle pauses take no time.
    MainFormSeams seams_{[this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver_); },
                        [](int) {}, [](int) {}, {}};
    NoMarks marks_;
    TPortLink link_{platform_, &window_, settings_, marks_, seams_};
    testkit::FakePane pane_;
    TTransmitSession session_{platform_, &window_, settings_, state_, link_, pane_,
                            [](const std::string& code) { return code; }};

    TransmitSessionTest()
    {
        settings_.Code = "ASCII";
        settings_.TXMode = "CONT";
        settings_.CTS = "IGNORE";
        link_.SetTransmitSession(&session_);
    }
    // The devices on COM1, opened without a pump: the test runs the cycles.
    void Open(const std::string& ptt, bool pulledUp = false)
    {
        settings_.Ptt = ptt;
        settings_.RTSPulledUp = pulledUp;
        session_.CreateDevices();
        link_.Port().SetPortNumber(1);
        link_.Port().OpenPort();
    }
    // TX enabled in CONT: the first cycle keys the transmitter.
    void KeyInCont()
    {
        session_.TransmitterPtr()->ApplyTXEnabled(true);
        session_.IoCycle();
        ASSERT_TRUE(state_.PTTApplied) << platform_.messageTexts().join('|').toStdString();
    }
    QTimer* DeadManTimer() const { return window_.findChild<QTimer*>(QStringLiteral("DeadManTimer")); }
};

// After start-up RTS and DTR rest, except the keying line of a transmitter the loaded
// settings keyed: lowering it would drop the carrier while idle characters already run.
TEST_F(TransmitSessionTest, StartUpRestsTheLinesButKeepsAKeyedTransmittersKeyingLine)
{
    struct Case {
        const char* Ptt;
        bool Keyed;
        bool PulledUp;
        LineControl Rts;
        LineControl Dtr;
    };
    const Case cases[] = {
        {"RTS", false, false, LineControl::Disable, LineControl::Disable},
        {"RTS", true, false, LineControl::Enable, LineControl::Disable},
        {"DTR", true, false, LineControl::Disable, LineControl::Enable},
        {"DTR", false, false, LineControl::Disable, LineControl::Disable},
        // An inverted keying rests on a high RTS and keys on a low one.
        {"RTS-INVERTED", false, false, LineControl::Enable, LineControl::Disable},
        {"RTS-INVERTED", true, false, LineControl::Disable, LineControl::Disable},
        // The modem's PTT input wired to a pulled-up RTS.
        {"RTS", false, true, LineControl::Enable, LineControl::Disable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Ptt) + (c.Keyed ? " keyed" : " not keyed") + (c.PulledUp ? " pulled up" : ""));
        link_.DestroyCommPort();
        state_ = TransmitState{};
        settings_.TXEnabled = false;
        Open(c.Ptt, c.PulledUp);
        if (c.Keyed) KeyInCont();
        // What opening left on the lines must not decide the outcome.
        link_.Port().SetDTRControl(true);
        if (!c.Keyed) link_.Port().SetRTSControl(true);
        session_.SettleOutputsAtStartUp();
        EXPECT_EQ(driver_.Current().RtsControl, c.Rts);
        EXPECT_EQ(driver_.Current().DtrControl, c.Dtr);
        EXPECT_EQ(state_.PTTApplied, c.Keyed);
    }
}

// Leaving: the output is released and the lines rest, an inverted keying on a high RTS;
// the dead-man timer no longer runs.
TEST_F(TransmitSessionTest, ExitReleasesAKeyedTransmitterAndRestsTheLines)
{
    struct Case {
        const char* Ptt;
        LineControl Rts;
    };
    for (const Case& c : {Case{"RTS", LineControl::Disable}, Case{"DTR", LineControl::Disable},
                          Case{"RTS-INVERTED", LineControl::Enable}}) {
        SCOPED_TRACE(c.Ptt);
        link_.DestroyCommPort();
        state_ = TransmitState{};
        settings_.TXEnabled = false;
        Open(c.Ptt);
        KeyInCont();
        ASSERT_TRUE(DeadManTimer()->isActive()) << "armed with TX enabled";
        session_.ReleaseForExit();
        EXPECT_FALSE(state_.PTTApplied);
        EXPECT_FALSE(state_.PTTKeyed);
        EXPECT_EQ(driver_.Current().RtsControl, c.Rts);
        EXPECT_EQ(driver_.Current().DtrControl, LineControl::Disable);
        EXPECT_FALSE(DeadManTimer()->isActive());
    }
}

// What the keying shows leaves the session as signals, in the order the displays need it.
TEST_F(TransmitSessionTest, TheKeyingReportsWhatItShowsThroughItsSignals)
{
    Open("RTS");
    QSignalSpy enabled(&session_, &TTransmitSession::TXEnabledShown);
    QSignalSpy modes(&session_, &TTransmitSession::TXModeApplied);
    QSignalSpy pictures(&session_, &TTransmitSession::ContPictureShown);
    QSignalSpy status(&session_, &TTransmitSession::StatusChanged);

    session_.TransmitterPtr()->ToggleTXMode();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<std::string>(), "ASR");
    ASSERT_FALSE(pictures.isEmpty()) << "ASR shows the CONT button's picture";
    EXPECT_FALSE(pictures.last().at(0).toBool()) << "TX disabled: not keyed";
    EXPECT_FALSE(status.isEmpty());

    session_.TransmitterPtr()->ApplyTXEnabled(true);
    ASSERT_EQ(enabled.size(), 1);
    EXPECT_TRUE(enabled.at(0).at(0).toBool());
    EXPECT_TRUE(DeadManTimer()->isActive());

    session_.TransmitterPtr()->ApplyTXEnabled(false);
    EXPECT_FALSE(enabled.last().at(0).toBool());
    EXPECT_FALSE(DeadManTimer()->isActive());
}

// Before the devices exist the pump's questions have safe answers: nothing written, no rest.
TEST_F(TransmitSessionTest, WithoutDevicesACycleWritesNothingAndThePumpDoesNotRest)
{
    EXPECT_EQ(session_.TransmitterPtr(), nullptr);
    EXPECT_TRUE(session_.IoCycle());
    EXPECT_FALSE(session_.AtRest());
    EXPECT_FALSE(session_.RestDisturbed());
}

} // namespace
} // namespace zorvek
