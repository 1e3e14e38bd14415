/*
 * Drives the transmit cycle against a simulated line, pane and clock, and checks which bytes go
 * out, when the radio is keyed and what the operator sees. A test changes a few settings, enables
 * TX, types text or supplies file lines, and then runs cycles one by one or until nothing is left.
 * Text moves from the pane or the file into State.SendBuffer, a later cycle writes it to
 * Link.Queue, and the passing of simulated time carries it to Link.Wire. Link.Events keeps writes
 * and keying changes with their times, which is how order and delays are checked. The last part
 * checks when the pump may stop calling the cycle.
 */
#include "transmit/iocycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "codes/baudotencoder.h"
#include "link/serialdriver.h"
#include "transmit/endofline.h"
#include "support/transmitrig.h"

namespace zorvek {
namespace {

using testkit::RigSettings;
using testkit::TransmitRig;

// Each call starts with a new encoder and therefore with the initial shift. Expected text has to
// be encoded in one call, because encoding it in pieces would lose the shift carried from one
// piece to the next.
std::string Baudot(const std::string& text)
{
    BaudotEncoder fresh;
    return fresh.EncodeTransmitText(text);
}

// Starts from the rig's usual settings and changes only what a test is about, on a copy of its
// own.
TerminalSettings With(std::function<void(TerminalSettings&)> change)
{
    TerminalSettings s = RigSettings();
    change(s);
    return s;
}

// ---- when each transmit mode lets typed text go ----------------------------------------

struct ReleaseCase {
    const char* Mode;
    const char* Typed;  // "\n" is Enter
    const char* Sent;
    const char* PaneAfter;
};

class ReleaseRules : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseRules, TypedTextLeavesAsTheModeAllows)
{
    const ReleaseCase& c = GetParam();
    TransmitRig rig(With([&](TerminalSettings& s) { s.Mode = c.Mode; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type(c.Typed);
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, c.Sent);
    EXPECT_EQ(rig.Pane.Text, c.PaneAfter);
}

// WORD lets a word go only when something follows its space: "HELLO " sends nothing, while "HELLO
// W" sends "HELLO ". Enter releases the rest. The pane keeps an unfinished line even where its
// characters were sent, and drops a line once its Enter has gone, so "A B", an empty line and "C
// D" leave "C D".
const auto kReleaseCases = ::testing::Values(
    ReleaseCase{"CHAR", "AB", "AB", "AB"},  // a line without Enter stays, all taken
    ReleaseCase{"CHAR", "AB\n", "AB\r\n", ""}, ReleaseCase{"LINE", "TEST", "", "TEST"},
    ReleaseCase{"LINE", "TEST\n", "TEST\r\n", ""}, ReleaseCase{"WORD", "HELLO", "", "HELLO"},
    ReleaseCase{"WORD", "HELLO ", "", "HELLO "}, ReleaseCase{"WORD", "HELLO W", "HELLO ", "HELLO W"},
    ReleaseCase{"WORD", "HELLO W\n", "HELLO W\r\n", ""},
    ReleaseCase{"WORD", "ONE TWO THREE", "ONE TWO ", "ONE TWO THREE"},
    ReleaseCase{"WORD", "A B\n\nC D", "A B\r\n\r\nC ", "C D"},
    ReleaseCase{"CHAR", "AB\n\n\nC", "AB\r\n\r\n\r\nC", "C"}, ReleaseCase{"NONE", "AB\n", "", "AB\n"});

INSTANTIATE_TEST_SUITE_P(Modes, ReleaseRules, kReleaseCases);

// A 57600 bit/s line (8N1): the cycle takes and writes many characters at once, and each
// mode still lets go exactly what it let go one character at a time.
class FastReleaseRules : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(FastReleaseRules, TypedTextLeavesAsTheModeAllows)
{
    const ReleaseCase& c = GetParam();
    TransmitRig rig(With([&](TerminalSettings& s) { s.Mode = c.Mode; }));
    // One start bit, eight data bits and one stop bit make ten bits; 10 / 57600 s is 173,611 ns.
    rig.Link.CharNs = 173'611;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type(c.Typed);
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, c.Sent);
    EXPECT_EQ(rig.Pane.Text, c.PaneAfter);
}

INSTANTIATE_TEST_SUITE_P(Modes, FastReleaseRules, kReleaseCases);

TEST(IoCycle, EachCharacterIsMarkedWhenTakenAndWrittenOneCycleLater)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("AB");
    // True means that the cycle wrote nothing and the pump may pause, false that it did write.
    // Taking a character therefore counts as idle, and the character waits in SendBuffer until the
    // next call.
    EXPECT_TRUE(rig.Cycle->IoCycle()) << "the taking cycle writes nothing";
    EXPECT_EQ(rig.Pane.Marked, std::vector<int>{0});
    EXPECT_EQ(rig.State.SendBuffer, "A");
    EXPECT_TRUE(rig.Link.Queue.empty());
    EXPECT_FALSE(rig.Cycle->IoCycle()) << "the next one writes";
    EXPECT_EQ(rig.Link.Queue, "A");
    rig.RunDry();
    EXPECT_EQ(rig.Pane.Marked, (std::vector<int>{0, 1}));
    EXPECT_EQ(rig.Link.MaxQueued(), 1) << "one character at a time";
}

// ---- batches on a fast line ------------------------------------------------------------------

LineSettings Line(std::uint32_t rate, std::uint8_t bits, LineStopBits stop)
{
    // Fields that are not set here, such as the parity, keep their defaults and enter the
    // character time with them.
    LineSettings l;
    l.BaudRate = rate;
    l.ByteSize = bits;
    l.StopBits = stop;
    return l;
}

TEST(Batch, ACycleTakesWhatTheLineCarriesInTwoPumpPauses)
{
    // The limit is 20 ms divided by the character time, rounded down: at 57600 a character takes
    // 0.1736 ms, which gives 115.2 and so 115; at 9600 it is 19.2 and so 19; at 1200 it is 2.4 and
    // so 2.
    EXPECT_EQ(TransmitCycle::BatchLimit(CharacterTime(Line(57600, 8, LineStopBits::One))), 115u);
    EXPECT_EQ(TransmitCycle::BatchLimit(CharacterTime(Line(9600, 8, LineStopBits::One))), 19u);
    EXPECT_EQ(TransmitCycle::BatchLimit(CharacterTime(Line(1200, 8, LineStopBits::One))), 2u);
    EXPECT_EQ(TransmitCycle::BatchLimit(CharacterTime(Line(300, 8, LineStopBits::One))), 1u);
    EXPECT_EQ(TransmitCycle::BatchLimit(CharacterTime(Line(45, 5, LineStopBits::OneAndHalf))), 1u);
    // Two characters of 10 ms would fit into 20 ms, yet the limit is 1: a character that lasts as
    // long as the pump's pause already goes alone. Slower lines and a zero character time get 1 as
    // well, never 0, which would stop the sending.
    EXPECT_EQ(TransmitCycle::BatchLimit(std::chrono::milliseconds(10)), 1u) << "the rig's usual line";
    EXPECT_EQ(TransmitCycle::BatchLimit({}), 1u) << "a line without a rate";
}

// Gives the same text for the same length, so a test can call it again for the expected result.
// Every seventh character is a space: Paste(10) is "ABCDEF HIJ".
std::string Paste(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i) text += (i % 7 == 6) ? ' ' : static_cast<char>('A' + i % 26);
    return text;
}

