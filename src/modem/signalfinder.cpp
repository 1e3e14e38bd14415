#include "modem/signalfinder.h"

#include <algorithm>
#include <cmath>

namespace zorvek {

namespace {

// A row's average over about half a second: time enough for a keyed tone to stand out,
// short enough to find a signal soon after it starts.
constexpr double kAverageWeight = 0.1;
constexpr double kSnapHz = 15.0;
constexpr double kSnapShare = 0.03;
// Two pairs this close are the same pair; a tone this close to a signal's is that signal's.
constexpr double kSamePairHz = 15.0;
constexpr double kTakenHz = 25.0;
// The keying of a signal spreads its tones by a few times its rate; a pair keyed there
// (both of its tones) and this much weaker is that spread.
constexpr double kSkirtBits = 2.5;
constexpr double kSkirtBelowDb = 10.0;
// Below this no receiver prints anything worth reading: a keyed pair that weak is the
// spread of some signal's keying too.
constexpr double kLeastSnrDb = -10.0;
// Where the floor is read: the level a tenth of the band's bins lie below, raised to the
// mean that noise's average has there. On a crowded band the keying of eight signals
// covers most bins; the quietest tenth is still mostly noise.
constexpr double kFloorQuantile = 0.1;
constexpr double kQuantileToMean = 1.37;
// A Hann-windowed bin (as the tuning spectrum scales it) reads white noise at a hundredth
// of the noise's power in 3 kHz.
constexpr double kBinsPer3k = 100.0;
// A tone's power is spread over its bin and the next by the window (1.5 bins' worth of
// noise bandwidth), and its keying spreads it a little further.
constexpr std::size_t kToneBins = 3;
constexpr double kWindowBins = 1.5;
constexpr std::size_t kSettleRows = 12;

std::size_t BinOf(double hz) { return static_cast<std::size_t>(std::lround(hz / TuningSpectrum::kBinHz)); }

} // namespace

double SnappedShift(double measuredHz)
{
    // The peaks of a fast wide signal's keying lean inwards by a few per cent of its shift.
    for (const double s : kStandardShifts)
        if (std::fabs(measuredHz - s) <= std::max(kSnapHz, kSnapShare * s)) return s;
    return 5.0 * std::round(measuredHz / 5.0);
}

SignalFinder::SignalFinder(double sampleRate)
    : sampleRate_(sampleRate), spectrum_(sampleRate), average_(TuningSpectrum::kBins, 0.0)
{
}

SignalFinder::~SignalFinder() = default;

std::vector<FoundSignal> SignalFinder::Process(const float* samples, std::size_t count)
{
    std::vector<FoundSignal> found;
    // In pieces of a spectrum row, so a probe starts on the audio that follows its row.
    const std::size_t piece = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate_ / 20));
    for (std::size_t at = 0; at < count; at += piece) {
        const std::size_t n = std::min(piece, count - at);
        for (auto& p : probes_) p->Process(samples + at, n);
        seconds_ += static_cast<double>(n) / sampleRate_;
        if (spectrum_.Process(samples + at, n) == 0) continue;
        for (const auto& row : spectrum_.TakeRows()) Follow(row);
        Judge(found);
        StartProbes();
    }
    return found;
}

