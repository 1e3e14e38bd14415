// Our modulator into our demodulator (and minimodem's into ours): every framing the
// terminal can program, the tone variants, and what must never turn into text.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/baudotdecoder.h"
#include "modem/audiofile.h"
#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "modem/modem.h"
#include "support/childprocess.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

// Steady mark before and after, as a transmitter keys up and down.
std::vector<float> Transmit(const std::string& bytes, double rate, const ModemTones& tones,
                            const ModemFraming& framing, double leadSeconds = 0.3)
{
    FskModulator modulator(rate, tones, framing);
    std::vector<float> audio(static_cast<std::size_t>(leadSeconds * rate));
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(bytes);
    const std::size_t start = audio.size();
    audio.resize(start + modulator.PendingSamples() + static_cast<std::size_t>(0.2 * rate));
    modulator.Render(audio.data() + start, audio.size() - start);
    return audio;
}

std::string Receive(const std::vector<float>& audio, double rate, const ModemTones& tones,
                    const ModemFraming& framing, const DemodulatorOptions& options = {})
{
    FskDemodulator demodulator(rate, tones, framing, options);
    std::string got;
    // In pieces of varying size, as a sound card delivers them.
    for (std::size_t at = 0, piece = 1; at < audio.size(); at += piece, piece = piece * 7 % 1013 + 1)
        demodulator.Process(audio.data() + at, std::min(piece, audio.size() - at), got);
    demodulator.Flush(got);
    return got;
}

// Every value the framing can carry, twice over, in an order that mixes long runs of
// mark and of space with alternations.
std::string EveryValue(int dataBits)
{
    std::string bytes;
    const unsigned count = 1u << dataBits;
    for (unsigned round = 0; round < 2; ++round)
        for (unsigned i = 0; i < count; ++i) bytes += static_cast<char>((i * 37u + round * 11u) % count);
    return bytes;
}

TEST(ModemRoundTrip, EveryFramingDeliversEveryValueExactly)
{
    const struct {
        const char* Name;
        double Rate;
        ModemFraming Framing;
    } cases[] = {
        {"Baudot 45.45 1.5 stop", 8000, {45.45, 5, LineParity::None, 3}},
        {"Baudot 45.45 1 stop", 8000, {45.45, 5, LineParity::None, 2}},
        {"Baudot 45.45 2 stop", 8000, {45.45, 5, LineParity::None, 4}},
        {"Baudot 50 1.5 stop", 8000, {50, 5, LineParity::None, 3}},
        {"Baudot 56.88 1.5 stop", 8000, {56.88, 5, LineParity::None, 3}},
        {"Baudot 75 1 stop", 8000, {75, 5, LineParity::None, 2}},
        {"Baudot 100 1.5 stop", 8000, {100, 5, LineParity::None, 3}},
        {"Baudot 100 2 stop", 8000, {100, 5, LineParity::None, 4}},
        {"ASCII 110 8N2", 8000, {110, 8, LineParity::None, 4}},
        {"ASCII 150 7N1", 8000, {150, 7, LineParity::None, 2}},
        {"ASCII 300 8N1", 8000, {300, 8, LineParity::None, 2}},
        {"ASCII 300 7E1", 8000, {300, 7, LineParity::Even, 2}},
        {"ASCII 110 7O1", 8000, {110, 7, LineParity::Odd, 2}},
        {"Baudot 45.45 at 44.1 kHz", 44100, {45.45, 5, LineParity::None, 3}},
        {"ASCII 300 8N1 at 48 kHz", 48000, {300, 8, LineParity::None, 2}},
    };
    const ModemTones tones;
    for (const auto& c : cases) {
        const std::string sent = EveryValue(c.Framing.DataBits);
        const auto audio = Transmit(sent, c.Rate, tones, c.Framing);
        EXPECT_EQ(Receive(audio, c.Rate, tones, c.Framing), sent) << c.Name;
    }
}