// A paste on a fast line under each keying and pane rule: everything goes, in order and
// whole, in batches no bigger than one pause's worth, each character shown as sent when
// taken, echoed as written, never before the keying and its PTTOnDelay, never purged.
struct FastCase {
    // Becomes part of the test's name, so it has to be unique in the list and free of spaces and
    // punctuation.
    const char* Name;
    const char* TxMode;
    const char* Mode;
    const char* Cts;
    const char* Echo;
};

// GoogleTest finds this overload through the argument's type and prints the name in its messages;
// otherwise it would show the bytes of the struct.
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.Name; }

class FastPaste : public ::testing::TestWithParam<FastCase> {};

TEST_P(FastPaste, KeepsEveryRuleOfTheCycle)
{
    const FastCase& c = GetParam();
    TransmitRig rig(With([&](TerminalSettings& s) {
        s.TXMode = c.TxMode;
        s.Mode = c.Mode;
        s.CTS = c.Cts;
        s.ECHO = c.Echo;
    }));
    rig.Link.CharNs = 173'611;
    const std::size_t batch = TransmitCycle::BatchLimit(rig.Link.CharacterTime());
    const std::string line = Paste(1200);
    rig.Tx->ApplyTXEnabled(true);
    // CTS is dropped only after TX is enabled, so the keying itself is not held up and just the
    // writing has to wait.
    if (std::string(c.Cts) == "ACTIVE") rig.Link.Cts = false;
    rig.Pane.Type(line + "\n" + line);
    rig.Turns(20);
    if (std::string(c.Cts) == "ACTIVE") {
        EXPECT_TRUE(rig.Link.Wire.empty() && rig.Link.Queue.empty()) << "nothing while the modem holds CTS off";
        rig.Link.Cts = true;
    }
    // The dead-man timer's two ticks with batches written between them: nothing released.
    rig.Turns(2);
    // Two ticks with nothing written between them would release the keying, so the four turns
    // between these two have to count as activity.
    rig.Tx->DeadManTimerTimer();
    rig.Turns(4);
    rig.Tx->DeadManTimerTimer();
    EXPECT_TRUE(rig.State.PTTKeyed) << "batches count as sending for the dead-man timer";
    rig.RunDry();
    // WORD and LINE hold the unfinished last word or line back; CHAR sends all.
    std::string expected = line + "\r\n";
    if (std::string(c.Mode) == "CHAR") expected += line;
    // The cut comes after the last space. In 1200 characters that space is at index 1196, so WORD
    // sends 1197 characters of the second copy and holds back three. LINE sends none of it, as no
    // Enter follows.
    if (std::string(c.Mode) == "WORD") expected += line.substr(0, line.rfind(' ') + 1);
    EXPECT_EQ(rig.Link.Wire, expected);
    EXPECT_GT(rig.Link.MaxQueued(), 1) << "the fast line gets batches";
    // With a batch of 115 the bound is 232: the batch on the line, the one waiting behind it and
    // two characters to spare, since a typed Enter goes out as two.
    EXPECT_LE(static_cast<std::size_t>(rig.Link.MaxQueued()), 2 * batch + 2) << "one batch ahead at most";

    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) order.push_back(i);
    // The shorter of the two lengths is copied, so a run with too few marks fails in the
    // comparison instead of reading past the end.
    std::vector<int> marks(rig.Pane.Marked.begin(),
                           rig.Pane.Marked.begin() + static_cast<std::ptrdiff_t>(std::min(rig.Pane.Marked.size(), order.size())));
    EXPECT_EQ(marks, order) << "the first line shown sent character by character, in order";
    // The two characters taken off are the CR and LF of the one Enter, which is not marked in the
    // pane.
    EXPECT_EQ(rig.Pane.Marked.size(), expected.size() - 2) << "each character taken is shown as sent, once";
    // The echo shows the line end as a single line feed, so the expected text skips the CR and LF
    // on the wire and puts one in their place.
    EXPECT_EQ(rig.Echo, std::string(c.Echo) == "ON" ? line + "\n" + expected.substr(line.size() + 2) : "");

    const auto on = rig.Link.TimesOf("RTS on");
    ASSERT_EQ(on.size(), 1u);
    for (const auto& e : rig.Link.Events) {
        if (e.What.rfind("write", 0) == 0) {
            // The 200 is the rig's PTTOnDelay in milliseconds; on.front() is the only keying, as
            // asserted before the loop.
            EXPECT_GE(e.At, on.front() + 200) << "inside PTTOnDelay";
        }
    }
    EXPECT_TRUE(rig.Link.TimesOf("purge").empty()) << "a batch is never cut short";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FastPaste,
    ::testing::Values(FastCase{"contChar", "CONT", "CHAR", "IGNORE", "OFF"},
                      FastCase{"contWordEcho", "CONT", "WORD", "IGNORE", "ON"},
                      FastCase{"contLine", "CONT", "LINE", "IGNORE", "OFF"},
                      FastCase{"asrChar", "ASR", "CHAR", "IGNORE", "ON"},
                      FastCase{"asrLine", "ASR", "LINE", "IGNORE", "OFF"},
                      FastCase{"ctsChar", "CONT", "CHAR", "ACTIVE", "OFF"},
                      FastCase{"asrCtsWord", "ASR", "WORD", "ACTIVE", "ON"}),
    [](const ::testing::TestParamInfo<FastCase>& param) { return std::string(param.param.Name); });

