#include "modem/fskdemodulator.h"

#include <complex>  // before liquid.h: it then uses std::complex

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modem/fftplanlock.h"

namespace zorvek {

namespace {

using cfloat = std::complex<float>;

float RadiansPerSample(double hz, double sampleRate) { return static_cast<float>(2.0 * M_PI * hz / sampleRate); }

// The time constant, in bits, of the levels of each tone on and off. Longer averages the
// noise better; shorter follows a fading tone. Measured on noise and on selective fading.
constexpr float kTrackBits = 2.0f;
// On the sender's clock, the part of a character's own best timing that moves the clock.
constexpr double kClockGain = 0.25;
// Looks at the spectrum (eight a second) before its average is trusted.
constexpr int kSettledLooks = 4;
// Bad characters in a row after which the sender's clock is no longer trusted.
constexpr int kMaxMisses = 2;
// The AFC moves only to a pair of spectral lines this far above the band's noise floor.
constexpr float kAfcContrast = 6.0f;

} // namespace

struct FskDemodulator::State {
    State(double sampleRate, const ModemTones& t, const ModemFraming& f, const DemodulatorOptions& o);
    ~State();

    void Decimated(cfloat z, std::string& received);
    void Scan(std::string& received);
    void Evaluate(std::string& received);
    void Track(float m, float s);
    void UpdateSpectrum(std::string& received);
    void Retune();

    float Mark(std::uint64_t i) const { return ringM[i & mask]; }
    float Space(std::uint64_t i) const { return ringS[i & mask]; }
    // Above zero for mark: each envelope against the half-way point of its own range.
    float Decision(std::uint64_t i) const
    {
        return Mark(i) - Space(i) - ringT[i & mask];
    }

    double fs;
    ModemTones tones;
    ModemFraming framing;
    DemodulatorOptions options;
    double markOffset, spaceOffset;  // from the centre of the pair, Hz
    unsigned decimation;
    double fsd;         // rate after decimation
    double bitSamples;  // one bit at fsd
    int stopIndex;      // the first stop bit's place in the character
    int searchRadius;   // timing refinement, samples either way

    nco_crcf inputMixer = nullptr;
    firdecim_crcf decimator = nullptr;
    std::vector<cfloat> decimIn;
    std::size_t decimFill = 0;
    std::size_t decimTaps = 1;
    nco_crcf markNco = nullptr, spaceNco = nullptr;
    firfilt_crcf markFilter = nullptr, spaceFilter = nullptr;

    std::vector<float> ringM, ringS, ringT;  // envelopes, and the threshold at the time
    std::uint64_t mask = 0;
    std::uint64_t n = 0;  // decimated samples so far

    float markOn = 0, markOff = 0, spaceOn = 0, spaceOff = 0;
    float track = 1;

    std::uint64_t huntPos = 0;
    bool pending = false;
    double startAt = 0;    // of the character pending: where the start bit's output peaks
    bool onClock = false;  // its start came from the last character's timing
    double expected = -1;  // where the next start bit should peak; below zero: unknown
    int misses = 0;

    std::uint64_t framingErrors = 0;
    std::uint64_t badSamples = 0;

