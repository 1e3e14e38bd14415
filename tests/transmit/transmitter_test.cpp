/*
 * Checks when a Transmitter keys and releases its output, and how that falls in order with the
 * keying waits, the writes and the pump's cycles. A test sets up a TransmitRig, calls the
 * Transmitter or lets cycles run with Turn, Turns or RunDry, and then compares what the rig and
 * its fake link recorded. Time is the link's own Now, which the keying waits move forward, so
 * exact moments can be compared. A request that must arrive inside a wait is planted with At
 * before the call that waits, because that call returns after its wait is over. Settings go in
 * through the rig's constructor, while faults of the link are switched on afterwards.
 */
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

// Starts from the rig's usual settings, so a test names just what differs. The change is made on a
// copy before the rig exists, which lets the Transmitter see it from its first call.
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
    rig.Pane.Type("A");
    rig.Tx->ApplyTXEnabled(true);
    // The first event is at time 0, so RTS went up before the wait: a wait made first would have
    // moved the clock to 200.
    EXPECT_EQ(rig.Link.Events.front(), (FakeLink::Event{0, "RTS on"}));
    EXPECT_EQ(rig.Delays, std::vector<int>{200});
    EXPECT_TRUE(rig.State.PTTApplied);
    EXPECT_TRUE(rig.DeadManTimerOn);
    EXPECT_EQ(rig.ShownEnabled, std::vector<bool>{true});
    EXPECT_TRUE(rig.Settings.TXEnabled);

    rig.RunDry();
    EXPECT_GE(rig.Link.TimesOf("write A").front(), 200);

    // Everything typed has been sent by now, so no writer wait is added and the drop comes exactly
    // one PTTOffDelay after this moment.
    const int disabledAt = rig.Link.Now;
    rig.Tx->ToggleTXEnabled();
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_EQ(rig.Link.TimesOf("RTS off").front(), disabledAt + 200) << "RTS drops after PTTOffDelay";
    EXPECT_FALSE(rig.DeadManTimerOn);
    EXPECT_FALSE(rig.Settings.TXEnabled);
}

TEST(Keying, APttOnDelayOfFiveInTheIniFileWaitsSixtyMilliseconds)
{
    testkit::TempDir dir;
    const std::string ini = dir.File("zorvek.ini");
    testkit::WriteBytes(ini, "[TX Control]\r\nPTTOnDelay=5\r\nPTTOffDelay=7\r\n");
    // Loading fills in an existing object, so the defaults must be there first for whatever the
    // file leaves out.
    TerminalSettings loaded = SettingsBeforeLoading();
    LoadSettingsFile(ini, loaded);
    // CONT is needed because enabling in ASR does not key, and no wait would then be recorded.
    loaded.TXMode = "CONT";
    TransmitRig rig(loaded);
    rig.Tx->ApplyTXEnabled(true);
    rig.Tx->ApplyTXEnabled(false);
    // The file's 5 and 7 both come out as 60, the first for the keying wait and the second for the
    // release wait.
    EXPECT_EQ(rig.Delays, (std::vector<int>{60, 60}));
}

TEST(Keying, AsrEnableDoesNotKeyAndTheContPictureFollowsTheKeying)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    EXPECT_FALSE(rig.Link.Rts);
    // The line end matters: the ASR case of DeadMan types A without one and stays keyed after
    // sending it, so the second picture would not come.
    rig.Pane.Type("A\n");
    rig.RunDry(2000, 20);
    EXPECT_EQ(rig.Pictures, (std::vector<bool>{true, false})) << "keyed picture, then not keyed";
}

TEST(Keying, SwitchingToContWithTxEnabledKeysAndBackToAsrLeavesItToTheCycle)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    // TX is already enabled, so the switch to CONT has to key by itself; no cycle has run that
    // could have done it.
    rig.Tx->ToggleTXMode();
    EXPECT_EQ(rig.Settings.TXMode, "CONT");
    EXPECT_TRUE(rig.Link.Rts);
    rig.Tx->ToggleTXMode();
    EXPECT_EQ(rig.Settings.TXMode, "ASR");
    EXPECT_TRUE(rig.Link.Rts) << "the toggle itself does not release";
    EXPECT_EQ(rig.AppliedModes, (std::vector<std::string>{"CONT", "ASR"}));
    // One cycle with an empty pane is enough for the release.
    rig.Turn();
    EXPECT_FALSE(rig.Link.Rts) << "the cycle's ASR rules do, with nothing to send";
}