TEST(ModemRoundTrip, ToneVariantsDecodeOnlyWithTheirOwnSetting)
{
    const struct {
        const char* Name;
        ModemTones Tones;
    } cases[] = {
        {"reverse 170", {2125, 170, true}},
        {"200 shift", {2125, 200, false}},
        {"425 shift", {1275, 425, false}},
        {"450 shift reversed", {2125, 450, true}},
        {"850 shift", {1275, 850, false}},
        {"1000 shift", {1000, 1000, false}},
        {"50 shift", {1500, 50, false}},
    };
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5);
    for (const auto& c : cases) {
        const auto audio = Transmit(sent, 8000, c.Tones, framing);
        EXPECT_EQ(Receive(audio, 8000, c.Tones, framing), sent) << c.Name;
        // The same signal read with mark and space the other way round is not the text.
        ModemTones flipped = c.Tones;
        flipped.MarkHz = c.Tones.SpaceHz();
        flipped.Reverse = !c.Tones.Reverse;
        EXPECT_NE(Receive(audio, 8000, flipped, framing), sent) << c.Name;
    }
}

// The transmit side sees characters leave at line speed, fractions of a sample included:
// a character is pending until the last sample of its stop bits has been rendered.
TEST(ModemTransmitQueue, CharactersLeaveAtExactlyTheLineRate)
{
    const struct {
        const char* Name;
        double Rate;
        ModemFraming Framing;
    } cases[] = {
        {"Baudot 45.45 1.5 stop", 8000, ModemFraming::Baudot()},
        {"ASCII 110 8N2", 44100, {110, 8, LineParity::None, 4}},
        {"ASCII 300 7E1", 48000, {300, 7, LineParity::Even, 2}},
    };
    for (const auto& c : cases) {
        const double character = c.Framing.BitsPerCharacter() * c.Rate / c.Framing.Baud;
        FskModulator modulator(c.Rate, ModemTones{}, c.Framing);
        std::vector<float> idle(1000);
        modulator.Render(idle.data(), idle.size());
        EXPECT_EQ(modulator.PendingSamples(), 0u) << c.Name;
        constexpr int kCount = 40;
        modulator.Queue(std::string(kCount, '\x15'));
        EXPECT_EQ(modulator.PendingBytes(), static_cast<std::size_t>(kCount)) << c.Name;
        EXPECT_EQ(modulator.PendingSamples(), static_cast<std::uint64_t>(std::ceil(kCount * character))) << c.Name;
        std::vector<float> audio;
        std::uint64_t done = idle.size();
        const auto allGone = idle.size() + static_cast<std::uint64_t>(std::ceil(kCount * character));
        for (int k = 1; k <= kCount; ++k) {
            const auto end = idle.size() + static_cast<std::uint64_t>(std::ceil(k * character));
            audio.resize(end - 1 - done);
            modulator.Render(audio.data(), audio.size());
            EXPECT_EQ(modulator.PendingBytes(), static_cast<std::size_t>(kCount - k + 1)) << c.Name << " " << k;
            EXPECT_EQ(modulator.PendingSamples(), allGone - (end - 1)) << c.Name << " " << k;
            float last = 0;
            modulator.Render(&last, 1);
            done = end;
            EXPECT_EQ(modulator.PendingBytes(), static_cast<std::size_t>(kCount - k)) << c.Name << " " << k;
        }
        EXPECT_EQ(modulator.PendingSamples(), 0u) << c.Name;
        EXPECT_EQ(modulator.SamplesRendered(), done) << c.Name;
    }
}

TEST(ModemTuning, AfcFollowsASignalOffTheSetTones)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5) + EveryValue(5);
    for (const double off : {-40.0, 40.0}) {
        const auto audio = Transmit(sent, 8000, {2125 + off, 170, false}, framing);
        FskDemodulator demodulator(8000, ModemTones{}, framing);
        std::string got;
        demodulator.Process(audio.data(), audio.size(), got);
        demodulator.Flush(got);
        EXPECT_NEAR(demodulator.AfcOffsetHz(), off, 3.0);
        // The AFC needs a moment to find the signal; from then on the text is exact.
        ASSERT_GE(got.size(), sent.size() / 2) << off;
        EXPECT_EQ(got.substr(got.size() - sent.size() / 2), sent.substr(sent.size() / 2)) << off;
    }
}

