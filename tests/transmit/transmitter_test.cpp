#include "transmit/transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settingsio.h"
#include "support/tempdir.h"
#include "support/transmitrig.h"

namespace zorvek {
namespace {

using testkit::FakeLink;
using testkit::RigSettings;
using testkit::TransmitRig;

TerminalSettings With(std::function<void(TerminalSettings&)> change)
{
    TerminalSettings s = RigSettings();
    change(s);
    return s;
}

// ---- SetPTT and TX enable -----------------------------------------------------------------

TEST(Keying, ContEnableRaisesRtsAtOnceThenWaitsBeforeSending)
{
    TransmitRig rig;
    rig.pane.Type("A");
    rig.transmitter->ApplyTXEnabled(true);
    EXPECT_EQ(rig.link.events.front(), (FakeLink::Event{0, "RTS on"}));
    EXPECT_EQ(rig.delays, std::vector<int>{200});
    EXPECT_TRUE(rig.state.PTTApplied);
    EXPECT_TRUE(rig.deadManTimerOn);
    EXPECT_EQ(rig.shownEnabled, std::vector<bool>{true});
    EXPECT_TRUE(rig.settings.TXEnabled);

    rig.RunDry();
    EXPECT_GE(rig.link.TimesOf("write A").front(), 200);

    const int disabledAt = rig.link.now;
    rig.transmitter->ToggleTXEnabled();
    EXPECT_FALSE(rig.link.rts);
    EXPECT_EQ(rig.link.TimesOf("RTS off").front(), disabledAt + 200) << "RTS drops after PTTOffDelay";
    EXPECT_FALSE(rig.deadManTimerOn);
    EXPECT_FALSE(rig.settings.TXEnabled);
}

TEST(Keying, APttOnDelayOfFiveInTheIniFileWaitsSixtyMilliseconds)
{
    testkit::TempDir dir;
    const std::string ini = dir.File("zorvek.ini");
    testkit::WriteBytes(ini, "[TX Control]\r\nPTTOnDelay=5\r\nPTTOffDelay=7\r\n");
    TerminalSettings loaded = SettingsBeforeLoading();
    LoadSettingsFile(ini, loaded);
    loaded.TXMode = "CONT";
    TransmitRig rig(loaded);
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->ApplyTXEnabled(false);
    EXPECT_EQ(rig.delays, (std::vector<int>{60, 60}));
}

TEST(Keying, AsrEnableDoesNotKeyAndTheContPictureFollowsTheKeying)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.transmitter->ApplyTXEnabled(true);
    EXPECT_FALSE(rig.link.rts);
    rig.pane.Type("A\n");
    rig.RunDry(2000, 20);
    EXPECT_EQ(rig.pictures, (std::vector<bool>{true, false})) << "keyed picture, then not keyed";
}

TEST(Keying, SwitchingToContWithTxEnabledKeysAndBackToAsrLeavesItToTheCycle)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->ToggleTXMode();
    EXPECT_EQ(rig.settings.TXMode, "CONT");
    EXPECT_TRUE(rig.link.rts);
    rig.transmitter->ToggleTXMode();
    EXPECT_EQ(rig.settings.TXMode, "ASR");
    EXPECT_TRUE(rig.link.rts) << "the toggle itself does not release";
    EXPECT_EQ(rig.appliedModes, (std::vector<std::string>{"CONT", "ASR"}));
    rig.Turn();
    EXPECT_FALSE(rig.link.rts) << "the cycle's ASR rules do, with nothing to send";
}

TEST(Keying, CtsModeTakesOnlyItsTwoWords)
{
    TransmitRig rig;
    EXPECT_TRUE(rig.transmitter->ApplyCTSMode("ACTIVE"));
    EXPECT_TRUE(rig.transmitter->ApplyCTSMode("active"));
    EXPECT_TRUE(rig.transmitter->ApplyCTSMode("IGNORE"));
    EXPECT_EQ(rig.settings.CTS, "IGNORE");
    EXPECT_EQ(rig.ctsShown, (std::vector<std::string>{"ACTIVE", "IGNORE"}));
}