TEST(Keying, CtsModeTakesOnlyItsTwoWords)
{
    TransmitRig rig;
    EXPECT_TRUE(rig.Tx->ApplyCTSMode("ACTIVE"));
    EXPECT_TRUE(rig.Tx->ApplyCTSMode("active"));
    EXPECT_TRUE(rig.Tx->ApplyCTSMode("IGNORE"));
    EXPECT_EQ(rig.Settings.CTS, "IGNORE");
    // Three accepted calls leave two entries: the lower-case word returns true but shows nothing
    // new after ACTIVE.
    EXPECT_EQ(rig.CtsShown, (std::vector<std::string>{"ACTIVE", "IGNORE"}));
}

TEST(Keying, WithRtsPulledUpRtsNeverDrops)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.RTSPulledUp = true; }));
    // Raises RTS before any enabling, since a pulled-up line is up regardless of the keying.
    rig.Tx->BringOutputInStep();
    EXPECT_TRUE(rig.Link.Rts);
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A");
    rig.RunDry();
    rig.Tx->ApplyTXEnabled(false);
    rig.Tx->Escape();
    EXPECT_TRUE(rig.Link.Rts);
    // Disabling and Escape both ran above, so neither path may drop the line.
    EXPECT_EQ(rig.Link.TimesOf("RTS off").size(), 0u);
    EXPECT_TRUE(rig.Delays.empty()) << "no settle waits";
    EXPECT_EQ(rig.Link.Wire, "A");
}

// RTSPulledUp is a wiring of the port's RTS line. Where another output keys the radio (DTR,
// rigctld, a device of its own), that output follows the keying: held on, it would put a
// dead carrier on the air for the whole run.
TEST(Keying, WithRtsPulledUpAnotherKeyingOutputStillFollowsTheKeying)
{
    // Keeps each request in order, so a request too many shows up as well as a missing one.
    struct RecordingPtt final : PttOutput {
        std::vector<bool> Asked;
        void SetKeyed(bool keyed) override { Asked.push_back(keyed); }
    } radio;
    TransmitRig rig(With([](TerminalSettings& s) { s.RTSPulledUp = true; }));
    // A second Transmitter shares the rig's settings, state and link but keys through radio. The
    // calls below must go to it, as rig.Tx would drive the fake link instead.
    Transmitter transmitter(rig.Settings, rig.State, radio, rig.Link, rig.Delay(), {});
    transmitter.BringOutputInStep();
    EXPECT_TRUE(radio.Asked.empty()) << "nothing keyed at start-up";
    transmitter.ApplyTXEnabled(true);
    transmitter.ApplyTXEnabled(false);
    EXPECT_EQ(radio.Asked, (std::vector<bool>{true, false}));
}

// ---- the dead-man timer --------------------------------------------------------------------

struct DeadManCase {
    // CONT keys on enabling; ASR waits until a cycle has something to send.
    const char* TxMode;
    bool RtsPulledUp;
    bool TypeFirst;          // ASR: something was sent, and the pane keeps it, so the cycle keeps it keyed
    // Whether the second silent interval shows the message; the first must stay quiet in each
    // case.
    bool MessageShown;
    bool TxEnabledAfter;
    // Expected RTS level, and PTTApplied too unless RtsPulledUp is set.
    bool KeyedAfter;
};

class DeadMan : public ::testing::TestWithParam<DeadManCase> {};