TEST(Batch, AsrReleasesOnlyOnceTheLastBatchHasLeft)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Link.CharNs = 173'611;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type(Paste(500) + "\n");
    rig.RunDry(2000, 40);
    ASSERT_EQ(rig.Link.Wire, Paste(500) + "\r\n");
    ASSERT_EQ(rig.Link.TimesOf("RTS off").size(), 1u);
    int lastWrite = 0;
    std::size_t lastSize = 0;
    for (const auto& e : rig.Link.Events)
        if (e.What.rfind("write ", 0) == 0) {
            lastWrite = e.At;
            // The event text is "write " followed by the characters written, so its length less 6
            // is the size of the batch.
            lastSize = e.What.size() - 6;
        }
    EXPECT_GT(lastSize, 1u);
    // A batch is still on the line after its write event. The release has to come after the time
    // for all its characters plus the 200 ms of PTTOffDelay; counting from the write alone would
    // cut the batch off.
    EXPECT_GE(rig.Link.TimesOf("RTS off").front(), lastWrite + rig.Link.TimeOf(lastSize) + 200);
    EXPECT_TRUE(rig.Link.TimesOf("purge").empty());
}

// A sound card holds what it was written for its latency: the characters follow each other
// as soon as the writer is done (no gap of a latency between them), and the release waits
// until the last one has left the device, then PTTOffDelay. Its carrier comes up with the
// keying, PTTOnDelay before the first character, and ends with it.
TEST(DeviceLatency, CharactersFollowAtOnceAndTheReleaseWaitsForTheDevice)
{
    const struct {
        const char* Name;
        int LatencyMs;
        bool Stuck;  // the device never empties within the release's wait
    } cases[] = {
        {"a sound card's buffer", 85, false},
        {"a device that never empties", 60'000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
        rig.Link.CharMs = 165;
        rig.Link.OutputLatencyMs = c.LatencyMs;
        rig.Tx->ApplyTXEnabled(true);
        rig.Pane.Type("RYRY\n");
        rig.RunDry(200'000, 40);
        ASSERT_EQ(rig.Link.Wire, "RYRY\r\n");
        const std::vector<int> writes = [&] {
            std::vector<int> at;
            for (const auto& e : rig.Link.Events)
                if (e.What.rfind("write ", 0) == 0) at.push_back(e.At);
            return at;
        }();
        // Four letters, CR and LF, each in a write of its own, because a character of 165 ms is
        // far too long for batches.
        ASSERT_EQ(writes.size(), 6u);
        // For the sound card the bound is 165 + 42 = 207 ms. A writer that waited for the device
        // to empty would need 165 + 85 = 250 ms between characters and fail.
        for (std::size_t i = 1; i < writes.size(); ++i)
            EXPECT_LT(writes[i] - writes[i - 1], 165 + c.LatencyMs / 2) << "character " << i << " waited for the device";
        ASSERT_EQ(rig.Link.TimesOf("RTS off").size(), 1u);
        // The write event marks the start of the last character, which takes another 165 ms to
        // leave the writer.
        const int lastLeavesWriter = writes.back() + 165;
        const int off = rig.Link.TimesOf("RTS off").front();
        ASSERT_EQ(rig.Link.Carrier.size(), 2u);
        EXPECT_EQ(rig.Link.Carrier[0].What, "on");
        EXPECT_EQ(rig.Link.Carrier[0].At, rig.Link.TimesOf("RTS on").front());
        EXPECT_LE(rig.Link.Carrier[0].At + rig.Settings.PTTOnDelay, writes.front());
        EXPECT_EQ(rig.Link.Carrier[1].What, "off");
        EXPECT_EQ(rig.Link.Carrier[1].At, off);
        if (c.Stuck) {
            // The release does not wait for ever: the transmitter drops after the wait's limit.
            EXPECT_GE(off, lastLeavesWriter + Transmitter::kOutputWaitMs + rig.Settings.PTTOffDelay);
            // Waiting for the device itself to empty would take its full 60 seconds, so an earlier
            // release shows that the limit took effect.
            EXPECT_LT(off, lastLeavesWriter + c.LatencyMs);
        } else {
            // The waits follow one another: 165 ms for the last character, 85 ms for the device,
            // and only then PTTOffDelay.
            EXPECT_GE(off, lastLeavesWriter + c.LatencyMs + rig.Settings.PTTOffDelay);
        }
    }
}

TEST(Batch, AStuckWriterHoldingABatchIsWaitedForItsLengthThenPurged)
{
    TransmitRig rig;
    rig.Link.CharNs = 173'611;
    rig.Tx->ApplyTXEnabled(true);
    rig.Link.WriterStuck = true;
    rig.Pane.Type(Paste(400));
    rig.Turns(3);
    // Three turns are enough for two batches: the first only takes, the second writes that batch
    // and takes another, the third writes the other. The assertion stops the test here because the
    // wait below is worked out from 230 characters.
    ASSERT_EQ(rig.Link.Queue.size(), 2 * 115u) << "the writer holds the batch on the line and the next";
    const int before = rig.Link.Now;
    rig.Tx->ApplyTXEnabled(false);
    // Both batches and three characters to spare, rounded up to whole milliseconds; then PTTOffDelay.
    EXPECT_EQ(rig.Link.Now - before, rig.Link.TimeOf(230 + Transmitter::kWriterWaitCharacters - 1) + 200);
    EXPECT_EQ(rig.Link.TimesOf("purge").size(), 1u);
    EXPECT_FALSE(rig.Link.Rts);
}

TEST(Batch, AFileGoesOutInBatchesWithItsLineEnds)
{
    TransmitRig rig;
    rig.Link.CharNs = 173'611;
    rig.Tx->ApplyTXEnabled(true);
    rig.State.FileLines = {Paste(100), "", Paste(30)};
    rig.State.SendingFile = true;
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, Paste(100) + "\r\n\r\n" + Paste(30) + "\r\n");
    // Progress counts the characters of the file's lines, 100 + 0 + 30, and leaves out the line
    // ends that are added on the way.
    EXPECT_EQ(rig.FileProgress, 130);
    EXPECT_EQ(rig.FileButton, "&Done");
    EXPECT_GT(rig.Link.MaxQueued(), 1);
    EXPECT_LE(rig.Link.MaxQueued(), 2 * 115 + 2);
}

// At 45 Bd a character lasts longer than the pump's pause: one character per cycle, each
// written alone, exactly as before batches existed.
TEST(Batch, AtFortyFiveBaudEachCycleTakesAndWritesOneCharacter)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.Code = "BAUDOT"; }));
    // One start bit, five data bits and one and a half stop bits are 7.5 bits, about 167 ms at 45
    // Bd.
    rig.Link.CharNs = CharacterTime(Line(45, 5, LineStopBits::OneAndHalf)).count();
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("CQ CQ DE K9XYZ\n");
    std::size_t taken = 0;
    // The turn limit makes a cycle that stops sending fail at the comparison below instead of
    // looping for ever.
    for (int i = 0; i < 5000 && rig.Link.Wire.size() < Baudot("CQ CQ DE K9XYZ\r\n<").size(); ++i) {
        rig.Turn();
        EXPECT_LE(rig.Pane.Marked.size(), taken + 1) << "one character taken per cycle";
        taken = rig.Pane.Marked.size();
    }
    EXPECT_EQ(rig.Link.Wire, Baudot("CQ CQ DE K9XYZ\r\n<"));
    for (const auto& e : rig.Link.Events) {
        if (e.What.rfind("write ", 0) == 0) {
            EXPECT_LE(e.What.size() - 6, 2u) << "one character (and its shift)";
        }
    }
}