TEST(Keying, WithRtsPulledUpRtsNeverDrops)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.RTSPulledUp = true; }));
    rig.transmitter->BringOutputInStep();
    EXPECT_TRUE(rig.link.rts);
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("A");
    rig.RunDry();
    rig.transmitter->ApplyTXEnabled(false);
    rig.transmitter->Escape();
    EXPECT_TRUE(rig.link.rts);
    EXPECT_EQ(rig.link.TimesOf("RTS off").size(), 0u);
    EXPECT_TRUE(rig.delays.empty()) << "no settle waits";
    EXPECT_EQ(rig.link.wire, "A");
}

// RTSPulledUp is a wiring of the port's RTS line. Where another output keys the radio (DTR,
// rigctld, a device of its own), that output follows the keying: held on, it would put a
// dead carrier on the air for the whole run.
TEST(Keying, WithRtsPulledUpAnotherKeyingOutputStillFollowsTheKeying)
{
    struct RecordingPtt final : PttOutput {
        std::vector<bool> asked;
        void SetKeyed(bool keyed) override { asked.push_back(keyed); }
    } radio;
    TransmitRig rig(With([](TerminalSettings& s) { s.RTSPulledUp = true; }));
    Transmitter transmitter(rig.settings, rig.state, radio, rig.link, rig.Delay(), {});
    transmitter.BringOutputInStep();
    EXPECT_TRUE(radio.asked.empty()) << "nothing keyed at start-up";
    transmitter.ApplyTXEnabled(true);
    transmitter.ApplyTXEnabled(false);
    EXPECT_EQ(radio.asked, (std::vector<bool>{true, false}));
}

// ---- the dead-man timer --------------------------------------------------------------------

struct DeadManCase {
    const char* txMode;
    bool rtsPulledUp;
    bool typeFirst;          // ASR: something was sent, and the pane keeps it, so the cycle keeps it keyed
    bool messageShown;
    bool txEnabledAfter;
    bool keyedAfter;
};

class DeadMan : public ::testing::TestWithParam<DeadManCase> {};

TEST_P(DeadMan, ReleasesAfterTwoSilentIntervalsWhereTheModeSaysSo)
{
    const DeadManCase& c = GetParam();
    TransmitRig rig(With([&](TerminalSettings& s) {
        s.TXMode = c.txMode;
        s.RTSPulledUp = c.rtsPulledUp;
    }));
    rig.transmitter->ApplyTXEnabled(true);
    if (c.typeFirst) {
        rig.pane.Type("A");
        rig.RunDry();
    }
    ASSERT_TRUE(rig.deadManTimerOn);
    rig.transmitter->DeadManTimerTimer();  // 150 s: arms
    EXPECT_TRUE(rig.messages.empty());
    rig.transmitter->DeadManTimerTimer();  // 300 s: nothing written meanwhile
    EXPECT_EQ(!rig.messages.empty(), c.messageShown);
    if (c.messageShown) {
        EXPECT_EQ(rig.messages, std::vector<std::string>{
                                    "PTT was enabled for 5 minutes without transmission... \r\n\r\n PTT is now disabled."});
    }
    EXPECT_EQ(rig.settings.TXEnabled, c.txEnabledAfter);
    EXPECT_EQ(rig.link.rts, c.keyedAfter);
    if (!c.rtsPulledUp) {
        EXPECT_EQ(rig.state.PTTApplied, c.keyedAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DeadMan,
    ::testing::Values(DeadManCase{"CONT", false, false, true, false, false},
                      DeadManCase{"CONT", true, false, false, true, true},   // RTSPulledUp: never fires
                      DeadManCase{"ASR", false, false, false, true, false},  // not keyed: no message, ever
                      DeadManCase{"ASR", false, true, true, true, false}));  // keyed: released, TX stays enabled

TEST(DeadManTimer, AnyWrittenCharacterDisarmsIt)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->DeadManTimerTimer();
    rig.pane.Type("A");
    rig.RunDry();
    rig.transmitter->DeadManTimerTimer();
    EXPECT_TRUE(rig.messages.empty());
    EXPECT_TRUE(rig.link.rts);
    rig.transmitter->DeadManTimerTimer();
    EXPECT_EQ(rig.messages.size(), 1u);
}

TEST(DeadManTimer, IdleBytesCountAsWritten)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.SYNC = "ON"; }));
    rig.transmitter->ApplyTXEnabled(true);
    for (int round = 0; round < 4; ++round) {
        rig.transmitter->DeadManTimerTimer();
        rig.Turns(5);
    }
    EXPECT_TRUE(rig.messages.empty());
}