TEST_P(DeadMan, ReleasesAfterTwoSilentIntervalsWhereTheModeSaysSo)
{
    const DeadManCase& c = GetParam();
    TransmitRig rig(With([&](TerminalSettings& s) {
        s.TXMode = c.TxMode;
        s.RTSPulledUp = c.RtsPulledUp;
    }));
    rig.Tx->ApplyTXEnabled(true);
    // In ASR the enabling above leaves the line unkeyed, so a character has to go out before the
    // timer has anything to release.
    if (c.TypeFirst) {
        rig.Pane.Type("A");
        rig.RunDry();
    }
    ASSERT_TRUE(rig.DeadManTimerOn);
    // The character sent before this call does not postpone the release: a write clears what an
    // earlier call armed, and none has been made yet.
    rig.Tx->DeadManTimerTimer();  // 150 s: arms
    EXPECT_TRUE(rig.Messages.empty());
    rig.Tx->DeadManTimerTimer();  // 300 s: nothing written meanwhile
    EXPECT_EQ(!rig.Messages.empty(), c.MessageShown);
    if (c.MessageShown) {
        EXPECT_EQ(rig.Messages, std::vector<std::string>{
                                    "PTT was enabled for 5 minutes without transmission... \r\n\r\n PTT is now disabled."});
    }
    EXPECT_EQ(rig.Settings.TXEnabled, c.TxEnabledAfter);
    EXPECT_EQ(rig.Link.Rts, c.KeyedAfter);
    // A pulled-up line is up whatever the keying is, so its level cannot be compared with
    // PTTApplied.
    if (!c.RtsPulledUp) {
        EXPECT_EQ(rig.State.PTTApplied, c.KeyedAfter);
    }
}

// The first and last rows differ in what a release leaves behind. CONT loses TXEnabled along with
// the keying, since a cycle would key an enabled CONT transmitter again; ASR keeps it, because its
// cycle keys just for text.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeadMan,
    ::testing::Values(DeadManCase{"CONT", false, false, true, false, false},
                      DeadManCase{"CONT", true, false, false, true, true},   // RTSPulledUp: never fires
                      DeadManCase{"ASR", false, false, false, true, false},  // not keyed: no message, ever
                      DeadManCase{"ASR", false, true, true, true, false}));  // keyed: released, TX stays enabled

// Traced through the calls: the first arms, the written A disarms, the second therefore only arms
// again, and the third fires. Without the write the message would come at the second call.
TEST(DeadManTimer, AnyWrittenCharacterDisarmsIt)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Tx->DeadManTimerTimer();
    rig.Pane.Type("A");
    rig.RunDry();
    rig.Tx->DeadManTimerTimer();
    EXPECT_TRUE(rig.Messages.empty());
    EXPECT_TRUE(rig.Link.Rts);
    rig.Tx->DeadManTimerTimer();
    EXPECT_EQ(rig.Messages.size(), 1u);
}

TEST(DeadManTimer, IdleBytesCountAsWritten)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.SYNC = "ON"; }));
    rig.Tx->ApplyTXEnabled(true);
    // Nothing is typed, so the idle bytes of the five cycles are the sole writes between timer
    // calls. Were they not counted, the second round would already show the message.
    for (int round = 0; round < 4; ++round) {
        rig.Tx->DeadManTimerTimer();
        rig.Turns(5);
    }
    EXPECT_TRUE(rig.Messages.empty());
}

// ---- the transmitter is always released when asked (CTS gate, ASR) ---------------------------

class AsrHeldByCts : public ::testing::Test {
protected:
    // Order matters: ASR keys from the cycle, so the first turns run with CTS on to get the line
    // keyed. CTS goes off afterwards, leaving a keyed transmitter whose text cannot leave, the
    // state from which each test must get it released.
    AsrHeldByCts()
        : rig_(With([](TerminalSettings& s) {
              s.TXMode = "ASR";
              s.CTS = "ACTIVE";
          }))
    {
        rig_.Tx->ApplyTXEnabled(true);
        rig_.Pane.Type("AB");
        rig_.Turns(3);
        rig_.Link.Cts = false;  // the modem holds off while the transmitter is keyed
        rig_.Turns(3);
    }
    // The line and both flags are checked together, so a release that reaches one and forgets
    // another fails.
    void ExpectReleased()
    {
        EXPECT_FALSE(rig_.Link.Rts);
        EXPECT_FALSE(rig_.State.PTTKeyed);
        EXPECT_FALSE(rig_.State.PTTApplied);
    }
    TransmitRig rig_;
};

