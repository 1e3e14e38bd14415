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
    testkit::FakePlatform platform;
    QWidget window;
    TerminalSettings settings = SettingsBeforeLoading();
    TransmitState state;
    testkit::ScriptedDriver driver;
    // The main thread's waits and the settle pauses take no time.
    MainFormSeams seams{[this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver); },
                        [](int) {}, [](int) {}, {}};
    NoMarks marks;
    TPortLink link{platform, &window, settings, marks, seams};
    testkit::FakePane pane;
    TTransmitSession session{platform, &window, settings, state, link, pane,
                            [](const std::string& code) { return code; }};

    TransmitSessionTest()
    {
        settings.Code = "ASCII";
        settings.TXMode = "CONT";
        settings.CTS = "IGNORE";
        link.SetTransmitSession(&session);
    }
    // The devices on COM1, opened without a pump: the test runs the cycles.
    void Open(const std::string& ptt, bool pulledUp = false)
    {
        settings.Ptt = ptt;
        settings.RTSPulledUp = pulledUp;
        session.CreateDevices();
        link.Port().SetPortNumber(1);
        link.Port().OpenPort();
    }
    // TX enabled in CONT: the first cycle keys the transmitter.
    void KeyInCont()
    {
        session.TransmitterPtr()->ApplyTXEnabled(true);
        session.IoCycle();
        ASSERT_TRUE(state.PTTApplied) << platform.messageTexts().join('|').toStdString();
    }
    QTimer* DeadManTimer() const { return window.findChild<QTimer*>(QStringLiteral("DeadManTimer")); }
};

// After start-up RTS and DTR rest, except the keying line of a transmitter the loaded
// settings keyed: lowering it would drop the carrier while idle characters already run.
TEST_F(TransmitSessionTest, StartUpRestsTheLinesButKeepsAKeyedTransmittersKeyingLine)
{
    struct Case {
        const char* ptt;
        bool keyed;
        bool pulledUp;
        LineControl rts;
        LineControl dtr;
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
        SCOPED_TRACE(std::string(c.ptt) + (c.keyed ? " keyed" : " not keyed") + (c.pulledUp ? " pulled up" : ""));
        link.DestroyCommPort();
        state = TransmitState{};
        settings.TXEnabled = false;
        Open(c.ptt, c.pulledUp);
        if (c.keyed) KeyInCont();
        // What opening left on the lines must not decide the outcome.
        link.Port().SetDTRControl(true);
        if (!c.keyed) link.Port().SetRTSControl(true);
        session.SettleOutputsAtStartUp();
        EXPECT_EQ(driver.Current().RtsControl, c.rts);
        EXPECT_EQ(driver.Current().DtrControl, c.dtr);
        EXPECT_EQ(state.PTTApplied, c.keyed);
    }
}

// Leaving: the output is released and the lines rest, an inverted keying on a high RTS;
// the dead-man timer no longer runs.
TEST_F(TransmitSessionTest, ExitReleasesAKeyedTransmitterAndRestsTheLines)
{
    struct Case {
        const char* ptt;
        LineControl rts;
    };
    for (const Case& c : {Case{"RTS", LineControl::Disable}, Case{"DTR", LineControl::Disable},
                          Case{"RTS-INVERTED", LineControl::Enable}}) {
        SCOPED_TRACE(c.ptt);
        link.DestroyCommPort();
        state = TransmitState{};
        settings.TXEnabled = false;
        Open(c.ptt);
        KeyInCont();
        ASSERT_TRUE(DeadManTimer()->isActive()) << "armed with TX enabled";
        session.ReleaseForExit();
        EXPECT_FALSE(state.PTTApplied);
        EXPECT_FALSE(state.PTTKeyed);
        EXPECT_EQ(driver.Current().RtsControl, c.rts);
        EXPECT_EQ(driver.Current().DtrControl, LineControl::Disable);
        EXPECT_FALSE(DeadManTimer()->isActive());
    }
}

// What the keying shows leaves the session as signals, in the order the displays need it.
TEST_F(TransmitSessionTest, TheKeyingReportsWhatItShowsThroughItsSignals)
{
    Open("RTS");
    QSignalSpy enabled(&session, &TTransmitSession::TXEnabledShown);
    QSignalSpy modes(&session, &TTransmitSession::TXModeApplied);
    QSignalSpy pictures(&session, &TTransmitSession::ContPictureShown);
    QSignalSpy status(&session, &TTransmitSession::StatusChanged);

    session.TransmitterPtr()->ToggleTXMode();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<std::string>(), "ASR");
    ASSERT_FALSE(pictures.isEmpty()) << "ASR shows the CONT button's picture";
    EXPECT_FALSE(pictures.last().at(0).toBool()) << "TX disabled: not keyed";
    EXPECT_FALSE(status.isEmpty());

    session.TransmitterPtr()->ApplyTXEnabled(true);
    ASSERT_EQ(enabled.size(), 1);
    EXPECT_TRUE(enabled.at(0).at(0).toBool());
    EXPECT_TRUE(DeadManTimer()->isActive());

    session.TransmitterPtr()->ApplyTXEnabled(false);
    EXPECT_FALSE(enabled.last().at(0).toBool());
    EXPECT_FALSE(DeadManTimer()->isActive());
}

// Before the devices exist the pump's questions have safe answers: nothing written, no rest.
TEST_F(TransmitSessionTest, WithoutDevicesACycleWritesNothingAndThePumpDoesNotRest)
{
    EXPECT_EQ(session.TransmitterPtr(), nullptr);
    EXPECT_TRUE(session.IoCycle());
    EXPECT_FALSE(session.AtRest());
    EXPECT_FALSE(session.RestDisturbed());
}

} // namespace
} // namespace zorvek