// ---- the transmitter is always released when asked (CTS gate, ASR) ---------------------------

class AsrHeldByCts : public ::testing::Test {
protected:
    AsrHeldByCts()
        : rig(With([](TerminalSettings& s) {
              s.TXMode = "ASR";
              s.CTS = "ACTIVE";
          }))
    {
        rig.transmitter->ApplyTXEnabled(true);
        rig.pane.Type("AB");
        rig.Turns(3);
        rig.link.cts = false;  // the modem holds off while the transmitter is keyed
        rig.Turns(3);
    }
    void ExpectReleased()
    {
        EXPECT_FALSE(rig.link.rts);
        EXPECT_FALSE(rig.state.PTTKeyed);
        EXPECT_FALSE(rig.state.PTTApplied);
    }
    TransmitRig rig;
};

TEST_F(AsrHeldByCts, TxDisableReleases)
{
    ASSERT_TRUE(rig.link.rts);
    rig.transmitter->ToggleTXEnabled();
    ExpectReleased();
}

TEST_F(AsrHeldByCts, EscapeReleases)
{
    ASSERT_TRUE(rig.link.rts);
    rig.transmitter->Escape();
    ExpectReleased();
    EXPECT_FALSE(rig.settings.TXEnabled);
}

TEST_F(AsrHeldByCts, TheDeadManReleases)
{
    rig.transmitter->DeadManTimerTimer();
    rig.transmitter->DeadManTimerTimer();
    ExpectReleased();
    EXPECT_EQ(rig.messages.size(), 1u);
}

TEST_F(AsrHeldByCts, ClearingThePaneReleases)
{
    rig.state.ClearSendBuffer();
    rig.pane.text.clear();
    rig.Turn();
    ExpectReleased();
}

TEST_F(AsrHeldByCts, TextStillWaitingKeepsItKeyed)
{
    rig.Turns(5);
    EXPECT_TRUE(rig.link.rts);
}

// ---- requests served during the keying waits ---------------------------------------------------

TEST(KeyingWaits, TxEnabledDuringTheReleaseWaitLeavesTheLineKeyed)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.At(rig.link.now + 50, [&] { rig.transmitter->ApplyTXEnabled(true); });
    rig.transmitter->ApplyTXEnabled(false);  // TX EN is handled inside its PTTOffDelay
    EXPECT_TRUE(rig.state.PTTApplied);
    EXPECT_TRUE(rig.link.rts) << "the line ends in the state last asked for";
    rig.pane.Type("A");
    rig.RunDry();
    EXPECT_EQ(rig.link.wire, "A");
    EXPECT_TRUE(rig.link.rts);
}

TEST(KeyingWaits, TxDisabledDuringTheKeyingWaitNeitherKeysNorSends)
{
    TransmitRig rig;
    rig.pane.Type("A");
    rig.At(50, [&] { rig.transmitter->ApplyTXEnabled(false); });
    rig.transmitter->ApplyTXEnabled(true);  // TX DIS is handled inside its PTTOnDelay
    EXPECT_FALSE(rig.link.rts);
    EXPECT_FALSE(rig.state.PTTApplied);
    rig.Turns(20);
    EXPECT_EQ(rig.link.wire, "");
}

TEST(KeyingWaits, EscapeDuringTheCyclesKeyingWaitKeepsTheCharacterBack)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("A");
    rig.Turn();  // takes A
    rig.At(rig.link.now + 20, [&] { rig.transmitter->Escape(); });
    rig.Turn();  // keys for A; Escape arrives during PTTOnDelay
    EXPECT_FALSE(rig.link.rts);
    EXPECT_EQ(rig.link.wire, "");
    EXPECT_EQ(rig.link.queue, "");
    EXPECT_EQ(rig.state.SendBuffer, "A") << "nothing is sent unkeyed; it waits for the next enable";
}

// ---- release waits for the last character -------------------------------------------------------

