// The tuning display's decisions: where a click lands, how keys step the mark, and how the
// waterfall's brightness follows the noise so that signals stand out at any band level.
#include "modem/tuningview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "modem/fskmodulator.h"
#include "modem/tuningspectrum.h"

namespace zorvek {
namespace {

// Noise around floorDb (a few dB of spread) with tones `aboveDb` over it.
std::vector<float> Row(std::mt19937& random, double floorDb, std::initializer_list<double> tonesHz = {},
                       double aboveDb = 25.0)
{
    std::normal_distribution<float> spread(0.0f, 2.5f);
    std::vector<float> row(TuningSpectrum::kBins);
    for (float& v : row) v = static_cast<float>(floorDb) + spread(random);
    for (double hz : tonesHz) row[static_cast<std::size_t>(std::lround(hz / TuningSpectrum::kBinHz))] += aboveDb;
    return row;
}

TEST(TuningScale, PixelsAndFrequenciesMapBothWays)
{
    for (int width : {150, 301, 600, 1024})
        for (double hz : {0.0, 425.0, 2125.0, 2995.0}) EXPECT_NEAR(HzAtPixel(PixelAtHz(hz, width), width), hz, 1e-9);
    EXPECT_DOUBLE_EQ(HzAtPixel(0, 600), 2.5);  // the middle of the first pixel
    EXPECT_DOUBLE_EQ(HzAtPixel(599, 600), 2997.5);
    EXPECT_DOUBLE_EQ(HzAtPixel(10, 0), 0.0) << "no width, no band";
}

// A marker on the band stands at its tone's pixel; one beyond the band (the space of a high
// mark) stands at the edge it lies off, marked as off.
TEST(TuningScale, AMarkerBeyondTheBandStandsAtItsEdge)
{
    const struct { double Hz; int Width; int Pixel; int Off; } cases[] = {
        {2125, 600, 425, 0}, {2998, 600, 599, 0}, {3000, 600, 599, 0}, {3070, 600, 599, 1},
        {3900, 300, 299, 1}, {0, 600, 0, 0},      {-40, 600, 0, -1},
    };
    for (const auto& c : cases) {
        const MarkerPlace place = PlaceMarker(c.Hz, c.Width);
        EXPECT_EQ(place.Pixel, c.Pixel) << c.Hz;
        EXPECT_EQ(place.Off, c.Off) << c.Hz;
    }
}

TEST(TuningScale, AClickAndAKeyChooseAMarkOnTheGridWithinRange)
{
    const struct { double Hz; double Mark; } clicks[] = {
        {2125.0, 2125.0}, {2127.4, 2125.0}, {2127.6, 2130.0}, {1272.5, 1275.0},
        {120.0, 300.0},   {2999.0, 2900.0}, {-5.0, 300.0},
    };
    for (const auto& c : clicks) EXPECT_DOUBLE_EQ(MarkForClick(c.Hz), c.Mark) << c.Hz;
    const struct { double Mark, Step, Result; } steps[] = {
        {2125, 10, 2135}, {2125, -100, 2025}, {305, -10, 300}, {2895, 100, 2900}, {2900, 10, 2900},
    };
    for (const auto& s : steps) EXPECT_DOUBLE_EQ(SteppedMark(s.Mark, s.Step), s.Result) << s.Mark << " " << s.Step;
}

TEST(WaterfallLevels, TheFloorFollowsTheNoiseNotTheSignals)
{
    std::mt19937 random(7);
    WaterfallLevels levels;
    EXPECT_FALSE(levels.HasFloor());
    // Ten strong carriers do not lift the floor: it is the noise between them.
    levels.Follow(Row(random, -90.0, {500, 700, 900, 1100, 1300, 1500, 1700, 2125, 2295, 2500}, 40.0));
    ASSERT_TRUE(levels.HasFloor());
    EXPECT_NEAR(levels.FloorDb(), -91.7, 1.5);

    // The band comes up 30 dB: not in one row (a burst of static), within two seconds.
    levels.Follow(Row(random, -60.0));
    EXPECT_LT(levels.FloorDb(), -85.0);
    for (int i = 0; i < 40; ++i) levels.Follow(Row(random, -60.0));
    EXPECT_NEAR(levels.FloorDb(), -61.7, 1.5);

    // A row with no finite value leaves the floor alone.
    const double before = levels.FloorDb();
    levels.Follow(std::vector<float>(TuningSpectrum::kBins, -std::numeric_limits<float>::infinity()));
    EXPECT_DOUBLE_EQ(levels.FloorDb(), before);
}

TEST(WaterfallLevels, NoiseIsDimAndASignalBrightAtAnyBandLevel)
{
    for (double floorDb : {-110.0, -70.0, -30.0}) {
        std::mt19937 random(3);
        WaterfallLevels levels;
        for (int i = 0; i < 20; ++i) levels.Follow(Row(random, floorDb));
        EXPECT_LT(levels.Level(floorDb), 64) << floorDb;
        EXPECT_GT(levels.Level(floorDb + 20.0), 150) << floorDb;
        EXPECT_EQ(levels.Level(floorDb + 80.0), 255) << floorDb;
        EXPECT_EQ(levels.Level(floorDb - 30.0), 0) << floorDb;
    }
    WaterfallLevels levels;
    EXPECT_EQ(levels.Level(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(levels.Level(-std::numeric_limits<double>::infinity()), 0);
}

// A strong signal on a clean channel (no noise: the floor lies a hundred dB down): the two
// tones are bright and the band between them, lit only by the skirts of the keying, stays
// clearly darker; a weak signal in noise keeps the noise's scale.
TEST(WaterfallLevels, TwoTonesOfACleanStrongSignalStandApart)
{
    const double rate = 12000.0;
    FskModulator modulator(rate, ModemTones{2125, 170, false}, ModemFraming::Baudot(), 0.9f);
    modulator.Queue(std::string(60, '\x15')); // RYRY...: the tones in turn
    std::vector<float> audio(static_cast<std::size_t>(3 * rate));
    modulator.Render(audio.data(), audio.size());
    TuningSpectrum spectrum(rate);
    spectrum.Process(audio.data(), audio.size());
    WaterfallLevels levels;
    std::vector<std::uint8_t> pixels;
    for (const auto& row : spectrum.TakeRows()) {
        levels.Follow(row);
        levels.RowLevels(row, 600, pixels);
    }
    const auto at = [&](double hz) { return static_cast<int>(pixels[static_cast<std::size_t>(std::lround(PixelAtHz(hz, 600)))]); };
    EXPECT_GT(at(2125), 200);
    EXPECT_GT(at(2295), 200);
    EXPECT_LT(at(2210), at(2125) - 80) << "between the tones";
    EXPECT_LT(at(1900), 100) << "beside the signal";
    EXPECT_LT(at(2500), 100) << "beside the signal";

    // In noise the scale is the noise's: a tone 20 dB over it is not pushed down.
    std::mt19937 random(5);
    WaterfallLevels noisy;
    for (int i = 0; i < 20; ++i) noisy.Follow(Row(random, -80.0, {2125.0, 2295.0}, 20.0));
    EXPECT_GT(noisy.Level(-60.0), 150);
    EXPECT_LT(noisy.Level(-80.0), 64);
}

TEST(WaterfallLevels, ATonesLineStandsWhereItsFrequencyIsAtAnyWidth)
{
    std::mt19937 random(11);
    WaterfallLevels levels;
    levels.Follow(Row(random, -80.0));
    const std::vector<float> row = Row(random, -80.0, {2120.0, 2290.0}, 30.0);
    std::vector<std::uint8_t> pixels;
    for (int width : {120, 301, 640, 1500}) {
        levels.RowLevels(row, width, pixels);
        ASSERT_EQ(pixels.size(), std::size_t(width));
        const auto brightest = std::max_element(pixels.begin(), pixels.end()) - pixels.begin();
        const double at = HzAtPixel(static_cast<double>(brightest), width);
        EXPECT_TRUE(std::abs(at - 2120.0) <= 3000.0 / width + 5.0 || std::abs(at - 2290.0) <= 3000.0 / width + 5.0)
            << width << ": brightest at " << at << " Hz";
        const std::size_t quiet = static_cast<std::size_t>(PixelAtHz(1000.0, width));
        EXPECT_LT(pixels[quiet], 90) << width;
        EXPECT_GT(pixels[static_cast<std::size_t>(std::lround(PixelAtHz(2290.0, width)))], 180) << width;
    }
    levels.RowLevels(row, 0, pixels);
    EXPECT_TRUE(pixels.empty());
}

} // namespace
} // namespace zorvek
