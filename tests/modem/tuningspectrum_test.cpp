// The tuning display's rows: where a tone lands, how strong it reads, how often rows come.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "modem/fskmodulator.h"
#include "modem/tuningspectrum.h"

namespace zorvek {
namespace {

TEST(TuningSpectrum, ShowsTheMarkAndSpaceTonesInTheirBinsAtTwentyRowsASecond)
{
    for (const double rate : {8000.0, 11025.0, 48000.0}) {
        // Mark and space alternating: the keying of an RTTY signal, both tones at half scale.
        FskModulator modulator(rate, ModemTones{2125, 170, false}, ModemFraming::Baudot());
        modulator.Queue(std::string(40, '\x15'));
        std::vector<float> audio(static_cast<std::size_t>(2 * rate));
        modulator.Render(audio.data(), audio.size());

        TuningSpectrum spectrum(rate);
        std::size_t made = 0;
        for (std::size_t at = 0; at < audio.size(); at += 1000)
            made += spectrum.Process(audio.data() + at, std::min<std::size_t>(1000, audio.size() - at));
        const auto rows = spectrum.TakeRows();
        EXPECT_EQ(rows.size(), made);
        // A row every 50 ms once the first window (100 ms) is full.
        EXPECT_NEAR(static_cast<double>(rows.size()), 2 * 20 - 1, 1.0) << rate;
        EXPECT_TRUE(spectrum.TakeRows().empty());

        const auto& row = rows.back();
        ASSERT_EQ(row.size(), TuningSpectrum::kBins);
        const float mark = row[212] > row[213] ? row[212] : row[213];
        const float space = std::max(row[229], row[230]);
        // Amplitude 0.5 (-6 dB), each tone on for part of the time (mark 60 %, space 40 %),
        // both half-way between two bins.
        EXPECT_GT(mark, -13.0f) << rate;
        EXPECT_GT(space, -18.0f) << rate;
        EXPECT_LT(mark, -5.0f) << rate;
        // Far from the tones: nothing.
        EXPECT_LT(row[100], mark - 50) << rate;
        EXPECT_LT(row[290], mark - 50) << rate;
        const auto loudest = std::max_element(row.begin(), row.end()) - row.begin();
        EXPECT_TRUE((loudest >= 211 && loudest <= 214) || (loudest >= 228 && loudest <= 231)) << loudest;
    }
}

} // namespace
} // namespace zorvek