TEST(Release, WaitsForTheWriterToFinishTheLastCharacter)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.link.charMs = 40;
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("AB\n");
    rig.RunDry(2000, 20);
    EXPECT_EQ(rig.link.wire, "AB\r\n") << "the last character is not purged";
    EXPECT_EQ(rig.link.TimesOf("purge").size(), 0u);
    const int lastWrite = rig.link.TimesOf("write \n").front();
    EXPECT_EQ(rig.link.TimesOf("RTS off").front(), lastWrite + 40 + 200);
}

TEST(Release, AStuckWriterDelaysTheReleaseOnlyAFewCharacterTimes)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("A");
    rig.RunDry();
    rig.link.writerStuck = true;
    rig.pane.Type("B");
    rig.Turns(2);
    ASSERT_EQ(rig.link.queue, "B");
    const int before = rig.link.now;
    rig.transmitter->ApplyTXEnabled(false);
    EXPECT_FALSE(rig.link.rts);
    EXPECT_EQ(rig.link.now - before, Transmitter::kWriterWaitCharacters * rig.link.charMs + 200);
    EXPECT_EQ(rig.link.TimesOf("purge").size(), 1u) << "what cannot leave is discarded, never sent unkeyed";
}

TEST(Release, ACtsWaitOnAStuckWriterEnds)
{
    TransmitRig rig(With([](TerminalSettings& s) {
        s.CTS = "ACTIVE";
        s.CTSDelay = 5;
    }));
    rig.transmitter->ApplyTXEnabled(true);
    rig.link.writerStuck = true;
    rig.pane.Type("AB");
    rig.Turns(3);
    ASSERT_FALSE(rig.link.queue.empty());
    const int before = rig.link.now;
    EXPECT_TRUE(rig.cycle->IoCycle());
    EXPECT_LE(rig.link.now - before, Transmitter::kWriterWaitCharacters * rig.link.charMs + 5);
}

// ---- start-up, exit, failing lines --------------------------------------------------------------

TEST(StartUp, TheOutputIsRaisedAgainWhenTheLoadedSettingsKeyedIt)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);  // LoadSettings in CONT with TX enabled
    rig.link.SetKeyed(false);               // the start-up resets RTS behind SetPTT's back
    rig.delays.clear();
    rig.transmitter->BringOutputInStep();
    EXPECT_TRUE(rig.link.rts);
    EXPECT_TRUE(rig.state.PTTApplied);
    EXPECT_EQ(rig.delays, std::vector<int>{200}) << "with the keying wait, before anything is sent";
}

// The pump's cycles are served inside SetPTT's waits. In CONT the keying comes from TX EN,
// outside any cycle: a cycle inside PTTOnDelay must not put a character (or an idle byte)
// on the line before the transmitter has come up.
TEST(Keying, NothingGoesOutDuringThePttOnDelay)
{
    for (const char* sync : {"OFF", "ON"}) {
        TransmitRig rig(With([&](TerminalSettings& s) { s.SYNC = sync; }));
        rig.pane.Type("A");
        std::string wireDuringDelay = "unset";
        bool restedDuringDelay = false;
        rig.At(100, [&] {
            for (int i = 0; i < 6 && !rig.cycle->AtRest(); ++i) rig.cycle->IoCycle();
            wireDuringDelay = rig.link.wire + rig.link.queue;
            restedDuringDelay = rig.cycle->AtRest();
        });
        rig.transmitter->ApplyTXEnabled(true);
        EXPECT_EQ(wireDuringDelay, "") << "SYNC " << sync;
        // A pump that came to rest inside the wait must be woken when the wait ends.
        EXPECT_TRUE(restedDuringDelay) << "SYNC " << sync << ": nothing to do until the wait ends";
        EXPECT_TRUE(rig.cycle->RestDisturbed()) << "SYNC " << sync;
        rig.RunDry();
        EXPECT_NE(rig.link.wire.find('A'), std::string::npos) << "SYNC " << sync << ": sent once keyed";
        const auto keyed = rig.link.TimesOf("RTS on");
        ASSERT_EQ(keyed.size(), 1u);
        for (const auto& e : rig.link.events) {
            if (e.what.rfind("write", 0) == 0) {
                EXPECT_GE(e.at, keyed[0] + 200) << "SYNC " << sync;
            }
        }
    }
}