TEST(ModemSquelch, NoiseAndBrokenFramingPrintNothing)
{
    std::mt19937 random(7);
    std::normal_distribution<float> gauss(0.0f, 0.3f);
    std::vector<float> noise(static_cast<std::size_t>(60 * 8000));
    for (float& x : noise) x = gauss(random);
    for (const auto& framing : {ModemFraming::Baudot(), ModemFraming::Ascii(110, 7)}) {
        FskDemodulator demodulator(8000, ModemTones{}, framing);
        std::string got;
        demodulator.Process(noise.data(), noise.size(), got);
        EXPECT_EQ(got, "") << framing.DataBits;
        EXPECT_FALSE(demodulator.SquelchOpen());
    }

    // Six-bit characters whose sixth bit is space: to a 5-bit receiver each has a space
    // where its stop bit should be.
    const std::string sixBits = "\x01\x0f\x1f\x13\x11\x1e\x15\x0a\x05\x1b\x10\x07";
    ModemFraming wide = ModemFraming::Baudot();
    wide.DataBits = 6;
    const auto audio = Transmit(sixBits + sixBits + sixBits, 8000, ModemTones{}, wide);
    FskDemodulator demodulator(8000, ModemTones{}, ModemFraming::Baudot());
    std::string got;
    demodulator.Process(audio.data(), audio.size(), got);
    demodulator.Flush(got);
    EXPECT_EQ(got, "");
    EXPECT_GT(demodulator.FramingErrors(), 0u);
}

// White noise at an SNR in 3 kHz against our modulator's tone (peak 0.5), from a fixed seed.
std::vector<float> WithNoise(std::vector<float> audio, double snrDb, unsigned seed, double rate = 8000)
{
    const double noise = 0.125 / std::pow(10.0, snrDb / 10) * (rate / 2) / 3000;
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(noise)));
    for (float& x : audio) x += gauss(random);
    return audio;
}

// On a crowded band: a stronger RTTY station a few hundred hertz away (centre to centre)
// costs the wanted signal at +10 dB nothing.
TEST(ModemCrowdedBand, AStrongerNeighbourCostsNothing)
{
    const struct {
        double AwayHz, StrongerDb;
    } cases[] = {{300, 20}, {-300, 20}, {-250, 10}, {400, 30}};
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5);
    const auto wanted = Transmit(sent, 8000, ModemTones{}, framing);
    for (const auto& c : cases) {
        FskModulator neighbour(8000, {2125 + c.AwayHz, 170, false}, framing,
                               static_cast<float>(0.5 * std::pow(10.0, c.StrongerDb / 20)));
        std::string traffic;
        for (int i = 0; i < 3; ++i) traffic += EveryValue(5).substr(i, 40);
        neighbour.Queue(traffic);
        std::vector<float> band(wanted.size());
        neighbour.Render(band.data(), band.size());
        for (std::size_t i = 0; i < band.size(); ++i) band[i] += wanted[i];
        EXPECT_EQ(Receive(WithNoise(band, 10, 11), 8000, ModemTones{}, framing), sent)
            << c.AwayHz << " Hz, " << c.StrongerDb << " dB";
    }
}

// A steady carrier as strong as the signal just outside the tones: not a keyed signal, so
// the AFC stays on the signal, and the text comes through.
TEST(ModemCrowdedBand, ACarrierBesideTheTonesNeitherPullsTheAfcNorSpoilsTheText)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5);
    const auto wanted = Transmit(sent, 8000, ModemTones{}, framing);
    for (const double hz : {2295.0 + 45, 2125.0 - 45, 2295.0 + 100}) {
        std::vector<float> band = wanted;
        for (std::size_t i = 0; i < band.size(); ++i)
            band[i] += 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / 8000));
        band = WithNoise(band, 10, 12);
        FskDemodulator demodulator(8000, ModemTones{}, framing);
        std::string got;
        double furthest = 0;
        for (std::size_t at = 0; at < band.size(); at += 400) {
            demodulator.Process(band.data() + at, std::min<std::size_t>(400, band.size() - at), got);
            furthest = std::max(furthest, std::fabs(demodulator.AfcOffsetHz()));
        }
        demodulator.Flush(got);
        // Where the signal ends and the carrier stays, one character may come of the
        // change before the squelch falls.
        EXPECT_EQ(got.substr(0, sent.size()), sent) << hz;
        EXPECT_LE(got.size(), sent.size() + 1) << hz;
        EXPECT_LT(furthest, 10.0) << hz;
    }
}