// ---- end of line -------------------------------------------------------------------------

struct EolCase {
    const char* Code;
    const char* AsciiEol;
    const char* BaudotEol;
    std::string Expected;
};

class EndOfLine : public ::testing::TestWithParam<EolCase> {};

TEST_P(EndOfLine, EscapeTextGivesTheSequence)
{
    const EolCase& c = GetParam();
    TerminalSettings s = RigSettings();
    s.Code = c.Code;
    s.ASCIIEOL = c.AsciiEol;
    s.BaudotEOL = c.BaudotEol;
    // The result is still text: "<" stays a character here and becomes a shift code only in the
    // encoder. Outside Baudot such a character would reach the line as it is, so it is left out
    // there.
    EXPECT_EQ(EndOfLineText(s), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, EndOfLine,
    ::testing::Values(EolCase{"BAUDOT", "", "\\r\\n<", "\r\n<"}, EolCase{"ASCII", "\\r\\n", "\\r\\n<", "\r\n"},
                      EolCase{"ASCII", "\\r\\n<>", "", "\r\n"},       // shifts only in Baudot
                      EolCase{"BAUDOT", "", ">\\<x\\", ">"},          // escaped "<", stray text, lone backslash
                      EolCase{"ASCII", "\\R\\N\\t", "", ""},          // only lower-case n and r
                      EolCase{"RTTY", "\\n\\r", "\\r", "\n\r"}));     // anything but BAUDOT reads ASCIIEOL

TEST(IoCycle, ABaudotLineEndsWithCarriageReturnLineFeedAndLetters)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.Code = "BAUDOT"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("cq 73\n");
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, Baudot("CQ 73\r\n<")) << "upper-cased, with shifts where the shift changes";
    // After 73 the encoder is in figures. The "<" that closes the line returns it to letters, so
    // the next line starts from a known shift.
    EXPECT_EQ(rig.State.Encoder.TransmitShift(), ShiftState::LTRS);
}

