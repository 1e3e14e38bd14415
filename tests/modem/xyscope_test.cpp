// The XY scope's points come from the receiver's own tone filters: a keyed signal on tune
// draws a cross, a lone mark a flat line, noise a blob; the trace keeps the newest and
// lays them on a square. The readouts fall back once the input has gone quiet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "modem/fskdemodulator.h"
#include "modem/fskmodulator.h"
#include "modem/modem.h"
#include "modem/tuningreadouts.h"
#include "modem/xyscope.h"

namespace zorvek {
namespace {

constexpr double kRate = 12000;

std::vector<ScopePoint> ScopeOf(const std::vector<float>& audio, const ModemTones& tuned)
{
    const auto demodulator = MakeDemodulator(ModemMode::Rtty, kRate, tuned, ModemFraming::Baudot(), {});
    std::vector<ScopePoint> points;
    std::string got;
    // A second to settle, then what the scope would show.
    const std::size_t settle = static_cast<std::size_t>(kRate);
    demodulator->Process(audio.data(), settle, got);
    demodulator->TakeScopePoints(points);
    points.clear();
    // Taken after each 20 ms block, as the sound port does.
    for (std::size_t at = settle; at < audio.size(); at += 240) {
        demodulator->Process(audio.data() + at, std::min<std::size_t>(240, audio.size() - at), got);
        demodulator->TakeScopePoints(points);
    }
    return points;
}

std::vector<float> Keyed(const ModemTones& tones, double seconds)
{
    FskModulator modulator(kRate, tones, ModemFraming::Baudot());
    std::string traffic;
    for (int i = 0; i < 200; ++i) traffic += static_cast<char>((i * 37) % 32);
    modulator.Queue(traffic);
    std::vector<float> audio(static_cast<std::size_t>(seconds * kRate));
    modulator.Render(audio.data(), audio.size());
    return audio;
}

struct Shape {
    double NearAxes = 0;  // the part of the points close to one axis or the other
    double ReachX = 0, ReachY = 0;  // how far out each axis is drawn (a high percentile)
};

Shape ShapeOf(const std::vector<ScopePoint>& points)
{
    Shape s;
    std::vector<float> xs, ys;
    for (const ScopePoint& p : points) {
        if (std::min(std::fabs(p.X), std::fabs(p.Y)) < 0.2f) s.NearAxes += 1;
        xs.push_back(std::fabs(p.X));
        ys.push_back(std::fabs(p.Y));
    }
    s.NearAxes /= static_cast<double>(points.size());
    auto high = [](std::vector<float>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() * 95 / 100), v.end());
        return static_cast<double>(v[v.size() * 95 / 100]);
    };
    s.ReachX = high(xs);
    s.ReachY = high(ys);
    return s;
}

TEST(XYScope, AKeyedSignalOnTuneDrawsACrossAndNoiseDoesNot)
{
    const ModemTones tones;
    const auto cross = ScopeOf(Keyed(tones, 4), tones);
    // One point per sample after the first decimation: hundreds a second.
    ASSERT_GT(cross.size(), 1000u);
    const Shape keyed = ShapeOf(cross);
    EXPECT_GT(keyed.NearAxes, 0.85);
    EXPECT_GT(keyed.ReachX, 0.7) << "mark drawn across";
    EXPECT_GT(keyed.ReachY, 0.7) << "space drawn up and down";
    EXPECT_LT(std::max(keyed.ReachX, keyed.ReachY), 1.5);

    // A steady mark: a flat line.
    FskModulator idle(kRate, tones, ModemFraming::Baudot());
    std::vector<float> mark(static_cast<std::size_t>(3 * kRate));
    idle.Render(mark.data(), mark.size());
    const Shape flat = ShapeOf(ScopeOf(mark, tones));
    EXPECT_GT(flat.ReachX, 0.7);
    EXPECT_LT(flat.ReachY, 0.1);

    // Noise is no cross.
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    std::vector<float> noise(static_cast<std::size_t>(3 * kRate));
    for (float& x : noise) x = gauss(random);
    EXPECT_LT(ShapeOf(ScopeOf(noise, tones)).NearAxes, 0.6);
}

TEST(XYScope, TheTraceKeepsTheNewestAndLaysThemOnASquare)
{
    ScopeTrace trace;
    std::vector<ScopePoint> many;
    for (std::size_t i = 0; i < ScopeTrace::kKept + 10; ++i) many.push_back({static_cast<float>(i), 0});
    trace.Add({{-1, -1}});
    trace.Add(many);
    ASSERT_EQ(trace.Points().size(), ScopeTrace::kKept);
    EXPECT_EQ(trace.Points().front().X, 10.0f);
    EXPECT_EQ(trace.Points().back().X, static_cast<float>(ScopeTrace::kKept + 9));

    // 101 pixels: the centre is pixel 50, full scale 35 pixels out; space upwards.
    const struct {
        ScopePoint Point;
        ScopeTrace::Pixel Pixel;
    } cases[] = {
        {{0, 0}, {50, 50}},   {{1, 0}, {85, 50}}, {{-1, 0}, {15, 50}},
        {{0, 1}, {50, 15}},    {{0, -1}, {50, 85}}, {{9, -9}, {100, 100}},
    };
    for (const auto& c : cases) {
        ScopeTrace one;
        one.Add({c.Point});
        EXPECT_EQ(one.Pixels(101), std::vector<ScopeTrace::Pixel>{c.Pixel}) << c.Point.X << "," << c.Point.Y;
    }
    EXPECT_TRUE(trace.Pixels(0).empty());

    // Reads that bring nothing: the picture stays a moment, then goes; a point in between
    // starts the count again.
    for (int i = 1; i < ScopeTrace::kQuietReads; ++i) trace.Add({});
    trace.Add({{0, 0}});
    for (int i = 1; i < ScopeTrace::kQuietReads; ++i) trace.Add({});
    EXPECT_EQ(trace.Points().size(), ScopeTrace::kKept);
    trace.Add({});
    EXPECT_TRUE(trace.Points().empty());
}

TEST(TuningReadouts, FallBackOnceTheInputHasGoneQuietAndReturnWithIt)
{
    using namespace std::chrono_literals;
    LiveReadouts live;
    const LiveReadouts::TimePoint t0{10s};
    EXPECT_EQ(live.At(t0), TuningReadouts{}) << "nothing heard yet";
    const TuningReadouts heard{42.0, 30.0, true};
    live.Set(heard, t0);
    EXPECT_EQ(live.At(t0 + LiveReadouts::kSilentAfter - 1ms), heard);
    EXPECT_FALSE(live.Silent(t0 + LiveReadouts::kSilentAfter - 1ms));
    EXPECT_EQ(live.At(t0 + LiveReadouts::kSilentAfter), TuningReadouts{});
    EXPECT_TRUE(live.Silent(t0 + 5s));
    live.Set(heard, t0 + 5s);
    EXPECT_EQ(live.At(t0 + 5s + 20ms), heard);
}

} // namespace
} // namespace zorvek