// After a strong signal stops, the noise that follows prints next to nothing.
TEST(ModemSquelch, PrintingStopsSoonAfterASignalEnds)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5).substr(0, 40);
    FskModulator modulator(8000, ModemTones{}, framing);
    std::vector<float> audio(8000 / 4);
    modulator.Render(audio.data(), audio.size());
    modulator.Queue(sent);
    audio.resize(audio.size() + modulator.PendingSamples());
    modulator.Render(audio.data() + 8000 / 4, audio.size() - 8000 / 4);
    const std::size_t end = audio.size();
    audio.resize(end + 5 * 8000, 0.0f);
    for (const unsigned seed : {21u, 22u, 23u}) {
        const auto band = WithNoise(audio, 20, seed);
        FskDemodulator demodulator(8000, ModemTones{}, framing);
        std::string got;
        std::size_t latest = 0;  // where the last character came out
        for (std::size_t at = 0; at < band.size(); at += 80) {
            const std::size_t before = got.size();
            demodulator.Process(band.data() + at, std::min<std::size_t>(80, band.size() - at), got);
            if (got.size() > before) latest = at + 80;
        }
        // At most one character of noise, and nothing once the squelch has fallen: well
        // within a second, though the band's average still shows the signal for seconds.
        EXPECT_EQ(got.substr(0, sent.size()), sent) << seed;
        EXPECT_LE(got.size(), sent.size() + 1) << seed;
        EXPECT_LE(latest, end + 8000 * 8 / 10) << seed;
    }
}

// A new receiver whose AFC finds a signal up to the edge of its range reads what came while
// it looked again on the tones found: at most the first two characters are lost.
TEST(ModemTuning, ASignalFoundOffTuneIsCopiedFromItsFirstCharacters)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5).substr(0, 40);
    for (const double off : {75.0, -75.0, 60.0, -60.0}) {
        for (const unsigned seed : {1u, 2u, 3u}) {
            const auto band = WithNoise(Transmit(sent, 8000, {2125 + off, 170, false}, framing, 0.2), 10, seed);
            FskDemodulator demodulator(8000, ModemTones{}, framing);
            std::string got;
            demodulator.Process(band.data(), band.size(), got);
            demodulator.Flush(got);
            EXPECT_NEAR(demodulator.AfcOffsetHz(), off, 5.0) << off << " " << seed;
            ASSERT_GE(got.size(), sent.size() - 2) << off << " " << seed;
            EXPECT_EQ(got.substr(got.size() - (sent.size() - 2)), sent.substr(2)) << off << " " << seed;
        }
    }
}

// The AFC follows a signal 60 Hz off; when it ends, the AFC goes back to the set tones,
// so the next station, on tune, is copied from its first character.
TEST(ModemTuning, AfcGoesBackToTheSetTonesWhenASignalEnds)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string first = EveryValue(5).substr(0, 50), second = EveryValue(5).substr(10, 30);
    for (const double off : {60.0, -60.0}) {
        auto audio = Transmit(first, 8000, {2125 + off, 170, false}, framing);
        audio.resize(audio.size() + 3 * 8000, 0.0f);
        const std::size_t gapEnd = audio.size();
        const auto next = Transmit(second, 8000, ModemTones{}, framing, 0.2);
        audio.insert(audio.end(), next.begin(), next.end());
        const auto band = WithNoise(audio, 10, 31);
        FskDemodulator demodulator(8000, ModemTones{}, framing);
        std::string got;
        demodulator.Process(band.data(), gapEnd / 2, got);
        EXPECT_NEAR(demodulator.AfcOffsetHz(), off, 5.0);
        demodulator.Process(band.data() + gapEnd / 2, gapEnd - gapEnd / 2, got);
        EXPECT_NEAR(demodulator.AfcOffsetHz(), 0.0, 2.0) << off;
        std::string after;
        demodulator.Process(band.data() + gapEnd, band.size() - gapEnd, after);
        demodulator.Flush(after);
        EXPECT_EQ(after, second) << off;
    }
}