void SignalFinder::Follow(const std::vector<float>& row)
{
    for (std::size_t k = 0; k < average_.size(); ++k) {
        const double power = std::pow(10.0, row[k] / 10.0);
        average_[k] = primed_ ? average_[k] + kAverageWeight * (power - average_[k]) : power;
    }
    primed_ = true;
    ++rows_;
    const std::size_t from = BinOf(kLowHz), to = BinOf(kHighHz);
    scratch_.assign(average_.begin() + static_cast<std::ptrdiff_t>(from),
                    average_.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    const auto nth = scratch_.begin() + static_cast<std::ptrdiff_t>(kFloorQuantile * static_cast<double>(scratch_.size()));
    std::nth_element(scratch_.begin(), nth, scratch_.end());
    floor_ = std::max(*nth * kQuantileToMean, 1e-20);
}

void SignalFinder::Judge(std::vector<FoundSignal>& found)
{
    std::vector<FoundSignal> keyed;
    for (auto it = probes_.begin(); it != probes_.end();) {
        const KeyingProbe& p = **it;
        const KeyingProbe::Verdict v = p.Judge();
        if (!v.Keyed && !v.Rejected) {
            ++it;
            continue;
        }
        if (v.Keyed) {
            const double shift = SnappedShift(p.HighHz() - p.LowHz());
            const double centre = (p.HighHz() + p.LowHz()) / 2;
            FoundSignal f;
            f.Tones.ShiftHz = shift;
            f.Tones.Reverse = !v.LowIsMark;
            f.Tones.MarkHz = v.LowIsMark ? centre - shift / 2 : centre + shift / 2;
            f.Baud = v.Baud;
            f.SnrDb = SnrDb(f.Tones);
            keyed.push_back(f);
        }
        tried_.push_back({p.LowHz(), p.HighHz(), seconds_ + kRetrySeconds});
        it = probes_.erase(it);
    }
    std::erase_if(tried_, [this](const Tried& t) { return t.Until <= seconds_; });
    // The strongest first: a pair on the skirts of a stronger signal's keying is keyed with
    // it, at its rate, and is not a signal of its own.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.SnrDb > b.SnrDb; });
    for (const FoundSignal& f : keyed) {
        const double skirt = kSkirtBits * f.Baud + kTakenHz;
        bool skirtOf = f.SnrDb < kLeastSnrDb;
        for (const ModemTones& t : taken_) {
            // Two probes a little apart on the same signal: it is found once.
            if (std::fabs(t.MarkHz - f.Tones.MarkHz) <= kTakenHz || std::fabs(t.SpaceHz() - f.Tones.SpaceHz()) <= kTakenHz)
                skirtOf = true;
            if (SnrDb(t) < f.SnrDb + kSkirtBelowDb) continue;
            auto onSkirt = [&](double hz) {
                return std::fabs(hz - t.MarkHz) < skirt || std::fabs(hz - t.SpaceHz()) < skirt;
            };
            if (onSkirt(f.Tones.MarkHz) && onSkirt(f.Tones.SpaceHz())) skirtOf = true;
        }
        if (skirtOf) continue;
        found.push_back(f);
        taken_.push_back(f.Tones);
    }
}

bool SignalFinder::Near(double lowHz, double highHz) const
{
    auto same = [&](double a, double b) {
        return std::fabs(a - lowHz) <= kSamePairHz && std::fabs(b - highHz) <= kSamePairHz;
    };
    for (const auto& p : probes_)
        if (same(p->LowHz(), p->HighHz())) return true;
    for (const auto& t : tried_)
        if (same(t.LowHz, t.HighHz)) return true;
    for (const auto& t : taken_)
        for (const double tone : {t.MarkHz, t.SpaceHz()})
            if (std::fabs(tone - lowHz) <= kTakenHz || std::fabs(tone - highHz) <= kTakenHz) return true;
    return false;
}

void SignalFinder::StartProbes()
{
    // One row's noise has peaks well over its floor: only an average of some rows is read.
    if (probes_.size() >= kMaxProbes || rows_ < kSettleRows) return;
    // The peaks: a bin over the floor by kPeakOverFloorDb and the highest within 30 Hz.
    struct Peak {
        double Hz, Power;
    };
    std::vector<Peak> peaks;
    const double least = floor_ * std::pow(10.0, kPeakOverFloorDb / 10.0);
    const std::size_t from = BinOf(kLowHz), to = BinOf(kHighHz);
    for (std::size_t k = from; k <= to; ++k) {
        const double v = average_[k];
        if (v < least) continue;
        bool highest = true;
        for (std::size_t j = k >= 3 ? k - 3 : 0; j <= std::min(k + 3, average_.size() - 1) && highest; ++j)
            if (j != k && (average_[j] > v || (average_[j] == v && j < k))) highest = false;
        if (!highest) continue;
        // Between the bins: the top of a parabola through the peak and its neighbours (in dB).
        double hz = static_cast<double>(k) * TuningSpectrum::kBinHz;
        if (k > 0 && k + 1 < average_.size()) {
            const double a = std::log10(average_[k - 1]), b = std::log10(v), c = std::log10(average_[k + 1]);
            const double denominator = a - 2 * b + c;
            if (denominator < 0) hz += 0.5 * (a - c) / denominator * TuningSpectrum::kBinHz;
        }
        peaks.push_back({hz, v});
    }
    struct Pair {
        double Low, High;
        bool Standard;
        double Weaker;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        for (std::size_t j = i + 1; j < peaks.size(); ++j) {
            const double gap = peaks[j].Hz - peaks[i].Hz;
            if (gap < kMinShiftHz || gap > kMaxShiftHz) continue;
            // One sender's tones differ little in the average; a fade may part them by some.
            const double weaker = std::min(peaks[i].Power, peaks[j].Power);
            if (std::max(peaks[i].Power, peaks[j].Power) > 100 * weaker) continue;
            const bool standard = std::find(std::begin(kStandardShifts), std::end(kStandardShifts),
                                            SnappedShift(gap)) != std::end(kStandardShifts);
            pairs.push_back({peaks[i].Hz, peaks[j].Hz, standard, weaker});
        }
    // The usual shifts first, then the strongest.
    std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
        return a.Standard != b.Standard ? a.Standard : a.Weaker > b.Weaker;
    });
    for (const Pair& p : pairs) {
        if (probes_.size() >= kMaxProbes) break;
        if (Near(p.Low, p.High)) continue;
        // Both a quick look and a slow one, which hears a weak signal beside a strong one.
        probes_.push_back(std::make_unique<KeyingProbe>(sampleRate_, p.Low, p.High));
        probes_.push_back(std::make_unique<KeyingProbe>(sampleRate_, p.Low, p.High, true));
    }
}