// The release must not wait for CTS, which stays off to the end of the test.
TEST_F(AsrHeldByCts, TxDisableReleases)
{
    ASSERT_TRUE(rig_.Link.Rts);
    rig_.Tx->ToggleTXEnabled();
    ExpectReleased();
}

TEST_F(AsrHeldByCts, EscapeReleases)
{
    ASSERT_TRUE(rig_.Link.Rts);
    rig_.Tx->Escape();
    ExpectReleased();
    EXPECT_FALSE(rig_.Settings.TXEnabled);
}

// Text is waiting all the time, but waiting text does not disarm the timer; a written character
// does, and CTS holds those back.
TEST_F(AsrHeldByCts, TheDeadManReleases)
{
    rig_.Tx->DeadManTimerTimer();
    rig_.Tx->DeadManTimerTimer();
    ExpectReleased();
    EXPECT_EQ(rig_.Messages.size(), 1u);
}

TEST_F(AsrHeldByCts, ClearingThePaneReleases)
{
    // Characters already taken from the pane wait in the send buffer, so both have to be emptied
    // before the cycle finds nothing left to send.
    rig_.State.ClearSendBuffer();
    rig_.Pane.Text.clear();
    rig_.Turn();
    ExpectReleased();
}

// The counterpart of the tests above: CTS being off is no reason to release while there is still
// text to send.
TEST_F(AsrHeldByCts, TextStillWaitingKeepsItKeyed)
{
    rig_.Turns(5);
    EXPECT_TRUE(rig_.Link.Rts);
}

// ---- requests served during the keying waits ---------------------------------------------------

TEST(KeyingWaits, TxEnabledDuringTheReleaseWaitLeavesTheLineKeyed)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    // 50 ms falls inside the 200 ms release wait, so this enabling runs nested in the disabling
    // call below. When the outer call resumes it must go by the newest request and not drop RTS.
    rig.At(rig.Link.Now + 50, [&] { rig.Tx->ApplyTXEnabled(true); });
    rig.Tx->ApplyTXEnabled(false);  // TX EN is handled inside its PTTOffDelay
    EXPECT_TRUE(rig.State.PTTApplied);
    EXPECT_TRUE(rig.Link.Rts) << "the line ends in the state last asked for";
    rig.Pane.Type("A");
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "A");
    EXPECT_TRUE(rig.Link.Rts);
}

TEST(KeyingWaits, TxDisabledDuringTheKeyingWaitNeitherKeysNorSends)
{
    TransmitRig rig;
    rig.Pane.Type("A");
    // The clock starts at 0 and the keying wait lasts 200 ms, so 50 lies inside it. The outer
    // enabling must not carry on as if it were still wanted.
    rig.At(50, [&] { rig.Tx->ApplyTXEnabled(false); });
    rig.Tx->ApplyTXEnabled(true);  // TX DIS is handled inside its PTTOnDelay
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_FALSE(rig.State.PTTApplied);
    // Enough cycles to send the waiting A if anything had been left keyed or enabled.
    rig.Turns(20);
    EXPECT_EQ(rig.Link.Wire, "");
}

TEST(KeyingWaits, EscapeDuringTheCyclesKeyingWaitKeepsTheCharacterBack)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A");
    rig.Turn();  // takes A
    // Planted between the two turns: the first just takes the character, and the keying wait
    // belongs to the second, so 20 ms from here is inside it.
    rig.At(rig.Link.Now + 20, [&] { rig.Tx->Escape(); });
    rig.Turn();  // keys for A; Escape arrives during PTTOnDelay
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_EQ(rig.Link.Wire, "");
    EXPECT_EQ(rig.Link.Queue, "");
    EXPECT_EQ(rig.State.SendBuffer, "A") << "nothing is sent unkeyed; it waits for the next enable";
}