    spgramcf spectrum = nullptr;
    unsigned nfft = 0;
    std::vector<float> psd;
    std::vector<float> power;  // averaged, linear
    int looks = 0;
    std::string held;  // characters from before the squelch could judge the signal
    unsigned afcCountdown = 0;
    unsigned afcHop = 0;
    double afc = 0;
    double quality = 0;
};

FskDemodulator::State::State(double sampleRate, const ModemTones& t, const ModemFraming& f,
                             const DemodulatorOptions& o)
    : fs(sampleRate), tones(t), framing(f), options(o)
{
    const double center = (tones.MarkHz + tones.SpaceHz()) / 2;
    markOffset = tones.MarkHz - center;
    spaceOffset = tones.SpaceHz() - center;
    // Keep the pair, the AFC's reach and the keying sidebands; at least 16 samples a bit.
    const double passband = tones.ShiftHz / 2 + (options.Afc ? options.AfcRangeHz : 0) + framing.Baud;
    const double wanted = std::max(3 * passband, 16 * framing.Baud);
    decimation = std::max(1u, static_cast<unsigned>(fs / wanted));
    fsd = fs / decimation;
    bitSamples = fsd / framing.Baud;
    stopIndex = 1 + framing.DataBits + framing.ParityBits();
    searchRadius = std::max(1, static_cast<int>(bitSamples / 3));

    inputMixer = nco_crcf_create(LIQUID_NCO);
    nco_crcf_set_frequency(inputMixer, RadiansPerSample(center, fs));
    if (decimation > 1) {
        const double transition = (fsd - 2 * passband) / fs;
        decimTaps = static_cast<std::size_t>(std::ceil(52.0 / (14.36 * transition))) | 1u;
        std::vector<float> h(decimTaps);
        liquid_firdes_kaiser(static_cast<unsigned>(decimTaps), static_cast<float>(0.5 / decimation), 60.0f, 0.0f,
                             h.data());
        float sum = 0;
        for (float x : h) sum += x;
        for (float& x : h) x /= sum;
        decimator = firdecim_crcf_create(decimation, h.data(), static_cast<unsigned>(decimTaps));
    }
    decimIn.resize(decimation);

    markNco = nco_crcf_create(LIQUID_NCO);
    spaceNco = nco_crcf_create(LIQUID_NCO);
    Retune();
    const unsigned taps = std::max(1u, static_cast<unsigned>(std::lround(bitSamples)));
    markFilter = firfilt_crcf_create_rect(taps);
    spaceFilter = firfilt_crcf_create_rect(taps);
    firfilt_crcf_set_scale(markFilter, 1.0f / static_cast<float>(taps));
    firfilt_crcf_set_scale(spaceFilter, 1.0f / static_cast<float>(taps));

    std::size_t ring = 1;
    while (ring < 4 * (stopIndex + 3) * bitSamples) ring <<= 1;
    ringM.assign(ring, 0.0f);
    ringS.assign(ring, 0.0f);
    ringT.assign(ring, 0.0f);
    track = 1.0f - std::exp(-1.0f / (kTrackBits * static_cast<float>(bitSamples)));
    mask = ring - 1;

    {
        nfft = 64;
        while (nfft < fsd / 4) nfft <<= 1;
        const std::lock_guard lock(FftPlanLock());
        spectrum = spgramcf_create(nfft, LIQUID_WINDOW_HANN, nfft, nfft / 4);
        psd.resize(nfft);
        power.assign(nfft, 0.0f);
        afcHop = static_cast<unsigned>(fsd / 8);
        afcCountdown = afcHop;
    }
}

FskDemodulator::State::~State()
{
    nco_crcf_destroy(inputMixer);
    if (decimator) firdecim_crcf_destroy(decimator);
    nco_crcf_destroy(markNco);
    nco_crcf_destroy(spaceNco);
    firfilt_crcf_destroy(markFilter);
    firfilt_crcf_destroy(spaceFilter);
    const std::lock_guard lock(FftPlanLock());
    spgramcf_destroy(spectrum);
}

void FskDemodulator::State::Retune()
{
    nco_crcf_set_frequency(markNco, RadiansPerSample(markOffset + afc, fsd));
    nco_crcf_set_frequency(spaceNco, RadiansPerSample(spaceOffset + afc, fsd));
}

void FskDemodulator::State::Decimated(cfloat z, std::string& received)
{
    spgramcf_push(spectrum, z);
    if (--afcCountdown == 0) {
        afcCountdown = afcHop;
        UpdateSpectrum(received);
    }
    cfloat a, b, ya, yb;
    nco_crcf_mix_down(markNco, z, &a);
    nco_crcf_mix_down(spaceNco, z, &b);
    nco_crcf_step(markNco);
    nco_crcf_step(spaceNco);
    firfilt_crcf_push(markFilter, a);
    firfilt_crcf_push(spaceFilter, b);
    firfilt_crcf_execute(markFilter, &ya);
    firfilt_crcf_execute(spaceFilter, &yb);
    const float m = std::abs(ya), sp = std::abs(yb);
    Track(m, sp);
    ringM[n & mask] = m;
    ringS[n & mask] = sp;
    ringT[n & mask] = 0.5f * (markOn + markOff - spaceOn - spaceOff);
    ++n;
    Scan(received);
}

// Hunts for a start bit (the decision going from mark to space), then waits until the
// whole character is in before deciding it. Back-to-back characters keep the sender's
// clock: an edge close to where the last character says the next one starts is taken to
// be there, and a start edge lost in the noise is assumed there.
void FskDemodulator::State::Scan(std::string& received)
{
    for (;;) {
        if (!pending) {
            // The crossing lies half a bit before the start bit's whole-bit output.
            const double predictedCrossing = expected - bitSamples / 2;
            const bool predicting = expected >= 0;
            std::uint64_t i = huntPos + 1;
            float before = Decision(huntPos);
            bool forced = false;
            for (; i < n; ++i) {
                if (predicting && static_cast<double>(i) > predictedCrossing + bitSamples) {
                    forced = true;
                    break;
                }
                const float now = Decision(i);
                if (before >= 0 && now < 0) break;
                before = now;
            }
            if (i >= n) {
                huntPos = n > 0 ? n - 1 : 0;
                return;
            }
            huntPos = i;
            pending = true;
            if (forced) {
                startAt = expected;
                onClock = true;
            } else {
                const float after = Decision(i);
                const double crossing = static_cast<double>(i - 1) + before / (before - after);
                onClock = predicting && std::fabs(crossing - predictedCrossing) <= bitSamples / 3;
                startAt = onClock ? expected : crossing + bitSamples / 2;
            }
        }
        const double last = startAt + stopIndex * bitSamples + searchRadius;
        if (std::lround(last) >= static_cast<long>(n)) return;
        pending = false;
        Evaluate(received);
    }
}

void FskDemodulator::State::Evaluate(std::string& received)
{
    // The timing that makes every bit of the character most distinct.
    int best = 0;
    float bestScore = -1;
    for (int d = -searchRadius; d <= searchRadius; ++d) {
        float score = 0;
        for (int k = 0; k <= stopIndex; ++k)
            score += std::fabs(Decision(static_cast<std::uint64_t>(std::lround(startAt + d + k * bitSamples))));
        if (score > bestScore) bestScore = score, best = d;
    }
    // On the sender's clock a character's own best timing is mostly noise: the clock moves
    // only by part of it, averaging the timing over characters.
    const double start = onClock ? startAt + kClockGain * best : startAt + best;
    std::uint64_t at[12];
    bool bit[12];
    for (int k = 0; k <= stopIndex; ++k) {
        at[k] = static_cast<std::uint64_t>(std::lround(start + k * bitSamples));
        bit[k] = Decision(at[k]) > 0;
    }
    const double next = start + framing.BitsPerCharacter() * bitSamples;
    if (bit[0]) {
        expected = -1;  // a false start: hunt on from this edge
        return;
    }
    unsigned value = 0;
    for (int j = 0; j < framing.DataBits; ++j)
        if (bit[1 + j]) value |= 1u << j;
    bool framed = bit[stopIndex];
    if (framed && framing.Parity != LineParity::None)
        framed = bit[stopIndex - 1] == (ParityBit(value, framing.DataBits, framing.Parity) != 0);
    // As a UART does, the next start bit is looked for after this stop bit.
    huntPos = at[stopIndex];
    if (!framed) {
        ++framingErrors;
        // On the sender's clock one bad character may be noise: the clock runs on.
        expected = onClock && ++misses <= kMaxMisses ? next : -1;
        return;
    }
    expected = next;
    misses = 0;
    if (options.Squelch <= 0 || quality >= options.Squelch)
        received += static_cast<char>(value);
    else if (looks < kSettledLooks)
        held += static_cast<char>(value);  // the squelch decides once its average has settled
}

// Decision-directed levels: whichever tone is the stronger now is taken as the one sent,
// its level is the tone's "on" level and the other's is that tone's "off" level. Each tone
// thus keeps its own pair, and its own half of the threshold, through a fade.
void FskDemodulator::State::Track(float m, float s)
{
    if (m > s) {
        markOn += track * (m - markOn);
        spaceOff += track * (s - spaceOff);
    } else {
        spaceOn += track * (s - spaceOn);
        markOff += track * (m - markOff);
    }
}

void FskDemodulator::State::UpdateSpectrum(std::string& received)
{
    // The periodogram averages the transforms since the last look; across looks, an
    // average over about a second.
    if (spgramcf_get_num_transforms(spectrum) == 0) return;
    spgramcf_get_psd(spectrum, psd.data());  // dB, zero frequency in the middle
    spgramcf_clear(spectrum);
    const float alpha = looks < 8 ? 1.0f / static_cast<float>(++looks) : 0.125f;
    for (unsigned k = 0; k < nfft; ++k) power[k] += alpha * (std::pow(10.0f, psd[k] / 10.0f) - power[k]);
    const double binHz = fsd / nfft;
    auto at = [&](double hz) {
        const double x = hz / binHz + nfft / 2.0;
        if (x < 0 || x >= nfft - 1) return 0.0f;
        const auto i = static_cast<unsigned>(x);
        const float frac = static_cast<float>(x - i);
        return power[i] * (1 - frac) + power[i + 1] * frac;
    };
    double bestOffset = 0;
    float bestScore = 0;
    for (double d = -options.AfcRangeHz; d <= options.AfcRangeHz; d += 1.0) {
        const float score = at(markOffset + d) + at(spaceOffset + d);
        if (score > bestScore) bestScore = score, bestOffset = d;
    }
    std::vector<float> band;
    const double reach = tones.ShiftHz / 2 + options.AfcRangeHz + framing.Baud;
    for (unsigned k = 0; k < nfft; ++k)
        if (std::fabs((k - nfft / 2.0) * binHz) <= reach) band.push_back(power[k]);
    if (band.empty()) return;
    // The lower quartile: the noise floor, even where the keying fills much of the band.
    std::nth_element(band.begin(), band.begin() + band.size() / 4, band.end());
    const float floor = std::max(band[band.size() / 4], 1e-12f);
    // A young average has peaks that noise alone makes.
    quality = looks < kSettledLooks ? 0.0 : (at(markOffset + afc) + at(spaceOffset + afc)) / (2 * floor);
    if (looks == kSettledLooks && !held.empty()) {
        if (quality >= options.Squelch) received += held;
        held.clear();
    }
    // Early looks average too little to trust a peak.
    if (!options.Afc || looks < kSettledLooks || bestScore < 2 * kAfcContrast * floor) return;
    afc += 0.5 * (bestOffset - afc);
    Retune();
}

FskDemodulator::FskDemodulator(double sampleRate, const ModemTones& tones, const ModemFraming& framing,
                               const DemodulatorOptions& options)
    : s_(std::make_unique<State>(sampleRate, tones, framing, options))
{
}

FskDemodulator::~FskDemodulator() = default;

void FskDemodulator::Process(const float* samples, std::size_t count, std::string& received)
{
    State& s = *s_;
    for (std::size_t i = 0; i < count; ++i) {
        float x = samples[i];
        if (!(std::fabs(x) <= kMaxSample)) {  // also NaN
            x = 0.0f;
            ++s.badSamples;
        }
        cfloat y;
        nco_crcf_mix_down(s.inputMixer, cfloat(x, 0.0f), &y);
        nco_crcf_step(s.inputMixer);
        if (!s.decimator) {
            s.Decimated(y, received);
            continue;
        }
        s.decimIn[s.decimFill++] = y;
        if (s.decimFill == s.decimation) {
            s.decimFill = 0;
            cfloat z;
            firdecim_crcf_execute(s.decimator, s.decimIn.data(), &z);
            s.Decimated(z, received);
        }
    }
}

void FskDemodulator::Flush(std::string& received)
{
    const State& s = *s_;
    const double bits = s.stopIndex + 3 + 2 * s.searchRadius / s.bitSamples;
    const auto count = static_cast<std::size_t>(s.decimTaps + std::ceil(bits * s.bitSamples) * s.decimation);
    const std::vector<float> silence(count, 0.0f);
    Process(silence.data(), silence.size(), received);
}

double FskDemodulator::SignalQuality() const { return s_->quality; }

bool FskDemodulator::SquelchOpen() const { return s_->options.Squelch <= 0 || SignalQuality() >= s_->options.Squelch; }

double FskDemodulator::AfcOffsetHz() const { return s_->afc; }

std::uint64_t FskDemodulator::FramingErrors() const { return s_->framingErrors; }

std::uint64_t FskDemodulator::BadSamples() const { return s_->badSamples; }

} // namespace zorvek