TEST(IoCycle, TheTransmitShiftHasOneOwnerAcrossCycles)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.Code = "BAUDOT"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("1");
    rig.RunDry();
    // The encoder lives in the shared state and not in a cycle, so the figures shift is still in
    // force when the next text is typed. The wire then equals "12A" encoded in one go.
    EXPECT_EQ(rig.State.Encoder.TransmitShift(), ShiftState::FIGS);
    rig.Pane.Type("2A");
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, Baudot("12A")) << "no second FIGS before 2, one LTRS before A";
}

// ---- keying --------------------------------------------------------------------------------

TEST(IoCycle, AsrWithoutSyncKeysAtTheFirstWrittenCharacterAndReleasesWhenAllIsSent)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    EXPECT_FALSE(rig.Link.Rts) << "enabling TX in ASR does not key";
    rig.Turns(5);
    EXPECT_FALSE(rig.Link.Rts);

    rig.Pane.Type("CQ\n");
    rig.Turn();  // takes C
    EXPECT_FALSE(rig.Link.Rts) << "taking a character does not key yet";
    rig.Turn();  // keys and writes C
    ASSERT_EQ(rig.Link.TimesOf("RTS on").size(), 1u);
    // Event 0 is the keying and event 1 the first write, so the difference of their times is the
    // delay between the two.
    EXPECT_EQ(rig.Link.Events.at(1).What, "write C") << "the first write follows the keying";
    EXPECT_EQ(rig.Link.Events.at(1).At - rig.Link.Events.at(0).At, 200) << "PTTOnDelay";

    // Until pane and buffer are both empty, then one cycle releases.
    int cycles = 0;
    while (!(rig.Pane.Text.empty() && rig.State.SendBuffer.empty()) && ++cycles < 500) rig.Turn();
    ASSERT_TRUE(rig.Link.Rts);
    rig.Turn();
    EXPECT_FALSE(rig.Link.Rts);
    EXPECT_FALSE(rig.State.PTTKeyed);
    EXPECT_EQ(rig.Link.Wire, "CQ\r\n");
    EXPECT_EQ(rig.Link.TimesOf("RTS off").front() - rig.Link.TimesOf("write \n").front(),
              rig.Link.CharMs + 200)
        << "released after the last character left and PTTOffDelay passed";
}

// A code change opens the port again; the opening raises the keying line it had stored,
// and the radio needs PTTOnDelay before the first byte, as at any keying. A sound card opened
// anew starts silent: its carrier is raised again before that wait.
TEST(IoCycle, APortOpenedAgainWhileKeyedWaitsPTTOnDelayBeforeTheFirstByte)
{
    TransmitRig rig;  // CONT
    rig.Tx->ApplyTXEnabled(true);
    ASSERT_TRUE(rig.Link.Rts);
    rig.Pane.Type("AB");
    rig.RunDry();
    ASSERT_EQ(rig.Link.Wire, "AB");

    // Raising the counter is how the rig announces a new opening. Keying and RTS stay as they
    // were, so the cycle has nothing but the counter to tell it that the delay is due again.
    ++rig.Link.OpeningCount;
    const int reopenedAt = rig.Link.Now;
    const std::size_t eventsBefore = rig.Link.Events.size();
    rig.Pane.Type("C");
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "ABC");
    // The search starts behind the events recorded so far, since the writes of A and B would match
    // too.
    const auto firstWrite = std::find_if(rig.Link.Events.begin() + static_cast<std::ptrdiff_t>(eventsBefore),
                                         rig.Link.Events.end(),
                                         [](const auto& e) { return e.What.rfind("write", 0) == 0; });
    ASSERT_NE(firstWrite, rig.Link.Events.end());
    EXPECT_GE(firstWrite->At - reopenedAt, 200) << "PTTOnDelay after the opening";
    ASSERT_FALSE(rig.Link.Carrier.empty());
    EXPECT_EQ(rig.Link.Carrier.back().What, "on");
    EXPECT_GE(rig.Link.Carrier.back().At, reopenedAt);
    // The carrier has to be up for the whole 200 ms before the first byte, so it must be raised
    // ahead of the wait and not after it.
    EXPECT_LE(rig.Link.Carrier.back().At + 200, firstWrite->At);

    // Only once per opening: the next character goes out at the cycle's pace.
    const int before = rig.Link.Now;
    rig.Pane.Type("D");
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "ABCD");
    EXPECT_LT(rig.Link.TimesOf("write D").front() - before, 200);
}

TEST(IoCycle, AsrWithSyncSendsIdleCountMaxIdleTextsThenReleases)
{
    TransmitRig rig(With([](TerminalSettings& s) {
        s.Code = "BAUDOT";
        s.TXMode = "ASR";
        s.SYNC = "ON";
        s.IdleCountMax = 12;
        s.BaudotSync = "<";
    }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("CQ\n");
    // RTS is also off before the first character, so the loop goes on while the wire is empty and
    // ends at the first release after something was sent.
    for (int i = 0; i < 1000 && (rig.Link.Rts || rig.Link.Wire.empty()); ++i) rig.Turn();
    ASSERT_FALSE(rig.Link.Rts);
    const std::string line = Baudot("CQ\r\n<");
    ASSERT_EQ(rig.Link.Wire.substr(0, line.size()), line);
    // The idle text "<" is a single character and is sent as the byte 0x1f. With IdleCountMax at
    // 12 that makes twelve bytes; a thirteenth was already taken into SendBuffer but not written.
    EXPECT_EQ(rig.Link.Wire.substr(line.size()), std::string(12, '\x1f')) << "twelve LTRS after the line";
    EXPECT_EQ(rig.State.SendBuffer, "<") << "the next idle text waits for the next keying";
}

TEST(IoCycle, WithCtsActiveAndTheModemNotReadyNothingIsWritten)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.CTS = "ACTIVE"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Link.Cts = false;
    rig.Pane.Type("AB");
    // Each cycle has to report that it wrote nothing, or the pump would go round without a pause
    // while the modem holds the text back.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(rig.Cycle->IoCycle());
    EXPECT_TRUE(rig.Link.Wire.empty());
    EXPECT_TRUE(rig.Link.Queue.empty());
    EXPECT_FALSE(rig.State.CTSSeen);
    EXPECT_TRUE(rig.Link.Rts) << "still keyed, waiting for the modem";

    rig.Link.Cts = true;
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "AB");
    EXPECT_TRUE(rig.State.CTSSeen);
}

