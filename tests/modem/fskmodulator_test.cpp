// The modulator as the sound card's playback drives it: characters handed over one at a time,
// each as the last one starts, follow each other to the sample whatever the size of the
// blocks rendered; the carrier rises and falls on a raised-cosine ramp, the fall after the
// last stop bit.
#include "modem/fskmodulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zorvek {
namespace {

const ModemTones kModulatorTones{2125, 170, false};

// Every Baudot code, in an order mixing runs of mark and space.
std::string MixedCodes(int count)
{
    std::string codes;
    for (int i = 0; i < count; ++i) codes += static_cast<char>((i * 7 + 3) % 32);
    return codes;
}

// Rendered in one go, every character queued before the first sample.
std::vector<float> AllAtOnce(double rate, const ModemFraming& framing, const std::string& codes, std::size_t lead,
                             std::size_t total)
{
    FskModulator m(rate, kModulatorTones, framing);
    std::vector<float> audio(total);
    m.Render(audio.data(), lead);
    m.Queue(codes);
    m.Render(audio.data() + lead, total - lead);
    return audio;
}

TEST(ModulatorTiming, CharactersHandedOverOneByOneFollowToTheSampleWhateverTheBlocks)
{
    const struct {
        const char* Name;
        double Rate;
        ModemFraming Framing;
    } framings[] = {
        {"Baudot 45.45 Bd 1.5 stop, 12 kHz", 12000, ModemFraming::Baudot()},
        {"Baudot 50 Bd 1.5 stop, 8 kHz", 8000, ModemFraming::Baudot(50)},
        {"Baudot 75 Bd 1 stop, 48 kHz", 48000, {75, 5, LineParity::None, 2}},
        {"Baudot 100 Bd 2 stop, 12 kHz", 12000, {100, 5, LineParity::None, 4}},
        {"ASCII 110 Bd 7E2, 44.1 kHz", 44100, {110, 7, LineParity::Even, 4}},
    };
    // Each shorter than a character: the playback never renders further ahead than that.
    const std::size_t blocks[] = {1, 97, 240, 512};
    const std::string codes = MixedCodes(24);
    for (const auto& f : framings) {
        const auto total = static_cast<std::size_t>(
            std::ceil((codes.size() + 2) * f.Framing.BitsPerCharacter() * f.Rate / f.Framing.Baud));
        const std::size_t lead = 333;
        const std::vector<float> reference = AllAtOnce(f.Rate, f.Framing, codes, lead, total);
        for (const std::size_t block : blocks) {
            SCOPED_TRACE(std::string(f.Name) + ", blocks of " + std::to_string(block));
            FskModulator m(f.Rate, kModulatorTones, f.Framing);
            std::vector<float> audio(total);
            std::size_t done = 0, handed = 0;
            auto render = [&](std::size_t n) {
                n = std::min(n, total - done);
                m.Render(audio.data() + done, n);
                done += n;
            };
            render(lead);
            // As a UART's writer: the next byte only once the last one has started.
            while (done < total) {
                if (handed < codes.size() && m.BytesTaken() == handed) m.Queue(codes.substr(handed++, 1));
                render(block);
            }
            ASSERT_EQ(handed, codes.size());
            std::size_t differs = 0;
            while (differs < total && audio[differs] == reference[differs]) ++differs;
            EXPECT_EQ(differs, total) << "first difference at sample " << differs;
        }
    }
}

// The envelope near a sample: the peak over two periods of the tone at 12 kHz (a sampled sine
// peaks a little below its level), over the level.
double Envelope(const std::vector<float>& audio, std::size_t at, float level)
{
    float peak = 0;
    for (std::size_t i = at; i < std::min(audio.size(), at + 12); ++i) peak = std::max(peak, std::abs(audio[i]));
    return peak / level;
}

TEST(ModulatorKeying, TheCarrierRisesAndFallsOnARaisedCosineAndFallsAfterTheLastStopBit)
{
    constexpr double kRate = 12000;
    constexpr float kLevel = 0.5f;
    const ModemFraming framing = ModemFraming::Baudot();
    const auto ramp = static_cast<std::size_t>(FskModulator::kRampSeconds * kRate);
    FskModulator m(kRate, kModulatorTones, framing, kLevel);
    m.Silence();
    EXPECT_FALSE(m.Sounding());
    std::vector<float> audio(200);
    m.Render(audio.data(), audio.size());
    EXPECT_TRUE(std::all_of(audio.begin(), audio.end(), [](float x) { return x == 0.0f; })) << "silent before keying";

    m.KeyDown();
    EXPECT_TRUE(m.Sounding());
    const std::string codes = MixedCodes(3);
    m.Queue(codes);
    m.KeyUp();  // falls only once the characters have gone
    const std::uint64_t untilSilent = m.SamplesUntilSilent();
    EXPECT_EQ(untilSilent, m.PendingSamples() + ramp);
    audio.assign(untilSilent + 500, 1.0f);
    m.Render(audio.data(), audio.size());
    EXPECT_FALSE(m.Sounding());
    EXPECT_EQ(m.PendingBytes(), 0u);

    // The rise: every sample within the envelope 0.5 - 0.5 cos(pi t / ramp), and no sample
    // of the tone itself beyond it.
    for (std::size_t i = 0; i < ramp; ++i) {
        const double gain = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(i + 1) / static_cast<double>(ramp));
        EXPECT_LE(std::abs(audio[i]), gain * kLevel + 1e-6) << "rise, sample " << i;
    }
    EXPECT_NEAR(Envelope(audio, ramp + 10, kLevel), 1.0, 0.05) << "up";
    // The fall starts where the last stop bit ends and leaves silence behind.
    const std::size_t fallStart = untilSilent - ramp;
    EXPECT_NEAR(Envelope(audio, fallStart - 14, kLevel), 1.0, 0.05) << "the stop bit is whole";
    for (std::size_t i = 0; i < ramp; ++i) {
        const double gain = 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(ramp - 1 - i) / static_cast<double>(ramp));
        EXPECT_LE(std::abs(audio[fallStart + i]), gain * kLevel + 1e-6) << "fall, sample " << i;
    }
    EXPECT_TRUE(std::all_of(audio.begin() + static_cast<long>(untilSilent), audio.end(), [](float x) { return x == 0.0f; }));

    // Keyed again in the middle of a fall: up from where it had got to, without a step.
    m.KeyDown();
    std::vector<float> up(ramp * 3);
    m.Render(up.data(), ramp);
    m.KeyUp();
    m.Render(up.data() + ramp, ramp / 2);
    m.KeyDown();
    m.Render(up.data() + ramp + ramp / 2, up.size() - ramp - ramp / 2);
    double steepest = 0;
    for (std::size_t i = 1; i < up.size(); ++i) steepest = std::max(steepest, std::abs(static_cast<double>(up[i]) - up[i - 1]));
    // A full-level tone at 2125 Hz moves at most 2 pi f / rate * level per sample.
    EXPECT_LE(steepest, 2 * M_PI * 2125 / kRate * kLevel * 1.01);
    EXPECT_NEAR(Envelope(up, up.size() - 14, kLevel), 1.0, 0.05);
}

} // namespace
} // namespace zorvek