double SignalFinder::PeakPower(double hz) const
{
    const std::size_t k = BinOf(std::clamp(hz, 0.0, TuningSpectrum::kTopHz));
    double best = 0;
    for (std::size_t j = k >= 1 ? k - 1 : 0; j <= std::min(k + 1, average_.size() - 1); ++j)
        best = std::max(best, average_[j]);
    return best;
}

double SignalFinder::SnrDb(const ModemTones& tones) const
{
    if (!primed_) return -99;
    // Each tone's bins read the tone's power for the share of time it is on: the two
    // together read the signal's power.
    double signal = 0;
    for (const double hz : {tones.MarkHz, tones.SpaceHz()}) {
        const std::size_t k = BinOf(std::clamp(hz, 0.0, TuningSpectrum::kTopHz));
        for (std::size_t j = k >= kToneBins ? k - kToneBins : 0; j <= std::min(k + kToneBins, average_.size() - 1); ++j)
            signal += std::max(0.0, average_[j] - floor_);
    }
    // The tuning spectrum reads a sine's peak squared: twice its power.
    signal /= 2 * kWindowBins;
    return 10.0 * std::log10(std::max(signal, 1e-30) / (kBinsPer3k * floor_));
}

bool SignalFinder::Present(const ModemTones& tones) const
{
    const double least = floor_ * std::pow(10.0, (kPeakOverFloorDb - 2) / 10.0);
    return primed_ && (PeakPower(tones.MarkHz) + PeakPower(tones.SpaceHz())) / 2 > least;
}

std::optional<FoundSignal> MarkerSignal::Process(const float* samples, std::size_t count, const ModemTones& markers)
{
    // While the markers sit on the signal found, it is left alone (and what its keying
    // spreads around it is not taken for another); once they move, every signal is to be
    // found again, the one found before too.
    const bool settled = last_ && last_->Tones == markers;
    finder_.SetTaken(settled ? std::vector<ModemTones>{markers} : std::vector<ModemTones>{});
    std::optional<FoundSignal> under;
    const double middle = (markers.MarkHz + markers.SpaceHz()) / 2;
    for (const FoundSignal& f : finder_.Process(samples, count)) {
        const double fMiddle = (f.Tones.MarkHz + f.Tones.SpaceHz()) / 2;
        if (std::fabs(f.Tones.MarkHz - markers.MarkHz) <= kNearHz || std::fabs(fMiddle - middle) <= kNearHz) under = f;
    }
    if (settled) return std::nullopt;
    if (under) last_ = under;
    return under;
}

} // namespace zorvek