TEST(IoCycle, CtsDelayIsWaitedOnEveryCycleThatFindsCtsOn)
{
    TransmitRig rig(With([](TerminalSettings& s) {
        s.CTS = "ACTIVE";
        s.CTSDelay = 30;
    }));
    rig.Cycle->IoCycle();
    rig.Cycle->IoCycle();
    // The rig records the delays it is asked for, and 30 is used by no other setting in this test,
    // so the count is the number of CTS waits.
    EXPECT_EQ(std::count(rig.Delays.begin(), rig.Delays.end(), 30), 2);
}

// ---- echo --------------------------------------------------------------------------------

struct EchoCase {
    const char* AsciiEol;
    const char* Echo;
};

class Echo : public ::testing::TestWithParam<EchoCase> {};

TEST_P(Echo, CarriageReturnIsNeverEchoedAndBecomesLineFeedWhenTheEndOfLineHasNone)
{
    // With "\\r" the missing line feed is made from the CR, and "\\r\\r" gives two. An upper-case
    // N is enough to count as a line feed in this check, so "\\N\\r" echoes just the A.
    TransmitRig rig(With([&](TerminalSettings& s) {
        s.ECHO = "ON";
        s.ASCIIEOL = GetParam().AsciiEol;
    }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A\n");
    rig.RunDry();
    EXPECT_EQ(rig.Echo, GetParam().Echo);
}

INSTANTIATE_TEST_SUITE_P(EndOfLines, Echo,
                         ::testing::Values(EchoCase{"\\r\\n", "A\n"}, EchoCase{"\\r", "A\n"},
                                           EchoCase{"\\n", "A\n"}, EchoCase{"\\r\\r", "A\n\n"},
                                           EchoCase{"\\N\\r", "A"}));  // an N counts, though it sends nothing

TEST(IoCycle, EchoIsOffUnlessOn)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("A\n");
    rig.RunDry();
    EXPECT_EQ(rig.Echo, "");
}

// ---- TX disabled, files, macros, idle pacing -------------------------------------------------

TEST(IoCycle, TextTypedWhileDisabledWaitsAndGoesOnFromWhereItStopped)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("AB");
    rig.RunDry();
    rig.Tx->ApplyTXEnabled(false);
    rig.Pane.Type("CD");
    rig.Turns(50);
    EXPECT_EQ(rig.Link.Wire, "AB");
    EXPECT_EQ(rig.Pane.Text, "ABCD");
    // The position is the index of the next character to take. The sent "AB" stays in the pane in
    // front of it, so sending resumes at C without repeating anything.
    EXPECT_EQ(rig.State.SentPosition, 2);

    rig.Tx->ApplyTXEnabled(true);
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "ABCD");
}

TEST(IoCycle, AFileGoesOutUpperCasedInBaudotWithAnEndOfLineAfterEachLine)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.Code = "BAUDOT"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.State.FileLines = {"cq de", "", "k9"};
    rig.State.SendingFile = true;
    rig.RunDry();
    // The empty second line still sends a complete line end, which is why two of them follow each
    // other here.
    EXPECT_EQ(rig.Link.Wire, Baudot("CQ DE\r\n<\r\n<K9\r\n<"));
    // 5 + 0 + 2 characters; line ends are not counted.
    EXPECT_EQ(rig.FileProgress, 7);
    EXPECT_EQ(rig.FileButton, "&Done");
    EXPECT_FALSE(rig.State.SendingFile);
    EXPECT_EQ(rig.State.FileLinePosition, 0);
    EXPECT_TRUE(rig.Pane.Marked.empty()) << "file text does not pass through the pane";
}

TEST(IoCycle, AFileWithoutLinesEndsAsAfterItsLastLine)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    // The list of lines is empty. Even so the cycle sends one line end, shows the file as done and
    // clears the flag, so it does not stay in file mode.
    rig.State.SendingFile = true;
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "\r\n");
    EXPECT_EQ(rig.FileButton, "&Done");
    EXPECT_FALSE(rig.State.SendingFile);
}

TEST(IoCycle, AsrKeysForAFile)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.TXMode = "ASR"; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.State.FileLines = {"AB"};
    rig.State.SendingFile = true;
    rig.RunDry();
    EXPECT_EQ(rig.Link.Wire, "AB\r\n");
    EXPECT_EQ(rig.Link.TimesOf("RTS on").size(), 1u);
    EXPECT_LT(rig.Link.TimesOf("RTS on").front(), rig.Link.TimesOf("write A").front());
}

struct MacroCase {
    const char* Code;
    const char* Typed;
    const char* Asked;
};

class PercentMacro : public ::testing::TestWithParam<MacroCase> {};