TEST(StartUp, NothingIsRaisedWhenNothingWasKeyed)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->BringOutputInStep();
    EXPECT_FALSE(rig.link.rts);
}

TEST(Exit, ThePumpStopsBeforeTheOutputIsReleased)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    std::vector<std::string> order;
    rig.transmitter->ReleaseForExit([&] { order.push_back(rig.link.rts ? "stop while keyed" : "stop"); });
    ASSERT_EQ(order, std::vector<std::string>{"stop while keyed"});
    EXPECT_FALSE(rig.link.rts);
    EXPECT_FALSE(rig.state.PTTApplied);
    EXPECT_FALSE(rig.state.PTTKeyed);
}

TEST(FailingLine, AVanishedLineLeavesNothingKeyedAndIsReportedOnce)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("A");
    rig.RunDry();
    rig.link.failed = true;
    rig.pane.Type("B");
    rig.Turns(30);
    EXPECT_FALSE(rig.state.PTTKeyed);
    EXPECT_FALSE(rig.state.PTTApplied);
    EXPECT_FALSE(rig.link.rts);
    ASSERT_FALSE(rig.link.carrier.empty());
    EXPECT_EQ(rig.link.carrier.back().what, "off") << "a sound card's carrier goes with the keying";
    EXPECT_EQ(rig.link.wire, "A");
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Serial Port Device Error."});
    EXPECT_EQ(rig.pictures.back(), false);
}

TEST(FailingLine, AKeyingOutputThatFailsLeavesNothingKeyedAndIsReportedOnce)
{
    TransmitRig rig;
    rig.link.refuseKeying = true;
    rig.pane.Type("A");
    rig.transmitter->ApplyTXEnabled(true);
    rig.Turns(30);
    EXPECT_FALSE(rig.state.PTTApplied);
    EXPECT_FALSE(rig.state.PTTKeyed);
    EXPECT_EQ(rig.link.wire, "") << "nothing goes out unkeyed";
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Error setting Serial Port Device RTS Control."});
}

// A keying path whose loss was told already (rigctld gone) fails at every cycle that wants
// the transmitter: that is no news, and nothing more is shown.
TEST(FailingLine, AKeyingOutputWhoseLossWasToldIsNotReportedAgain)
{
    TransmitRig rig;
    rig.link.refuseKeying = true;
    rig.link.keyingLossTold = true;
    rig.pane.Type("A");
    rig.transmitter->ApplyTXEnabled(true);
    rig.Turns(30);
    EXPECT_FALSE(rig.state.PTTApplied);
    EXPECT_EQ(rig.link.wire, "");
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_EQ(rig.link.failureReportsClaimed, 0) << "a later failure of the line itself is still told";
}

TEST(FailingLine, AClosedPortIsNeverDriven)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.pane.Type("A");
    rig.link.open = false;  // the fake throws error 7 on any use
    EXPECT_NO_THROW(rig.Turns(5));
    EXPECT_EQ(rig.link.wire, "");
}

// ---- a transmitter is never left keyed ----------------------------------------------------

// A key whose answer was lost (rigctld slow or lying) may have keyed the radio: it is
// released at once, and each later release goes out again while the keying is unknown,
// whatever the operator releases with.
struct ReleaseAfterFailedKey {
    const char* name;
    const char* how;
    std::function<void(Transmitter&)> release;
};

class FailedKey : public ::testing::TestWithParam<ReleaseAfterFailedKey> {};

TEST_P(FailedKey, IsReleasedAtOnceAndAgainByEveryRelease)
{
    TransmitRig rig;
    rig.link.refuseKeying = true;
    rig.link.refuseRelease = true;  // the release's answer is lost too
    rig.link.failureText = "rigctld at 127.0.0.1:4532 did not answer the keying (T 1) in time";
    rig.transmitter->ApplyTXEnabled(true);
    EXPECT_EQ(rig.link.keyingAsked, (std::vector<bool>{true, false})) << "a failed key is followed by a release";
    EXPECT_TRUE(rig.transmitter->KeyingUnknown());
    EXPECT_EQ(rig.errors, std::vector<std::string>{rig.link.failureText}) << "the output's own words are shown";
    EXPECT_FALSE(rig.state.PTTApplied);

    rig.link.refuseRelease = false;
    rig.link.keyingAsked.clear();
    GetParam().release(*rig.transmitter);
    EXPECT_EQ(rig.link.keyingAsked, std::vector<bool>{false}) << GetParam().how;
    EXPECT_FALSE(rig.transmitter->KeyingUnknown());
}

