#pragma once
// Where the characters of a recorded RTTY transmission start, and how clean its keying is:
// for tests and benchmarks that read what a sound card played back from a sink's monitor.
//
// StartBits finds each character's start bit by a delay-line discriminator (the product of
// the signal and itself a half shift-period earlier is positive on one tone and negative on
// the other), smoothed over a millisecond; a start bit is where mark turns to space once the
// previous character's data bits are over, placed between samples by interpolation.
// Splatter is the strongest component near a frequency, against the strongest near the
// tone, in a Hann window: what a receiver beside the signal hears of the keying.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "modem/modemframing.h"

namespace zorvek::testkit {

// The discriminator's output, positive on mark, zero where there is no tone.
inline std::vector<double> MarkSpace(const std::vector<float>& audio, double rate, const ModemTones& tones)
{
    const auto delay = static_cast<std::size_t>(std::lround(rate / (2 * tones.ShiftHz)));
    const double markSign = std::cos(2 * M_PI * tones.MarkHz * static_cast<double>(delay) / rate) >= 0 ? 1.0 : -1.0;
    const auto smooth = std::max<std::size_t>(1, static_cast<std::size_t>(rate / 1000));
    std::vector<double> product(audio.size(), 0.0), out(audio.size(), 0.0);
    for (std::size_t i = delay; i < audio.size(); ++i) product[i] = markSign * audio[i] * audio[i - delay];
    double sum = 0;
    for (std::size_t i = 0; i < audio.size(); ++i) {
        sum += product[i];
        if (i >= smooth) sum -= product[i - smooth];
        // Centred, so that the edges found do not lag.
        const std::size_t at = i >= smooth / 2 ? i - smooth / 2 : 0;
        out[at] = sum / static_cast<double>(smooth);
    }
    return out;
}

// Each character's start in samples (fractional), from `from` on.
inline std::vector<double> StartBits(const std::vector<float>& audio, double rate, const ModemTones& tones,
                                     const ModemFraming& framing, std::size_t from = 0)
{
    const std::vector<double> soft = MarkSpace(audio, rate, tones);
    double level = 0;
    for (double v : soft) level = std::max(level, std::abs(v));
    const double bit = rate / framing.Baud;
    std::vector<double> starts;
    std::size_t i = std::max<std::size_t>(from, 1);
    while (i + static_cast<std::size_t>(bit) < soft.size()) {
        if (!(soft[i - 1] >= 0 && soft[i] < 0)) {
            ++i;
            continue;
        }
        // A start bit is space for its whole middle, not a fall's or a dropout's wobble (the
        // level is the peak, which a change of tone overshoots).
        double middle = 0;
        const auto a = i + static_cast<std::size_t>(bit * 0.25), b = i + static_cast<std::size_t>(bit * 0.75);
        for (std::size_t k = a; k < b; ++k) middle += soft[k];
        middle /= static_cast<double>(b - a);
        if (middle > -0.3 * level) {
            ++i;
            continue;
        }
        const double at = static_cast<double>(i - 1) + soft[i - 1] / (soft[i - 1] - soft[i]);
        starts.push_back(at);
        // On to the first stop bit: no start bit can come before.
        i = static_cast<std::size_t>(at + (1 + framing.DataBits + framing.ParityBits() + 0.25) * bit);
    }
    return starts;
}

// Power (dB) of the strongest component within `halfWidth` Hz of `hz`, in a Hann window of
// `length` samples starting at `at`.
inline double PeakDb(const std::vector<float>& audio, double rate, std::size_t at, std::size_t length, double hz,
                     double halfWidth)
{
    double best = 0;
    for (double f = hz - halfWidth; f <= hz + halfWidth; f += 2.5) {
        std::complex<double> sum = 0;
        for (std::size_t n = 0; n < length && at + n < audio.size(); ++n) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(n) / static_cast<double>(length - 1));
            sum += w * static_cast<double>(audio[at + n]) * std::polar(1.0, -2 * M_PI * f * static_cast<double>(n) / rate);
        }
        best = std::max(best, std::norm(sum));
    }
    return 10 * std::log10(best + 1e-30);
}

// Splatter `offset` Hz outside the tones (below mark and above space, the worse), against the
// mark tone, in a window of `length` samples centred on `centre`.
inline double SplatterDb(const std::vector<float>& audio, double rate, const ModemTones& tones, std::size_t centre,
                         std::size_t length, double offset)
{
    const std::size_t at = centre > length / 2 ? centre - length / 2 : 0;
    const double low = std::min(tones.MarkHz, tones.SpaceHz()), high = std::max(tones.MarkHz, tones.SpaceHz());
    const double tone = PeakDb(audio, rate, at, length, tones.MarkHz, 10);
    return std::max(PeakDb(audio, rate, at, length, low - offset, 25), PeakDb(audio, rate, at, length, high + offset, 25)) -
           tone;
}

// Milliseconds the level takes from 10 % to 90 % of its full value (rising) or back
// (falling), the level taken as the peak over each millisecond.
inline double RampMs(const std::vector<float>& audio, double rate, std::size_t from, std::size_t to, bool rising)
{
    const auto ms = static_cast<std::size_t>(rate / 1000);
    std::vector<double> peak;
    for (std::size_t i = from; i + ms <= to; ++i) {
        float p = 0;
        for (std::size_t k = i; k < i + ms; ++k) p = std::max(p, std::abs(audio[k]));
        peak.push_back(p);
    }
    if (peak.empty()) return 0;
    const double full = *std::max_element(peak.begin(), peak.end());
    auto first = [&](double fraction) {
        if (rising) {
            for (std::size_t i = 0; i < peak.size(); ++i)
                if (peak[i] >= fraction * full) return static_cast<double>(i);
        } else {
            for (std::size_t i = peak.size(); i-- > 0;)
                if (peak[i] >= fraction * full) return static_cast<double>(i);
        }
        return 0.0;
    };
    return std::abs(first(0.9) - first(0.1)) * 1000.0 / rate;
}

} // namespace zorvek::testkit