TEST_P(PercentMacro, APercentPairIsExpandedWhenSent)
{
    TransmitRig rig(With([&](TerminalSettings& s) { s.Code = GetParam().Code; }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type(GetParam().Typed);
    rig.RunDry();
    // The macro is looked up once, by its upper-case name in Baudot too, as the typed text is
    // upper-cased before the lookup. The rig answers with "1234Z".
    EXPECT_EQ(rig.MacrosAsked, std::vector<std::string>{GetParam().Asked});
    const std::string sent = "X1234Z";
    EXPECT_EQ(rig.Link.Wire, std::string(GetParam().Code) == "BAUDOT" ? Baudot(sent) : sent);
    // Marks follow the three typed characters, not the six that were sent.
    EXPECT_EQ(rig.Pane.Marked, (std::vector<int>{0, 1, 2})) << "both characters of the pair show as sent";
}

INSTANTIATE_TEST_SUITE_P(Codes, PercentMacro,
                         ::testing::Values(MacroCase{"ASCII", "X%T", "%T"}, MacroCase{"BAUDOT", "X%t", "%T"}));

TEST(IoCycle, APercentTakenBeforeClearingStillPairsWithTheNextCharacter)
{
    TransmitRig rig;
    rig.Tx->ApplyTXEnabled(true);
    rig.Pane.Type("%");
    rig.RunDry();
    // The percent sign alone sends nothing and is remembered apart from SendBuffer, so clearing
    // the buffer does not forget it. The T typed afterwards completes the pair, and no percent
    // sign reaches the wire.
    rig.State.ClearSendBuffer();
    rig.Pane.Text.clear();
    rig.Pane.Type("T");
    rig.RunDry();
    EXPECT_EQ(rig.MacrosAsked, std::vector<std::string>{"%T"});
    EXPECT_EQ(rig.Link.Wire, "1234Z");
}

TEST(IoCycle, IdleBytesArePacedOneAtATimeByTheWriter)
{
    TransmitRig rig(With([](TerminalSettings& s) { s.SYNC = "ON"; }));
    rig.Link.CharMs = 50;
    rig.Tx->ApplyTXEnabled(true);
    for (int i = 0; i < 200; ++i) rig.Turn();
    // Without this limit the cycle could fill the queue with idle bytes, and typed text would have
    // to wait behind all of them.
    EXPECT_EQ(rig.Link.MaxQueued(), 1);
    const std::size_t idles = rig.Link.Wire.size();
    EXPECT_GE(idles, 20u) << "the line still carries idle bytes at its own pace";
    EXPECT_EQ(rig.Link.Wire, std::string(idles, '\0'));

    rig.Pane.Type("K");
    // The K is looked for in a limited number of turns, which shows that typed text gets through
    // soon while idling goes on.
    for (int i = 0; i < 20 && rig.Link.Wire.find('K') == std::string::npos; ++i) rig.Turn();
    EXPECT_NE(rig.Link.Wire.find('K'), std::string::npos);
}

TEST(IoCycle, BaudotIdleWithoutSyncTextSendsZeroBytes)
{
    TransmitRig rig(With([](TerminalSettings& s) {
        s.Code = "BAUDOT";
        s.SYNC = "ON";
        s.BaudotSync = "";
    }));
    rig.Tx->ApplyTXEnabled(true);
    rig.Turns(30);
    // An empty wire would equal the empty string built in the next check, so it has to be ruled
    // out first.
    ASSERT_FALSE(rig.Link.Wire.empty());
    EXPECT_EQ(rig.Link.Wire, std::string(rig.Link.Wire.size(), '\0'));
    EXPECT_EQ(rig.Link.MaxQueued(), 1);
}

// ---- when the pump may wait for a wake --------------------------------------------------

// A script of operator actions at given turns; every turn runs the cycle, and whenever
// the cycle said it was at rest and nothing woke the pump since (no change it reads, no
// writer that drained), that cycle must write nothing and change nothing: skipping it
// would then change nothing either.
struct RestCase {
    const char* Name;
    std::function<void(TerminalSettings&)> Settings;
    // Keyed by the turn, so a script has at most one action per turn.
    std::map<int, std::function<void(TransmitRig&)>> Actions;
    std::string Wire;      // what went out in the end
    // The rows write true for 1; the third value is why this is not a bool.
    int RestsAtTheEnd;     // 1: the pump may stop asking once all is done, 0: never, -1: either
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.Name; }

class CycleRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(CycleRest, ACycleAtRestChangesNothingUntilWoken)
{
    const RestCase& c = GetParam();
    TransmitRig rig(With(c.Settings));
    bool resting = false;
    std::size_t wireAtRest = 0;  // bytes off the port when the cycle came to rest
    int restfulTurns = 0;
    for (int turn = 0; turn < 400; ++turn) {
        // The action comes before the check for a disturbance, so a change made in this turn has
        // to be noticed in the same turn. An action that RestDisturbed misses lets the cycle count
        // as skippable, and the checks below then fail.
        if (const auto a = c.Actions.find(turn); a != c.Actions.end()) a->second(rig);
        // The writer wakes the pump whenever bytes have left the port.
        const bool drained = rig.Link.Wire.size() != wireAtRest;
        const bool skippable = resting && !rig.Cycle->RestDisturbed() && !drained;
        // Queue and wire are added together because the clock moves bytes from one to the other.
        // The sum changes only when the cycle writes something new.
        const std::size_t written = rig.Link.Wire.size() + rig.Link.Queue.size();
        const auto events = rig.Link.Events.size();
        const std::string buffer = rig.State.SendBuffer;
        const bool keyed = rig.State.PTTKeyed;
        const auto marked = rig.Pane.Marked.size();
        const bool idle = rig.Cycle->IoCycle();
        resting = rig.Cycle->AtRest();
        // Recorded before the clock moves on, so bytes that leave the port during the following 10
        // ms count as drained in the next turn and wake the pump.
        wireAtRest = rig.Link.Wire.size();
        if (idle) rig.Link.Advance(10);
        if (skippable) {
            ++restfulTurns;
            EXPECT_TRUE(idle) << "turn " << turn;
            EXPECT_EQ(rig.Link.Wire.size() + rig.Link.Queue.size(), written) << "turn " << turn;
            EXPECT_EQ(rig.Link.Events.size(), events) << "turn " << turn;
            EXPECT_EQ(rig.State.SendBuffer, buffer) << "turn " << turn;
            EXPECT_EQ(rig.State.PTTKeyed, keyed) << "turn " << turn;
            EXPECT_EQ(rig.Pane.Marked.size(), marked) << "turn " << turn;
            EXPECT_TRUE(rig.Cycle->AtRest()) << "turn " << turn;
        }
    }
    EXPECT_EQ(rig.Link.Wire, c.Wire);
    if (c.RestsAtTheEnd >= 0) {
        EXPECT_EQ(rig.Cycle->AtRest(), c.RestsAtTheEnd == 1);
    }
    // With 0 the pump may never be told to rest, neither at the end nor in a single turn on the
    // way.
    if (c.RestsAtTheEnd == 0) {
        EXPECT_EQ(restfulTurns, 0);
    }
    if (c.RestsAtTheEnd == 1) {
        EXPECT_GT(restfulTurns, 100) << "an idle terminal lets the pump rest";
    }
}

void EnableTx(TransmitRig& rig) { rig.Tx->ApplyTXEnabled(true); }
std::function<void(TransmitRig&)> Type(const char* text)
{
    // Only the pointer is captured, so the text has to outlive the script; a string literal does.
    return [text](TransmitRig& rig) { rig.Pane.Type(text); };
}
// Returns its argument unchanged and serves only to turn a lambda into the function type that the
// table needs.
std::function<void(TerminalSettings&)> Set(std::function<void(TerminalSettings&)> change) { return change; }

// The scripts differ in what ends the rest: typed text, enabling TX, a mode changed directly in
// the settings, a file, the writer or CTS. In modeChanged "AB" waits under NONE from turn 5 and
// goes out only if the change to CHAR at turn 70 is noticed. In contSyncIdlesWithoutEnd 400 turns
// carry 200 idle bytes, one for every two turns.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CycleRest,
    ::testing::Values(
        RestCase{"disabled", Set([](TerminalSettings&) {}), {{50, Type("AB\n")}}, "", true},
        RestCase{"contTyping", Set([](TerminalSettings&) {}),
                 {{0, EnableTx}, {40, Type("CQ")}, {120, Type(" DE\n")}}, "CQ DE\r\n", true},
        RestCase{"enabledLater", Set([](TerminalSettings&) {}), {{0, Type("AB")}, {60, EnableTx}}, "AB", true},
        RestCase{"lineMode", Set([](TerminalSettings& s) { s.Mode = "LINE"; }),
                 {{0, EnableTx}, {5, Type("TEST")}, {90, Type("\n")}}, "TEST\r\n", true},
        RestCase{"modeChanged", Set([](TerminalSettings& s) { s.Mode = "NONE"; }),
                 {{0, EnableTx}, {5, Type("AB")}, {70, [](TransmitRig& rig) { rig.Settings.Mode = "CHAR"; }}},
                 "AB", true},
        RestCase{"asrReleases", Set([](TerminalSettings& s) { s.TXMode = "ASR"; }),
                 {{0, EnableTx}, {10, Type("K\n")}}, "K\r\n", true},
        RestCase{"asrSyncIdlesThenRests", Set([](TerminalSettings& s) {
                     s.TXMode = "ASR";
                     s.SYNC = "ON";
                     s.IdleCountMax = 3;
                 }),
                 {{0, EnableTx}, {10, Type("K\n")}}, std::string("K\r\n") + std::string(4, '\0'), true},
        RestCase{"fileStarted", Set([](TerminalSettings&) {}),
                 {{0, EnableTx},
                  {30,
                   [](TransmitRig& rig) {
                       rig.State.FileLines = {"AB", "C"};
                       rig.State.SendingFile = true;
                   }}},
                 "AB\r\nC\r\n", true},
        RestCase{"slowWriterWakesThePump", Set([](TerminalSettings&) {}),
                 {{0, EnableTx}, {1, [](TransmitRig& rig) { rig.Link.CharMs = 100; }}, {5, Type("ABC")}}, "ABC", true},
        // Between idle bytes the pump waits for the writer, which wakes it as each leaves.
        RestCase{"contSyncIdlesWithoutEnd", Set([](TerminalSettings& s) { s.SYNC = "ON"; }), {{0, EnableTx}},
                 std::string(200, '\0'), -1},
        // The modem's line is read as part of the rest: a change to it wakes the pump, and
        // text it holds back keeps the pump asking.
        RestCase{"ctsActive", Set([](TerminalSettings& s) { s.CTS = "ACTIVE"; }),
                 {{0, EnableTx},
                  {10, Type("AB")},
                  {50, [](TransmitRig& rig) { rig.Link.Cts = false; }},
                  {60, Type("CD")},
                  {150, [](TransmitRig& rig) { rig.Link.Cts = true; }}},
                 "ABCD", true}),
    [](const ::testing::TestParamInfo<RestCase>& param) { return std::string(param.param.Name); });

} // namespace
} // namespace zorvek