INSTANTIATE_TEST_SUITE_P(
    Keying, FailedKey,
    ::testing::Values(ReleaseAfterFailedKey{"TxDis", "TX DIS", [](Transmitter& tx) { tx.ApplyTXEnabled(false); }},
                      ReleaseAfterFailedKey{"Escape", "Escape", [](Transmitter& tx) { tx.Escape(); }},
                      // The cycle's ASR rules release what nobody wants any more.
                      ReleaseAfterFailedKey{"ContToAsr", "CONT to ASR", [](Transmitter& tx) {
                                                tx.ToggleTXMode();
                                                tx.SetPTT(false);
                                            }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Keying, ANormalReleaseOfAnUnkeyedOutputSendsNothing)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(false);
    rig.transmitter->Escape();
    EXPECT_TRUE(rig.link.keyingAsked.empty());
}

// Keyed only while a port that can send is open and a pump runs on it: no dead carrier.
TEST(Keying, NothingKeysWhileNoPortCanSend)
{
    struct Case {
        const char* why;
        std::function<void(TransmitRig&)> make;
    };
    const std::vector<Case> cases = {
        {"the port is closed (it failed to open)", [](TransmitRig& r) { r.link.open = false; }},
        {"the port has failed", [](TransmitRig& r) { r.link.failed = true; }},
        {"no pump runs (port none, Baudot refused)", [](TransmitRig& r) { r.transmitter->SetLineInService(false); }},
    };
    for (const Case& c : cases) {
        TransmitRig rig;
        c.make(rig);
        rig.transmitter->ApplyTXEnabled(true);
        rig.transmitter->ToggleTXMode();
        rig.transmitter->ToggleTXMode();
        EXPECT_FALSE(rig.link.rts) << c.why;
        EXPECT_FALSE(rig.state.PTTApplied) << c.why;
        EXPECT_EQ(std::count(rig.link.keyingAsked.begin(), rig.link.keyingAsked.end(), true), 0) << c.why;
    }
}

TEST(Keying, APortThatStopsSendingReleasesAndTheCycleKeysAgainOnceItSends)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    ASSERT_TRUE(rig.link.rts);
    rig.transmitter->SetLineInService(false);  // the port is chosen again: the pump stops
    EXPECT_FALSE(rig.link.rts);
    EXPECT_FALSE(rig.state.PTTApplied);
    EXPECT_EQ(rig.link.carrier.back().what, "off");
    rig.Turns(3);
    EXPECT_FALSE(rig.link.rts) << "no cycle keys while the port cannot send";

    ++rig.link.openings;
    rig.transmitter->SetLineInService(true);
    rig.pane.Type("A");
    const int back = rig.link.now;
    rig.RunDry();
    EXPECT_TRUE(rig.link.rts) << "CONT with TX enabled keys again";
    ASSERT_EQ(rig.link.TimesOf("write A").size(), 1u);
    EXPECT_GE(rig.link.TimesOf("write A").front(), back + rig.settings.PTTOnDelay);
}

TEST(Exit, NothingKeysAfterTheExitsRelease)
{
    TransmitRig rig;
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->ReleaseForExit({});
    rig.link.keyingAsked.clear();
    // Handlers still on the stack below the signal's (a keying wait it interrupted).
    rig.transmitter->ApplyTXEnabled(true);
    rig.transmitter->BringOutputInStep();
    rig.pane.Type("A");
    rig.Turns(20);
    EXPECT_EQ(std::count(rig.link.keyingAsked.begin(), rig.link.keyingAsked.end(), true), 0);
    EXPECT_FALSE(rig.link.rts);
    EXPECT_EQ(rig.link.wire, "");
}

} // namespace
} // namespace zorvek
