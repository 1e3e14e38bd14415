#include "modem/keyingprobe.h"

#include <algorithm>
#include <cmath>

namespace zorvek {

namespace {

constexpr double kStepSeconds = 0.001;
// A change of state needs the difference of the two tones beyond this share of their sum:
// a hysteresis that noise on a steady tone seldom crosses.
constexpr double kHysteresis = 0.3;
constexpr std::uint64_t kSettleSteps = 3;

double HalfBitResidual(double bits)
{
    return std::fabs(2 * bits - std::round(2 * bits)) / 2;
}

} // namespace

RateFit FitRate(const std::vector<double>& runs, double maxBaud)
{
    RateFit best;
    if (runs.empty()) return best;
    for (const double baud : kProbeRates) {
        if (baud > maxBaud) continue;
        std::size_t single = 0, shorter = 0, fitted = 0;
        double residual = 0;
        for (const double run : runs) {
            const double bits = run * baud;
            if (bits < 0.7) {
                ++shorter;
                continue;
            }
            if (bits <= 1.3) ++single;
            // A long mark is idle, or a fade: it says little about the bit time.
            if (bits > 10) continue;
            residual += HalfBitResidual(bits);
            ++fitted;
        }
        const double n = static_cast<double>(runs.size());
        const double meanResidual = fitted ? residual / static_cast<double>(fitted) : 0.25;
        // Runs of one bit must be there (a rate twice the true one has none), none may be
        // shorter (half the true rate), and the rest must fall on the half-bit grid (a rate
        // 10 % off puts them between its lines).
        const double score = static_cast<double>(single) / n - 3 * static_cast<double>(shorter) / n - 2 * meanResidual;
        if (meanResidual < 0.08 && score > best.Score) best = {baud, score};
    }
    if (best.Score < 0.12) best.Baud = 0;
    return best;
}

KeyingProbe::KeyingProbe(double sampleRate, double lowHz, double highHz, bool slow)
    : lowHz_(lowHz), highHz_(highHz), maxBaud_(slow ? 56.88 : 100.0)
{
    decimation_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(sampleRate * kStepSeconds)));
    // A window of whole periods of the shift puts the other tone in a null of its response;
    // about 7 ms. A second, shorter one after it puts its own nulls between, so a
    // neighbour 150 Hz off is down by 25 dB; together they blur an edge less than a bit at
    // 100 Bd lasts. A slow probe's windows (12 and 5 ms) keep more of a neighbour out and
    // less than a bit at 56.88 Bd.
    const double shift = highHz - lowHz;
    const double periods = std::max(1.0, std::floor((slow ? 0.012 : 0.007) * shift + 0.5));
    window_ = std::max<std::size_t>(4, static_cast<std::size_t>(std::lround(periods * sampleRate / shift)));
    window2_ = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround((slow ? 0.005 : 0.003) * sampleRate)));
    rotLow_ = std::polar(1.0, -2 * M_PI * lowHz / sampleRate);
    rotHigh_ = std::polar(1.0, -2 * M_PI * highHz / sampleRate);
    ringLow_.assign(window_, {});
    ringHigh_.assign(window_, {});
    ring2Low_.assign(window2_, {});
    ring2High_.assign(window2_, {});
    powers_.reserve(static_cast<std::size_t>(kMaxSeconds / kStepSeconds) + 16);
}

void KeyingProbe::Process(const float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::complex<double> low = static_cast<double>(samples[i]) * oscLow_;
        const std::complex<double> high = static_cast<double>(samples[i]) * oscHigh_;
        oscLow_ *= rotLow_;
        oscHigh_ *= rotHigh_;
        sumLow_ += low - std::complex<double>(ringLow_[at_]);
        sumHigh_ += high - std::complex<double>(ringHigh_[at_]);
        ringLow_[at_] = std::complex<float>(low);
        ringHigh_[at_] = std::complex<float>(high);
        if (++at_ == window_) at_ = 0;
        sum2Low_ += sumLow_ - ring2Low_[at2_];
        sum2High_ += sumHigh_ - ring2High_[at2_];
        ring2Low_[at2_] = sumLow_;
        ring2High_[at2_] = sumHigh_;
        if (++at2_ == window2_) at2_ = 0;
        ++samples_;
        if (++sinceStep_ == decimation_) {
            sinceStep_ = 0;
            Step();
        }
    }
}