// ---- release waits for the last character -------------------------------------------------------

TEST(Release, WaitsForTheWriterToFinishTheLastCharacter)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    // A character now takes measurable time to leave, so a release that ignored the writer would
    // show as 40 ms too early.
    rig.Link.CharMs = 40;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("AB\n");
    rig.RunDry(2000, 20);
    EXPECT_EQ(rig.Link.Wire, "AB\r\n") << "the last character is not purged";
    EXPECT_EQ(rig.Link.TimesOf("purge").size(), 0u);
    const int lastWrite = rig.Link.TimesOf("write \n").front();
    // With the last write at 1000, for instance, the character is out at 1040 and RTS drops at
    // 1240. The settle wait starts when the writer is done, not at the write.
    EXPECT_EQ(rig.Link.TimesOf("RTS off").front(), lastWrite + 40 + 200);
}

TEST(Release, AStuckWriterDelaysTheReleaseOnlyAFewCharacterTimes)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A");
    rig.RunDry();
    // Stuck only after A has gone, so the transmitter is keyed and B alone remains in the queue.
    rig.Link.WriterStuck = true;
    rig.Pane.Type("B");
    rig.Turns(2);
    ASSERT_EQ(rig.Link.Queue, "B");
    const int before = rig.Link.Now;
    rig.Tx->ApplyTXEnabled(false);
    EXPECT_FALSE(rig.Link.Rts);
    // The wait for the writer is bounded by kWriterWaitCharacters character times; the ordinary
    // 200 ms release wait follows it. An unbounded wait would leave the radio keyed for as long as
    // the writer hangs.
    EXPECT_EQ(rig.Link.Now - before, Transmitter::kWriterWaitCharacters * rig.Link.CharMs + 200);
    EXPECT_EQ(rig.Link.TimesOf("purge").size(), 1u) << "what cannot leave is discarded, never sent unkeyed";
}

TEST(Release, ACtsWaitOnAStuckWriterEnds)
{
    TransmitRig rig(With([](TerminalSettings& s) {
        s.CTS = "ACTIVE";
        s.CTSDelay = 5;
    }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Link.WriterStuck = true;
    rig.Pane.Type("AB");
    rig.Turns(3);
    // Without something in the queue the cycle below would have no writer to wait for, and the
    // test would prove nothing.
    ASSERT_FALSE(rig.Link.Queue.empty());
    const int before = rig.Link.Now;
    EXPECT_TRUE(rig.Cycle->IoCycle());
    // The added 5 is the CTSDelay set above.
    EXPECT_LE(rig.Link.Now - before, Transmitter::kWriterWaitCharacters * rig.Link.CharMs + 5);
}

// ---- start-up, exit, failing lines --------------------------------------------------------------

TEST(StartUp, TheOutputIsRaisedAgainWhenTheLoadedSettingsKeyedIt)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);  // LoadSettings in CONT with TX enabled
    // Goes straight to the link, so PTTApplied stays true while RTS is down. BringOutputInStep
    // therefore cannot take that flag as proof that the line is up.
    rig.Link.SetKeyed(false);               // the start-up resets RTS behind SetPTT's back
    // Forgets the wait of the first keying, so the one recorded below belongs to
    // BringOutputInStep.
    rig.Delays.clear();
    rig.Tx->BringOutputInStep();
    EXPECT_TRUE(rig.Link.Rts);
    EXPECT_TRUE(rig.State.PTTApplied);
    EXPECT_EQ(rig.Delays, std::vector<int>{200}) << "with the keying wait, before anything is sent";
}