// Digital silence (a sound card looped back, another program's audio, a file) has no noise
// floor at all. Our own transmitter's overs after it, each a shaped rise, a mark lead-in
// (the sound port's shortest, and a long one), the text and a shaped fall, come through
// whole and the AFC stays where they are; a trace of noise, where the floor is known, is
// the contrast.
TEST(ModemTuning, ShapedOversAfterDigitalSilenceKeepTheAfcOnTune)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string overs[] = {EveryValue(5).substr(0, 40), EveryValue(5).substr(20, 30)};
    for (const double leadSeconds : {0.1, 1.0}) {
        const auto modulator = MakeModulator(ModemMode::Rtty, 8000, ModemTones{}, framing, 0.5f);
        modulator->Silence();
        std::vector<float> audio;
        auto render = [&](std::size_t count) {
            audio.resize(audio.size() + count);
            modulator->Render(audio.data() + audio.size() - count, count);
        };
        for (const std::string& over : overs) {
            render(8000);
            modulator->KeyDown();
            render(static_cast<std::size_t>(leadSeconds * 8000));
            modulator->Queue(over);
            render(modulator->PendingSamples());
            modulator->KeyUp();
            render(modulator->SamplesUntilSilent());
        }
        render(8000 / 2);
        for (const double snrDb : {HUGE_VAL, 60.0}) {
            const auto band = snrDb == HUGE_VAL ? audio : WithNoise(audio, snrDb, 41);
            const auto demodulator = MakeDemodulator(ModemMode::Rtty, 8000, ModemTones{}, framing, {});
            std::string got;
            double furthest = 0;
            for (std::size_t at = 0; at < band.size(); at += 400) {
                demodulator->Process(band.data() + at, std::min<std::size_t>(400, band.size() - at), got);
                furthest = std::max(furthest, std::fabs(demodulator->AfcOffsetHz()));
            }
            demodulator->Flush(got);
            EXPECT_EQ(got, overs[0] + overs[1]) << leadSeconds << " s lead-in, SNR " << snrDb << " dB";
            EXPECT_LT(furthest, 5.0) << leadSeconds << " s lead-in, SNR " << snrDb << " dB";
        }
    }
}

// A click on the waterfall moves the tones in place: the character on the way and the
// ones after it come through, with no new filters to fill.
TEST(ModemTuning, TonesSetInPlaceLoseNoCharacter)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5);
    const auto audio = Transmit(sent, 8000, {2225, 170, false}, framing);
    DemodulatorOptions noAfc;
    noAfc.Afc = false;
    FskDemodulator demodulator(8000, ModemTones{}, framing, noAfc);
    std::string got;
    const std::size_t click = 8000 / 10;  // in the lead-in of mark, before the first start bit
    demodulator.Process(audio.data(), click, got);
    demodulator.SetTones({2225, 170, false});
    EXPECT_EQ(demodulator.Tones(), (ModemTones{2225, 170, false}));
    demodulator.Process(audio.data() + click, audio.size() - click, got);
    demodulator.Flush(got);
    EXPECT_EQ(got, sent);
}

