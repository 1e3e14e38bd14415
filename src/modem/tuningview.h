#pragma once
// What a tuning display decides without a screen: where a frequency stands across the band,
// the mark tone a click or a key chooses, and how bright a spectrum value is drawn against
// a noise floor that follows the band, so a weak signal shows on a quiet band and a loud
// band does not turn the picture white.

#include <cstdint>
#include <vector>

namespace zorvek {

// The mark tone's range, as the settings take it.
inline constexpr double kMarkMinHz = 300.0;
inline constexpr double kMarkMaxHz = 2900.0;
// A click lands on this grid: finer than the eye can place it, and standard marks
// (2125, 1275, 915 Hz) stay reachable.
inline constexpr double kClickGridHz = 5.0;

// The band 0..3000 Hz laid across `width` pixels: the frequency at the middle of pixel x,
// and the pixel (fractional) where a frequency stands.
double HzAtPixel(double x, int width);
double PixelAtHz(double hz, int width);

// Where a tone's marker stands across `width` pixels: its pixel, or for a tone beyond the
// band (a space tone above 3000 Hz when the mark is high) the band's edge, with the side it
// lies off to, so the display can show it there pointing outwards instead of losing it.
struct MarkerPlace {
    int Pixel = 0;
    int Off = 0;  // -1 below the band, +1 above it, 0 on it
};
MarkerPlace PlaceMarker(double hz, int width);

// The mark a click at hz chooses: on the grid, within the mark's range.
double MarkForClick(double hz);
// The mark moved by a step of the keyboard (negative: down), within the mark's range.
double SteppedMark(double markHz, double stepHz);

// The noise floor of the band and its strongest signal, followed row by row, and the
// brightness of each value against them.
class WaterfallLevels {
public:
    // From the floor's level less kBelowFloorDb (black) to kRangeDb above that (full scale);
    // when the strongest signal stands higher than that (a clean channel, whose floor lies far
    // below), the scale rises with it, so its top is the signal: the two tones stand apart
    // from the skirts of their own keying instead of one white block.
    static constexpr double kBelowFloorDb = 6.0;
    static constexpr double kRangeDb = 40.0;

    // Takes in a row (dB per bin): the floor moves towards its lower quartile, at once for
    // the first row, then within about half a second (ten rows); the peak rises at once
    // with a stronger signal and falls as slowly as the floor moves.
    void Follow(const std::vector<float>& row);
    bool HasFloor() const { return primed_; }
    double FloorDb() const { return floor_; }
    double PeakDb() const { return peak_; }

    // 0 (black) .. 255 (full scale).
    std::uint8_t Level(double db) const;
    // One row of pixels: each pixel the strongest bin it covers, or between two bins the
    // value interpolated where the pixel stands, so a tone is one bright line at any width.
    void RowLevels(const std::vector<float>& row, int width, std::vector<std::uint8_t>& levels) const;

private:
    double floor_ = -100.0;
    double peak_ = -100.0;
    bool primed_ = false;
    std::vector<float> sorted_;  // scratch for the quartile
};

} // namespace zorvek