// The pump's cycles are served inside SetPTT's waits. In CONT the keying comes from TX EN,
// outside any cycle: a cycle inside PTTOnDelay must not put a character (or an idle byte)
// on the line before the transmitter has come up.
TEST(Keying, NothingGoesOutDuringThePttOnDelay)
{
    for (const char* sync : {"OFF", "ON"}) {
        TransmitRig rig(With([&](TerminalSettings& s) { s.SYNC = sync; }));
        rig.Pane.Type("A");
        std::string wireDuringDelay = "unset";
        bool restedDuringDelay = false;
        // Runs halfway through the 200 ms wait. The loop ends early once the pump is at rest, and
        // six cycles are the limit should it never get there.
        rig.At(100, [&] {
            for (int i = 0; i < 6 && !rig.Cycle->AtRest(); ++i) rig.Cycle->IoCycle();
            // The queue is included because a character handed to the writer would go out even if
            // it has not reached the wire yet.
            wireDuringDelay = rig.Link.Wire + rig.Link.Queue;
            restedDuringDelay = rig.Cycle->AtRest();
        });
        rig.Tx->ApplyTXEnabled(true);
        EXPECT_EQ(wireDuringDelay, "") << "SYNC " << sync;
        // A pump that came to rest inside the wait must be woken when the wait ends.
        EXPECT_TRUE(restedDuringDelay) << "SYNC " << sync << ": nothing to do until the wait ends";
        EXPECT_TRUE(rig.Cycle->RestDisturbed()) << "SYNC " << sync;
        rig.RunDry();
        // Looks for the character instead of comparing the whole wire, which also carries idle
        // bytes when SYNC is ON.
        EXPECT_NE(rig.Link.Wire.find('A'), std::string::npos) << "SYNC " << sync << ": sent once keyed";
        const auto keyed = rig.Link.TimesOf("RTS on");
        // A single keying makes its time the start of the one wait that each write is measured
        // against.
        ASSERT_EQ(keyed.size(), 1u);
        for (const auto& e : rig.Link.Events) {
            if (e.What.rfind("write", 0) == 0) {
                EXPECT_GE(e.At, keyed[0] + 200) << "SYNC " << sync;
            }
        }
    }
}

TEST(StartUp, NothingIsRaisedWhenNothingWasKeyed)
{
    // TX is enabled, but in ASR with no text no cycle has keyed, so there is nothing to bring
    // back.
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Tx->BringOutputInStep();
    EXPECT_FALSE(rig.Link.Rts);
}

TEST(Exit, ThePumpStopsBeforeTheOutputIsReleased)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    std::vector<std::string> order;
    // The callback notes the line's level at the moment the pump is stopped, which proves the
    // order: a release made first would record the plain word.
    rig.Tx->ReleaseForExit([&] { order.push_back(rig.Link.Rts ? "stop while keyed" : "stop"); });
    ASSERT_EQ(order, std::vector<std::string>{"stop while keyed"});
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_FALSE(rig.State.PTTApplied);
    EXPECT_FALSE(rig.State.PTTKeyed);
}

TEST(FailingLine, AVanishedLineLeavesNothingKeyedAndIsReportedOnce)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A");
    rig.RunDry();
    rig.Link.HasFailed = true;
    rig.Pane.Type("B");
    // Many cycles meet the failed line with B still waiting, so an error shown per cycle would
    // appear again and again in Errors.
    rig.Turns(30);
    EXPECT_FALSE(rig.State.PTTKeyed);
    EXPECT_FALSE(rig.State.PTTApplied);
    EXPECT_FALSE(rig.Link.Rts);
    // Must stop the test here, as back() on an empty list is undefined.
    ASSERT_FALSE(rig.Link.Carrier.empty());
    EXPECT_EQ(rig.Link.Carrier.back().What, "off") << "a sound card's carrier goes with the keying";
    EXPECT_EQ(rig.Link.Wire, "A");
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"Serial Port Device Error."});
    EXPECT_EQ(rig.Pictures.back(), false);
}

TEST(FailingLine, AKeyingOutputThatFailsLeavesNothingKeyedAndIsReportedOnce)
{
    TransmitRig rig;
    rig.Link.RefuseKeying = true;
    // Waiting text makes the later cycles want the transmitter too, so the single report is tested
    // against repeated tries.
    rig.Pane.Type("A");
    rig.Tx->ApplyTXEnabled(true);
    rig.Turns(30);
    EXPECT_FALSE(rig.State.PTTApplied);
    EXPECT_FALSE(rig.State.PTTKeyed);
    EXPECT_EQ(rig.Link.Wire, "") << "nothing goes out unkeyed";
    EXPECT_EQ(rig.Errors, std::vector<std::string>{"Error setting Serial Port Device RTS Control."});
}