// One tone lost on the way (a selective fade that lasts, or a sender with one tone
// weak): set to use the other tone alone, the receiver copies it.
TEST(ModemTuning, OneToneAloneIsCopied)
{
    const ModemFraming framing = ModemFraming::Baudot();
    const std::string sent = EveryValue(5);
    // A few characters first: a receiver that sees one tone only has no level to judge
    // the first start bit's edge by until it has seen that tone keyed a few times.
    const std::string warmUp = "\x1b\x1b\x1b";
    const auto both = Transmit(warmUp + sent, 8000, ModemTones{}, framing);
    // The same keying with one tone 18 dB down: the other's own filter of the clean signal.
    auto oneTone = [&](bool keepMark) {
        std::vector<float> out(both.size());
        const double hz = keepMark ? 2125 : 2295;
        // A resonator two bits wide picks one tone; the other is 170 Hz away.
        const double r = std::exp(-2 * M_PI * 20 / 8000.0), w = 2 * M_PI * hz / 8000;
        double y1 = 0, y2 = 0;
        for (std::size_t i = 0; i < both.size(); ++i) {
            const double y = both[i] + 2 * r * std::cos(w) * y1 - r * r * y2;
            y2 = y1, y1 = y;
            out[i] = static_cast<float>(y * (1 - r));
        }
        return out;
    };
    const struct {
        bool KeepMark;
        ToneUse Use;
    } cases[] = {{true, ToneUse::MarkOnly}, {false, ToneUse::SpaceOnly}};
    for (const auto& c : cases) {
        DemodulatorOptions options;
        options.Use = c.Use;
        const std::string got = Receive(WithNoise(oneTone(c.KeepMark), 10, 41), 8000, ModemTones{}, framing, options);
        ASSERT_GE(got.size(), sent.size());
        EXPECT_EQ(got.substr(got.size() - sent.size()), sent) << c.KeepMark << " " << static_cast<int>(c.Use);
    }
}

// A whole recording in one call decodes as the same audio in sound-card blocks does: the
// demodulator keeps no state that a long call could overrun.
TEST(ModemRoundTrip, OneLargeBufferDecodesAsBlocksDo)
{
    const ModemTones tones{2125, 170, false};
    const ModemFraming framing = ModemFraming::Baudot();
    std::string bytes;
    for (int i = 0; i < 6; ++i) bytes += EveryValue(5);  // about a minute on the air
    const std::vector<float> audio = Transmit(bytes, 48000, tones, framing);
    for (const bool squelch : {false, true}) {
        DemodulatorOptions options;
        if (!squelch) options.Squelch = 0;
        FskDemodulator whole(48000, tones, framing, options);
        std::string once;
        whole.Process(audio.data(), audio.size(), once);
        whole.Flush(once);
        FskDemodulator blocks(48000, tones, framing, options);
        std::string inBlocks;
        for (std::size_t at = 0; at < audio.size(); at += 960)
            blocks.Process(audio.data() + at, std::min<std::size_t>(960, audio.size() - at), inBlocks);
        blocks.Flush(inBlocks);
        EXPECT_EQ(once, bytes) << "squelch " << squelch;
        EXPECT_EQ(inBlocks, bytes) << "squelch " << squelch;
    }
}

// minimodem, an independent modem, as the transmitter: its own bit timing, tone
// generation and shifts (it counts on the receiver unshifting on space).
TEST(ModemInterop, MinimodemTransmissionDecodesExactly)
{
    const std::string minimodem = testkit::FindProgram("minimodem");
    if (minimodem.empty()) GTEST_SKIP() << "minimodem is not installed";
    const std::string text = "RYRYRY CQ CQ DE W1AW/4 K QSL 599 5NN 73, 14:05 UTC (QTH 42.5N) - OK? GL $100 'TNX' 1ABC2";
    const struct {
        const char* Rate;
        const char* Mark;
        const char* Space;
        ModemTones Tones;
    } cases[] = {
        {"8000", "2125", "2295", {2125, 170, false}},
        {"48000", "1585", "1415", {1585, 170, true}},  // minimodem's own tones: space below mark
    };
    for (const auto& c : cases) {
        testkit::TempDir dir;
        const std::string in = dir.File("text"), wav = dir.File("rtty.wav");
        std::ofstream(in, std::ios::binary) << text;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        const std::vector<std::string> args{minimodem, "--tx", "-R", c.Rate, "-M", c.Mark, "-S", c.Space, "-f", wav, "rtty"};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, minimodem.c_str(), &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.Rate;

        const AudioRecording recording = ReadAudioFile(wav);
        ASSERT_EQ(recording.SampleRate, std::stod(c.Rate));
        const std::string codes = Receive(recording.Samples, recording.SampleRate, c.Tones, ModemFraming::Baudot());
        BaudotDecoder decoder;
        EXPECT_EQ(decoder.DecodeReceivedText(codes, {true, false}), text) << c.Rate;
    }
}

} // namespace
} // namespace zorvek