void KeyingProbe::Step()
{
    // Kept on the unit circle; and the sums rebuilt now and then, so rounding cannot pile up.
    oscLow_ /= std::abs(oscLow_);
    oscHigh_ /= std::abs(oscHigh_);
    if (steps_ % 64 == 0) {
        sumLow_ = sumHigh_ = sum2Low_ = sum2High_ = {};
        for (std::size_t i = 0; i < window_; ++i) {
            sumLow_ += std::complex<double>(ringLow_[i]);
            sumHigh_ += std::complex<double>(ringHigh_[i]);
        }
        for (std::size_t i = 0; i < window2_; ++i) sum2Low_ += ring2Low_[i], sum2High_ += ring2High_[i];
    }
    const double gain = static_cast<double>(window_ * window2_);
    const double pLow = std::norm(sum2Low_) / (gain * gain), pHigh = std::norm(sum2High_) / (gain * gain);
    ++steps_;
    if (samples_ < window_ + window2_) return;
    const double sum = pLow + pHigh;
    level_ = level_ == 0 ? sum : level_ + (sum - level_) / 200.0;
    const double d = pLow - pHigh, h = kHysteresis * level_;
    const int side = d > h ? 1 : d < -h ? -1 : 0;
    // A change counts once the other side has held for kSettleSteps: noise flicks across
    // the threshold for a moment, a bit lasts ten times longer. It dates from where it began.
    if (side != 0 && side != state_) {
        if (side != pending_) pending_ = side, pendingSince_ = steps_;
        if (steps_ - pendingSince_ + 1 >= kSettleSteps) {
            // The run the probe came in on began before it: not a whole run.
            if (wholeRun_) {
                runs_.push_back(static_cast<double>(pendingSince_ - stateSince_) * kStepSeconds);
                runTones_.push_back(state_);
            }
            wholeRun_ = state_ != 0;
            stateSince_ = pendingSince_;
            state_ = side;
            pending_ = 0;
        }
    } else if (side == state_) {
        pending_ = 0;
    }
    if (steps_ > static_cast<std::uint64_t>(kMaxSeconds / kStepSeconds) + 8) return;
    if (state_ == 1) {
        onLow_ += pLow, offHigh_ += pHigh, ++lowSteps_;
    } else if (state_ == -1) {
        offLow_ += pLow, onHigh_ += pHigh, ++highSteps_;
    }
    if (state_ != 0) powers_.push_back({static_cast<float>(pLow), static_cast<float>(pHigh)});
}

KeyingProbe::Verdict KeyingProbe::Judge() const
{
    Verdict v;
    const bool over = Seconds() >= kMaxSeconds;
    if (Seconds() < kMinSeconds || runs_.size() < kMinRuns || lowSteps_ == 0 || highSteps_ == 0) {
        v.Rejected = over;
        return v;
    }
    const double onLow = onLow_ / static_cast<double>(lowSteps_), offLow = offLow_ / static_cast<double>(highSteps_);
    const double onHigh = onHigh_ / static_cast<double>(highSteps_), offHigh = offHigh_ / static_cast<double>(lowSteps_);
    // Each tone clearly on in its own state and off in the other's.
    const bool contrast = onLow > 4 * offLow && onHigh > 4 * offHigh;
    std::size_t together = 0;
    for (const auto& p : powers_) {
        const bool low = p[0] > onLow / 4, high = p[1] > onHigh / 4;
        if (low == high) ++together;
    }
    const bool apart = static_cast<double>(together) < 0.25 * static_cast<double>(powers_.size());
    const RateFit rate = FitRate(runs_, maxBaud_);
    if (!contrast || !apart || rate.Baud == 0) {
        v.Rejected = over;
        return v;
    }
    v.Keyed = true;
    v.Baud = rate.Baud;
    // A mark run that holds the stop bits ends on a half bit; a space run never does.
    std::size_t halfLow = 0, halfHigh = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const double bits = runs_[i] * rate.Baud;
        if (bits < 1.3 || bits > 10) continue;
        const double fraction = bits - std::floor(bits);
        if (std::fabs(fraction - 0.5) < 0.2) (runTones_[i] == 1 ? halfLow : halfHigh) += 1;
    }
    if (halfLow + halfHigh >= 3 && (halfLow >= 2 * halfHigh || halfHigh >= 2 * halfLow))
        v.LowIsMark = halfLow > halfHigh;
    else
        v.LowIsMark = lowSteps_ >= highSteps_;  // no half-bit stops: the tone on longer is the mark
    return v;
}

} // namespace zorvek