// A keying path whose loss was told already (rigctld gone) fails at every cycle that wants
// the transmitter: that is no news, and nothing more is shown.
TEST(FailingLine, AKeyingOutputWhoseLossWasToldIsNotReportedAgain)
{
    TransmitRig rig;
    rig.Link.RefuseKeying = true;
    rig.Link.KeyingLossTold = true;
    rig.Pane.Type("A");
    rig.Tx->ApplyTXEnabled(true);
    rig.Turns(30);
    EXPECT_FALSE(rig.State.PTTApplied);
    EXPECT_EQ(rig.Link.Wire, "");
    EXPECT_TRUE(rig.Errors.empty());
    // Staying silent must not use up the one report that a failure of the line is entitled to.
    EXPECT_EQ(rig.Link.FailureReportsClaimed, 0) << "a later failure of the line itself is still told";
}

TEST(FailingLine, AClosedPortIsNeverDriven)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    // Typed before the port closes, so the cycles have a reason to touch it.
    rig.Pane.Type("A");
    rig.Link.Open = false;  // the fake throws error 7 on any use
    EXPECT_NO_THROW(rig.Turns(5));
    EXPECT_EQ(rig.Link.Wire, "");
}

// ---- a transmitter is never left keyed ----------------------------------------------------

// A key whose answer was lost (rigctld slow or lying) may have keyed the radio: it is
// released at once, and each later release goes out again while the keying is unknown,
// whatever the operator releases with.
struct ReleaseAfterFailedKey {
    // Becomes part of the test's name, where GoogleTest takes letters and digits but no spaces;
    // How carries the readable wording.
    const char* Name;
    const char* How;
    // Gets the Transmitter alone, so a way of releasing cannot lean on the rig's cycles.
    std::function<void(Transmitter&)> Release;
};

class FailedKey : public ::testing::TestWithParam<ReleaseAfterFailedKey> {};

TEST_P(FailedKey, IsReleasedAtOnceAndAgainByEveryRelease)
{
    TransmitRig rig;
    rig.Link.RefuseKeying = true;
    // With the release refused as well, the output's real state stays open, which is what
    // KeyingUnknown reports.
    rig.Link.RefuseRelease = true;  // the release's answer is lost too
    rig.Link.FailureMessage = "rigctld at 127.0.0.1:4532 did not answer the keying (T 1) in time";
    rig.Tx->ApplyTXEnabled(true);
    EXPECT_EQ(rig.Link.KeyingAsked, (std::vector<bool>{true, false})) << "a failed key is followed by a release";
    EXPECT_TRUE(rig.Tx->KeyingUnknown());
    EXPECT_EQ(rig.Errors, std::vector<std::string>{rig.Link.FailureMessage}) << "the output's own words are shown";
    EXPECT_FALSE(rig.State.PTTApplied);

    rig.Link.RefuseRelease = false;
    // Drops the requests of the failed keying, so the list below shows what the tested release
    // sends.
    rig.Link.KeyingAsked.clear();
    GetParam().Release(*rig.Tx);
    EXPECT_EQ(rig.Link.KeyingAsked, std::vector<bool>{false}) << GetParam().How;
    // One answered release settles the state, so later ones need not be sent again.
    EXPECT_FALSE(rig.Tx->KeyingUnknown());
}

INSTANTIATE_TEST_SUITE_P(
    Keying, FailedKey,
    ::testing::Values(ReleaseAfterFailedKey{"TxDis", "TX DIS", [](Transmitter& tx) { tx.ApplyTXEnabled(false); }},
                      ReleaseAfterFailedKey{"Escape", "Escape", [](Transmitter& tx) { tx.Escape(); }},
                      // The cycle's ASR rules release what nobody wants any more.
                      ReleaseAfterFailedKey{"ContToAsr", "CONT to ASR", [](Transmitter& tx) {
                                                // The toggle does not release by itself, so
                                                // SetPTT(false) stands in for the cycle's rule. Both
                                                // calls together must send exactly one release.
                                                tx.ToggleTXMode();
                                                tx.SetPTT(false);
                                            }}),
    [](const auto& param) { return std::string(param.param.Name); });

