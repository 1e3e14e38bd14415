// The signal browser: every RTTY signal in the band found with its mark, shift and rate and
// read from its first character; nothing listed for what is not a keyed signal; a signal
// gone is dropped; the cap keeps the strongest.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codes/baudotdecoder.h"
#include "modem/signalbrowser.h"
#include "support/rttyband.h"

namespace zorvek {
namespace {

constexpr double kBrowseRate = 8000;

struct BrowseRun {
    std::map<int, BrowsedSignal> Found;  // as first listed
    std::map<int, std::string> Text;
    std::vector<BrowsedSignal> AtEnd;
};

// The audio in 20 ms blocks, as the sound card delivers it.
BrowseRun Browse(const std::vector<float>& audio, std::size_t maxDecoders = SignalBrowser::kMaxDecoders)
{
    SignalBrowser browser(kBrowseRate, {}, maxDecoders);
    BrowseRun run;
    std::map<int, BaudotDecoder> decoders;
    auto take = [&] {
        for (const auto& s : browser.Signals()) run.Found.try_emplace(s.Id, s);
        for (auto& [id, codes] : browser.TakeCodes())
            run.Text[id] += decoders[id].DecodeReceivedText(codes, DecodeOptions{true, false});
    };
    for (std::size_t at = 0; at < audio.size(); at += 160) {
        browser.Process(audio.data() + at, std::min<std::size_t>(160, audio.size() - at));
        take();
    }
    browser.Flush();
    take();
    run.AtEnd = browser.Signals();
    return run;
}

TEST(SignalBrowserRate, RunsOfBaudotCharactersGiveTheirRate)
{
    std::mt19937 random(7);
    for (const double baud : kProbeRates) {
        // Characters' runs as a sender keys them: start bit, five data bits, 1.5 stop bits,
        // each edge a little off (3 % of a bit).
        std::vector<double> runs;
        std::uniform_real_distribution<double> jitter(-0.03, 0.03);
        int last = -1;
        double run = 0;
        for (int c = 0; c < 30; ++c) {
            const unsigned code = random() % 32;
            std::vector<std::pair<int, double>> bits{{0, 1.0}};
            for (int b = 0; b < 5; ++b) bits.push_back({(code >> b) & 1, 1.0});
            bits.push_back({1, 1.5});
            for (const auto& [value, length] : bits) {
                if (value != last && last != -1) runs.push_back((run + jitter(random)) / baud), run = 0;
                last = value;
                run += length;
            }
        }
        EXPECT_DOUBLE_EQ(FitRate(runs).Baud, baud) << baud << " Bd";
    }
    // Runs of any length, as noise or speech switch two tones: no rate.
    std::uniform_real_distribution<double> anyLength(0.004, 0.08);
    std::vector<double> runs(60);
    for (double& r : runs) r = anyLength(random);
    EXPECT_EQ(FitRate(runs).Baud, 0);
}

TEST(SignalBrowser, FindsTwoSignalsOfOtherRatesAndShiftsAndReadsThemFromTheStart)
{
    const std::string first = "CQ CQ DE DL1ABC DL1ABC PSE K ", second = "RYRYRY DE F5XYZ QRV 599 ";
    const std::vector<testkit::RttySender> senders{
        {{600, 170, false}, 45.45, 8, 1.0, 1e9, first},
        // Space below mark: the finder tells the mark by the stop bits.
        {{2350, 850, true}, 75, 12, 2.5, 1e9, second},
    };
    const BrowseRun run = Browse(testkit::RttyBand(kBrowseRate, 16, senders));
    ASSERT_EQ(run.Found.size(), 2u);
    ASSERT_EQ(run.AtEnd.size(), 2u);
    const BrowsedSignal& a = run.Found.begin()->second;
    const BrowsedSignal& b = std::next(run.Found.begin())->second;
    EXPECT_NEAR(a.Tones.MarkHz, 600, 5);
    EXPECT_EQ(a.Tones.ShiftHz, 170);
    EXPECT_FALSE(a.Tones.Reverse);
    EXPECT_DOUBLE_EQ(a.Baud, 45.45);
    EXPECT_LE(a.FoundSeconds, 1.0 + 3);
    EXPECT_NEAR(b.Tones.MarkHz, 2350, 5);
    EXPECT_EQ(b.Tones.ShiftHz, 850);
    EXPECT_TRUE(b.Tones.Reverse);
    EXPECT_DOUBLE_EQ(b.Baud, 75);
    EXPECT_LE(b.FoundSeconds, 2.5 + 3);
    // The SNR estimate is near the truth.
    EXPECT_NEAR(a.SnrDb, 8, 3);
    EXPECT_NEAR(b.SnrDb, 12, 3);
    // Read from the start: its first words are there, not only what followed the finding.
    EXPECT_EQ(run.Text.at(a.Id).find(first + first), 0u) << run.Text.at(a.Id);
    EXPECT_NE(run.Text.at(b.Id).find(second + second), std::string::npos) << run.Text.at(b.Id);
    EXPECT_LE(run.Text.at(b.Id).find("DE F5XYZ"), 10u) << run.Text.at(b.Id);
}

TEST(SignalBrowser, ListsNothingForWhatIsNotAKeyedSignal)
{
    const double seconds = 40;
    const auto samples = static_cast<std::size_t>(seconds * kBrowseRate);
    auto tone = [&](double hz, double snrDb, std::size_t i) {
        return static_cast<float>(std::sqrt(2 * testkit::kBandNoisePower * std::pow(10.0, snrDb / 10)) *
                                  std::sin(2 * M_PI * hz * static_cast<double>(i) / kBrowseRate));
    };
    std::map<std::string, std::vector<float>> cases;
    cases["noise"] = testkit::RttyBand(kBrowseRate, seconds, {}, 11);
    auto& carrier = cases["a carrier"] = testkit::RttyBand(kBrowseRate, seconds, {}, 12);
    for (std::size_t i = 0; i < samples; ++i) carrier[i] += tone(1000, 20, i);
    auto& two = cases["two carriers 170 Hz apart"] = testkit::RttyBand(kBrowseRate, seconds, {}, 13);
    for (std::size_t i = 0; i < samples; ++i) two[i] += tone(1500, 15, i) + tone(1670, 15, i);
    // Two tones in turn, each for any time at all (as the harmonics of speech come and go):
    // no bit time fits them.
    auto& turns = cases["two tones in turn at random times"] = testkit::RttyBand(kBrowseRate, seconds, {}, 14);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> hold(0.004, 0.09);
    double phase = 0, until = 0;
    bool high = false;
    for (std::size_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kBrowseRate;
        if (t >= until) high = !high, until = t + hold(random);
        phase += 2 * M_PI * (high ? 2295 : 2125) / kBrowseRate;
        turns[i] += static_cast<float>(std::sqrt(2 * testkit::kBandNoisePower * 10) * std::sin(phase));
    }
    for (const auto& [name, audio] : cases) {
        const BrowseRun run = Browse(audio);
        EXPECT_TRUE(run.Found.empty()) << name << ": " << run.Found.begin()->second.Tones.MarkHz << " Hz";
        EXPECT_TRUE(run.Text.empty()) << name;
    }
}

TEST(SignalBrowser, DropsASignalGoneAndPrintsNothingAfterIt)
{
    const std::string text = "CQ TEST DE K1ABC K1ABC ";
    const BrowseRun run =
        Browse(testkit::RttyBand(kBrowseRate, 24, {{{1200, 425, false}, 50, 10, 0.5, 9.0, text}}, 21));
    ASSERT_EQ(run.Found.size(), 1u);
    EXPECT_TRUE(run.AtEnd.empty());
    const std::string& got = run.Text.begin()->second;
    // What came after the signal stopped is at most a character or two of its end.
    const std::size_t sentCharacters = static_cast<std::size_t>((9.0 - 0.5) * 50 / 7.5);
    EXPECT_LE(got.size(), sentCharacters + 2) << got;
}

TEST(SignalBrowser, KeepsTheStrongestWhenAllDecodersAreTaken)
{
    const std::vector<testkit::RttySender> senders{
        {{500, 170, false}, 45.45, 2, 0.5, 1e9, "WEAK SIGNAL "},
        {{1200, 170, false}, 45.45, 18, 4.0, 1e9, "STRONG SIGNAL "},
        {{2000, 170, false}, 45.45, 10, 8.0, 1e9, "MIDDLE SIGNAL "},
    };
    const BrowseRun run = Browse(testkit::RttyBand(kBrowseRate, 16, senders, 31), 2);
    std::vector<double> marks;
    for (const auto& s : run.AtEnd) marks.push_back(std::round(s.Tones.MarkHz / 100) * 100);
    std::sort(marks.begin(), marks.end());
    EXPECT_EQ(marks, (std::vector<double>{1200, 2000}));
}

TEST(MarkerSignal, GivesTheShiftAndRateOfTheStationUnderTheMarkers)
{
    // Markers at 1000 Hz with 170 Hz set; the station there keys 425 Hz at 50 Bd. Another
    // one elsewhere is not the markers'.
    const std::vector<testkit::RttySender> senders{
        {{1005, 425, false}, 50, 10, 0.5, 1e9, "CQ DE G4ABC "},
        {{2200, 170, false}, 75, 10, 0.5, 1e9, "TEST DE K9XYZ "},
    };
    const auto audio = testkit::RttyBand(kBrowseRate, 6, senders, 41);
    MarkerSignal auto_(kBrowseRate);
    std::vector<FoundSignal> found;
    for (std::size_t at = 0; at < audio.size(); at += 160)
        if (const auto f = auto_.Process(audio.data() + at, std::min<std::size_t>(160, audio.size() - at),
                                         {1000, 170, false}))
            found.push_back(*f);
    ASSERT_FALSE(found.empty());
    for (const FoundSignal& f : found) {
        EXPECT_NEAR(f.Tones.MarkHz, 1005, 5);
        EXPECT_EQ(f.Tones.ShiftHz, 425);
        EXPECT_DOUBLE_EQ(f.Baud, 50);
    }
}

} // namespace
} // namespace zorvek
