/*
 * Maps between frequency and pixels and turns spectrum rows into brightness. Pixel and frequency
 * conversions share one convention, the pixel's centre, so markers, clicks and the waterfall line
 * up. Follow must see a row before the levels fit the band; Level and RowLevels only read what it
 * has learned.
 */
#include "modem/tuningview.h"

#include <algorithm>
#include <cmath>

#include "modem/tuningspectrum.h"

namespace zorvek {

namespace {

constexpr double kFollow = 0.1;  // of the distance to the row's floor, per row

} // namespace

double HzAtPixel(double x, int width)
{
    if (width <= 0) return 0.0;
    return (x + 0.5) * TuningSpectrum::kTopHz / width;
}

double PixelAtHz(double hz, int width) { return hz * width / TuningSpectrum::kTopHz - 0.5; }

MarkerPlace PlaceMarker(double hz, int width)
{
    if (width <= 0) return {};
    const int last = width - 1;
    const auto pixel = static_cast<int>(std::lround(PixelAtHz(hz, width)));
    // Rounding can push a tone at the band's edge one pixel out: at width 300, 0 Hz gives -0.5,
    // rounded to -1, and 3000 Hz gives 300. Both are pulled in with Off 0, since the tone itself
    // is on the band.
    if (hz < 0.0 || pixel < 0) return {0, hz < 0.0 ? -1 : 0};
    if (hz > TuningSpectrum::kTopHz || pixel > last) return {last, hz > TuningSpectrum::kTopHz ? 1 : 0};
    return {pixel, 0};
}

double MarkForClick(double hz)
{
    // 2127 Hz is 425.4 steps, so it lands on 2125. Both limits lie on the grid, so clamping last
    // does not leave it.
    return std::clamp(std::round(hz / kClickGridHz) * kClickGridHz, kMarkMinHz, kMarkMaxHz);
}

double SteppedMark(double markHz, double stepHz) { return std::clamp(markHz + stepHz, kMarkMinHz, kMarkMaxHz); }

void WaterfallLevels::Follow(const std::vector<float>& row)
{
    if (row.empty()) return;
    // The lower quartile: the noise between the signals, whatever few of them there are.
    sorted_.assign(row.begin(), row.end());
    const auto quartile = sorted_.begin() + static_cast<std::ptrdiff_t>(sorted_.size() / 4);
    std::nth_element(sorted_.begin(), quartile, sorted_.end());
    const double rowFloor = *quartile;
    // A NaN or infinity blended into floor_ would stay there for good, so such a row is skipped
    // whole.
    if (!std::isfinite(rowFloor)) return;
    const double rowPeak = *std::max_element(sorted_.begin(), sorted_.end());
    floor_ = primed_ ? floor_ + kFollow * (rowFloor - floor_) : rowFloor;
    // With the peak at -20 dB and a row peaking at -60, it falls to -24.
    peak_ = primed_ ? std::max(rowPeak, peak_ + kFollow * (rowPeak - peak_)) : rowPeak;
    primed_ = true;
}

std::uint8_t WaterfallLevels::Level(double db) const
{
    // Floor -60 and peak -40 put black at -66; floor -90 and peak -30 put it at -70, with full
    // scale on the peak.
    const double black = std::max(floor_ - kBelowFloorDb, peak_ - kRangeDb);
    const double x = (db - black) / kRangeDb;
    if (!(x > 0.0)) return 0;  // NaN too
    return static_cast<std::uint8_t>(std::lround(std::min(x, 1.0) * 255.0));
}

void WaterfallLevels::RowLevels(const std::vector<float>& row, int width, std::vector<std::uint8_t>& levels) const
{
    levels.assign(static_cast<std::size_t>(std::max(width, 0)), 0);
    if (row.empty() || width <= 0) return;
    const double binHz = TuningSpectrum::kBinHz;
    const double halfPixelHz = TuningSpectrum::kTopHz / width / 2.0;
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(row.size()) - 1;
    for (int x = 0; x < width; ++x) {
        const double hz = HzAtPixel(x, width);
        // Bins whose centre lies within the pixel.
        const auto first = static_cast<std::ptrdiff_t>(std::ceil((hz - halfPixelHz) / binHz));
        const auto end = static_cast<std::ptrdiff_t>(std::ceil((hz + halfPixelHz) / binHz));
        double db;
        // The range is half open, so a bin on a boundary belongs to one pixel. At width 150, pixel
        // 0 takes bins 0 and 1; at width 600, pixel 1 spans 5 to 10 Hz, holds no bin and is
        // interpolated at 0.75 of the way from bin 0 to bin 1.
        if (end > first) {
            db = -1e9;
            for (std::ptrdiff_t b = std::max<std::ptrdiff_t>(first, 0); b < std::min(end, last + 1); ++b)
                db = std::max<double>(db, row[static_cast<std::size_t>(b)]);
        } else {
            const double at = std::clamp(hz / binHz, 0.0, static_cast<double>(last));
            const auto lo = static_cast<std::ptrdiff_t>(at);
            const auto hi = std::min(lo + 1, last);
            const double f = at - static_cast<double>(lo);
            db = row[static_cast<std::size_t>(lo)] * (1.0 - f) + row[static_cast<std::size_t>(hi)] * f;
        }
        levels[static_cast<std::size_t>(x)] = Level(db);
    }
}

} // namespace zorvek