// The limit to the rule above: a release is repeated while the keying is unknown, but an output
// that was never keyed gets no request.
TEST(Keying, ANormalReleaseOfAnUnkeyedOutputSendsNothing)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(false);
    rig.Tx->Escape();
    EXPECT_TRUE(rig.Link.KeyingAsked.empty());
}

// Keyed only while a port that can send is open and a pump runs on it: no dead carrier.
TEST(Keying, NothingKeysWhileNoPortCanSend)
{
    struct Case {
        const char* Why;
        // Applied before TX is enabled, so the very first keying already meets the fault.
        std::function<void(TransmitRig&)> Make;
    };
    const std::vector<Case> cases = {
        {"the port is closed (it failed to open)", [](TransmitRig& r) { r.Link.Open = false; }},
        {"the port has failed", [](TransmitRig& r) { r.Link.HasFailed = true; }},
        {"no pump runs (port none, Baudot refused)", [](TransmitRig& r) { r.Tx->SetLineInService(false); }},
    };
    for (const Case& c : cases) {
        TransmitRig rig;
        c.Make(rig);
        rig.Tx->ApplyTXEnabled(true);
        // From CONT to ASR and back, since entering CONT with TX enabled is a second way to key.
        rig.Tx->ToggleTXMode();
        rig.Tx->ToggleTXMode();
        EXPECT_FALSE(rig.Link.Rts) << c.Why;
        EXPECT_FALSE(rig.State.PTTApplied) << c.Why;
        // Counts the keying requests alone; a release sent to be sure would be no error here.
        EXPECT_EQ(std::count(rig.Link.KeyingAsked.begin(), rig.Link.KeyingAsked.end(), true), 0) << c.Why;
    }
}

TEST(Keying, APortThatStopsSendingReleasesAndTheCycleKeysAgainOnceItSends)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    ASSERT_TRUE(rig.Link.Rts);
    // TXEnabled is left alone, which is why CONT can key again below without a new enabling.
    rig.Tx->SetLineInService(false);  // the port is chosen again: the pump stops
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_FALSE(rig.State.PTTApplied);
    EXPECT_EQ(rig.Link.Carrier.back().What, "off");
    rig.Turns(3);
    EXPECT_FALSE(rig.Link.Rts) << "no cycle keys while the port cannot send";

    ++rig.Link.OpeningCount;
    rig.Tx->SetLineInService(true);
    rig.Pane.Type("A");
    const int back = rig.Link.Now;
    rig.RunDry();
    EXPECT_TRUE(rig.Link.Rts) << "CONT with TX enabled keys again";
    ASSERT_EQ(rig.Link.TimesOf("write A").size(), 1u);
    // The keying done by the cycle has to observe the full keying wait as well, counted from when
    // the line came back.
    EXPECT_GE(rig.Link.TimesOf("write A").front(), back + rig.Settings.PTTOnDelay);
}

TEST(Exit, NothingKeysAfterTheExitsRelease)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    // An empty callback is allowed: there is no pump to stop and the release still takes place.
    rig.Tx->ReleaseForExit({});
    rig.Link.KeyingAsked.clear();
    // Handlers still on the stack below the signal's (a keying wait it interrupted).
    rig.Tx->ApplyTXEnabled(true);
    // Even the call that raises a lost output at start-up must respect the exit.
    rig.Tx->BringOutputInStep();
    rig.Pane.Type("A");
    // The cycles get text and many turns, so a cycle that still keyed for it would be caught.
    rig.Turns(20);
    EXPECT_EQ(std::count(rig.Link.KeyingAsked.begin(), rig.Link.KeyingAsked.end(), true), 0);
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_EQ(rig.Link.Wire, "");
}

} // namespace
} // namespace zorvek
