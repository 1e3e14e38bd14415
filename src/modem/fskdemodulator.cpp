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
// The AFC moves only to a pair of spectral lines, both this far above the band's noise floor.
constexpr float kAfcContrast = 6.0f;
// A character whose bits, at their centres, stand this far above the other tone (the sum
// of the stronger over the sum of the weaker envelope) is a signal's: noise alone makes
// about 1.8. Only such characters keep the AFC following.
constexpr float kCharContrast = 2.4f;
// The tones over the last half second must stand this far over the floor for the squelch
// to stay open: noise alone averages 1.
constexpr double kRecentOpen = 1.6;
// Without evidence of a keyed signal, each look of the spectrum takes the AFC this part
// of the way back to the set tones (eight looks a second: about a quarter of a second).
constexpr double kAfcReturn = 0.35;
// A signal is being copied while good characters came within this time.
constexpr double kCopyingSeconds = 1.0;
// While copying, the AFC moves to a place whose evidence is this much better.
constexpr float kAfcBetter = 1.3f;
// Without copy, one look's spectrum must show both tones this far above the floor.
constexpr float kAfcAcquire = 8.0f;
// A new receiver keeps its first decimated samples this long: when its AFC first finds a
// signal off the set tones, it reads them again on the tones found, so the characters sent
// while the AFC looked are not lost.
constexpr double kFirstSeconds = 1.5;
// A new receiver's AFC has found a signal elsewhere when that place's evidence is this much
// better than the set tones' (a signal off tune: 17 to 100 at 0 and +10 dB; noise at -8 dB
// on a signal on tune reached 6.6), and it lies at least kFoundHz away.
constexpr float kFoundBetter = 10.0f;
constexpr double kFoundHz = 10.0;
// For the AFC, the floor lies no deeper than this under the band's strongest line. Digital
// silence, a sound card looped back or a clean file has next to no noise, and there the
// splatter of a shaped key-down or the skirt of a lone carrier stands far above the floor
// and reads as both tones; a keyed signal's own tones stand within a few dB of its top.
constexpr float kAfcDeepestFloor = 1e-3f;  // 30 dB

// The band-limiting filter before each tone's one-bit average: its cutoff, in bits per
// second, from the tone, and its transition band.
double WidthBauds(FilterWidth w)
{
    switch (w) {
    case FilterWidth::Narrow: return 0.9;
    case FilterWidth::Normal: return 1.4;
    case FilterWidth::Wide: return 2.5;
    }
    return 1.4;
}

double AfcGain(AfcSpeed speed)
{
    switch (speed) {
    case AfcSpeed::Slow: return 0.15;
    case AfcSpeed::Normal: return 0.5;
    case AfcSpeed::Fast: return 1.0;
    }
    return 0.5;
}

} // namespace

struct FskDemodulator::State {
    State(double sampleRate, const ModemTones& t, const ModemFraming& f, const DemodulatorOptions& o);
    ~State();

    void Decimated(cfloat z, std::string& received);
    void Tones(cfloat z, std::string& received);
    void ReadFirstAgain(std::string& received);
    void Scan(std::string& received);
    void Evaluate(std::string& received);
    void Track(float m, float s);
    void UpdateSpectrum(std::string& received);
    void Retune();

    float Mark(std::uint64_t i) const { return ringM[i & mask]; }
    float Space(std::uint64_t i) const { return ringS[i & mask]; }
    // Above zero for mark (see Decide), as it was when the sample came.
    float Decision(std::uint64_t i) const { return ringD[i & mask]; }
    float Decide(float m, float s) const;
    void SetCentre();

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
    firfilt_crcf markBand = nullptr, spaceBand = nullptr;  // band-limiting
    firfilt_crcf markFilter = nullptr, spaceFilter = nullptr;  // one bit
    std::size_t bandTaps = 1;

    std::vector<float> ringM, ringS, ringD;  // envelopes, and the decision at the time
    std::uint64_t mask = 0;
    std::uint64_t n = 0;  // decimated samples so far

    float markOn = 0, markOff = 0, spaceOn = 0, spaceOff = 0;
    float track = 1;

    std::uint64_t huntPos = 0;
    double markRun = 0;  // samples of mark just before the hunt's place
    bool pending = false;
    double startAt = 0;    // of the character pending: where the start bit's output peaks
    bool onClock = false;  // its start came from the last character's timing
    bool forcedStart = false;  // no edge seen: assumed where the clock says
    double expected = -1;  // where the next start bit should peak; below zero: unknown
    int misses = 0;

    std::uint64_t framingErrors = 0;
    std::uint64_t badSamples = 0;
    double afcGain = 0.5;
    static constexpr int kRecentLooks = 4;
    float recentTones[kRecentLooks] = {};
    unsigned recentAt = 0;
    double recentQuality = 0;
    // The squelch: the average over a second opens it (noise seldom reaches the level
    // there); the last half second closes it when the tones have gone back to the floor.
    bool Open() const
    {
        return options.Squelch <= 0 || (quality >= options.Squelch && recentQuality >= kRecentOpen);
    }
    std::uint64_t lastGood = 0;  // decimated sample of the last character that passed

    spgramcf spectrum = nullptr;
    unsigned nfft = 0;
    std::vector<float> psd;
    std::vector<float> power;  // averaged, linear
    int looks = 0;
    std::string held;  // characters from before the squelch could judge the signal
    bool judgeHeld = false;  // held characters wait for the next look's squelch
    bool delivered = false;  // a character has left: what came before is not read again
    std::vector<cfloat> first;  // the decimated samples since the start (see kFirstSeconds)
    bool keepingFirst = true;
    unsigned afcCountdown = 0;
    unsigned afcHop = 0;
    double afc = 0;
    double quality = 0;
    std::vector<ScopePoint> scope;  // not yet taken
};

FskDemodulator::State::State(double sampleRate, const ModemTones& t, const ModemFraming& f,
                             const DemodulatorOptions& o)
    : fs(sampleRate), tones(t), framing(f), options(o)
{
    const double center = (tones.MarkHz + tones.SpaceHz()) / 2;
    markOffset = tones.MarkHz - center;
    spaceOffset = tones.SpaceHz() - center;
    afcGain = AfcGain(options.Speed);
    // Keep the pair, the AFC's reach and the keying sidebands; at least 16 samples a bit.
    const double passband = tones.ShiftHz / 2 + (options.Afc ? options.AfcRangeHz : 0) + framing.Baud;
    const double wanted = std::max(3 * passband, 16 * framing.Baud);
    decimation = std::max(1u, static_cast<unsigned>(fs / wanted));
    fsd = fs / decimation;
    bitSamples = fsd / framing.Baud;
    stopIndex = 1 + framing.DataBits + framing.ParityBits();
    searchRadius = std::max(1, static_cast<int>(bitSamples / 3));

    inputMixer = nco_crcf_create(LIQUID_NCO);
    SetCentre();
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
    {
        // Sized to the rate, and never reaching the other tone: a narrow shift gets a
        // narrower filter.
        const double cutoff = std::min(WidthBauds(options.Width) * framing.Baud, 0.75 * tones.ShiftHz);
        const double transition = std::min(0.5 * framing.Baud, cutoff) / fsd;
        bandTaps = static_cast<std::size_t>(std::ceil(52.0 / (14.36 * transition))) | 1u;
        std::vector<float> h(bandTaps);
        liquid_firdes_kaiser(static_cast<unsigned>(bandTaps), static_cast<float>(cutoff / fsd), 60.0f, 0.0f, h.data());
        float sum = 0;
        for (float x : h) sum += x;
        for (float& x : h) x /= sum;
        markBand = firfilt_crcf_create(h.data(), static_cast<unsigned>(bandTaps));
        spaceBand = firfilt_crcf_create(h.data(), static_cast<unsigned>(bandTaps));
    }
    const unsigned taps = std::max(1u, static_cast<unsigned>(std::lround(bitSamples)));
    markFilter = firfilt_crcf_create_rect(taps);
    spaceFilter = firfilt_crcf_create_rect(taps);
    firfilt_crcf_set_scale(markFilter, 1.0f / static_cast<float>(taps));
    firfilt_crcf_set_scale(spaceFilter, 1.0f / static_cast<float>(taps));

    std::size_t ring = 1;
    while (ring < 4 * (stopIndex + 3) * bitSamples) ring <<= 1;
    ringM.assign(ring, 0.0f);
    ringS.assign(ring, 0.0f);
    ringD.assign(ring, 0.0f);
    // The hunt starts once the filters are full and the levels have had a bit to form:
    // the onset of the audio is no start bit.
    huntPos = bandTaps / 2 + static_cast<std::uint64_t>(bitSamples);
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
    firfilt_crcf_destroy(markBand);
    firfilt_crcf_destroy(spaceBand);
    firfilt_crcf_destroy(markFilter);
    firfilt_crcf_destroy(spaceFilter);
    const std::lock_guard lock(FftPlanLock());
    spgramcf_destroy(spectrum);
}

void FskDemodulator::State::SetCentre()
{
    nco_crcf_set_frequency(inputMixer, RadiansPerSample((tones.MarkHz + tones.SpaceHz()) / 2, fs));
}

void FskDemodulator::State::Retune()
{
    nco_crcf_set_frequency(markNco, RadiansPerSample(markOffset + afc, fsd));
    nco_crcf_set_frequency(spaceNco, RadiansPerSample(spaceOffset + afc, fsd));
}

void FskDemodulator::State::Decimated(cfloat z, std::string& received)
{
    spgramcf_push(spectrum, z);
    if (keepingFirst) {
        if (first.size() < static_cast<std::size_t>(kFirstSeconds * fsd))
            first.push_back(z);
        else
            keepingFirst = false, first = {};
    }
    if (--afcCountdown == 0) {
        afcCountdown = afcHop;
        UpdateSpectrum(received);
    }
    Tones(z, received);
}

// The AFC has found a signal off the set tones before anything was delivered: the tone
// filters, levels and hunt start again on the tones found and read the samples kept since
// the start; what they decode waits for the squelch's next look. (The spectrum is the same
// whatever the tones, and is not run again.)
void FskDemodulator::State::ReadFirstAgain(std::string& received)
{
    for (firfilt_crcf f : {markBand, spaceBand, markFilter, spaceFilter}) firfilt_crcf_reset(f);
    nco_crcf_set_phase(markNco, 0.0f);
    nco_crcf_set_phase(spaceNco, 0.0f);
    std::fill(ringM.begin(), ringM.end(), 0.0f);
    std::fill(ringS.begin(), ringS.end(), 0.0f);
    std::fill(ringD.begin(), ringD.end(), 0.0f);
    markOn = markOff = spaceOn = spaceOff = 0;
    huntPos = bandTaps / 2 + static_cast<std::uint64_t>(bitSamples);
    markRun = 0;
    pending = false;
    expected = -1;
    misses = 0;
    held.clear();
    judgeHeld = true;
    // The tones' recent power was read where the AFC stood: the squelch reads it anew.
    std::fill(std::begin(recentTones), std::end(recentTones), 0.0f);
    recentAt = 0;
    const std::vector<cfloat> again = std::move(first);
    first = {};
    keepingFirst = false;
    // The newest sample is kept but not yet through the tone filters: it follows this.
    const std::uint64_t now = n;
    n = 0;
    std::vector<ScopePoint> drawn = std::move(scope);  // these were drawn once already
    for (std::size_t i = 0; i + 1 < again.size(); ++i) Tones(again[i], received);
    scope = std::move(drawn);
    n = now;
}

void FskDemodulator::State::Tones(cfloat z, std::string& received)
{
    cfloat a, b, ya, yb;
    nco_crcf_mix_down(markNco, z, &a);
    nco_crcf_mix_down(spaceNco, z, &b);
    nco_crcf_step(markNco);
    nco_crcf_step(spaceNco);
    firfilt_crcf_push(markBand, a);
    firfilt_crcf_push(spaceBand, b);
    firfilt_crcf_execute(markBand, &a);
    firfilt_crcf_execute(spaceBand, &b);
    {
        // The scope: each band-limited tone back at its own offset from the centre, so a
        // tone on draws a line along its axis and the two together ellipses, against the
        // stronger tone's level. Nobody taking them costs one erase now and then.
        cfloat xm, xs;
        nco_crcf_mix_up(markNco, a, &xm);
        nco_crcf_mix_up(spaceNco, b, &xs);
        const float level = std::max({markOn, spaceOn, 1e-9f});
        if (scope.size() >= 2 * ScopeTrace::kKept)
            scope.erase(scope.begin(), scope.end() - static_cast<long>(ScopeTrace::kKept));
        scope.push_back({xm.real() / level, xs.real() / level});
    }
    firfilt_crcf_push(markFilter, a);
    firfilt_crcf_push(spaceFilter, b);
    firfilt_crcf_execute(markFilter, &ya);
    firfilt_crcf_execute(spaceFilter, &yb);
    const float m = std::abs(ya), sp = std::abs(yb);
    Track(m, sp);
    ringM[n & mask] = m;
    ringS[n & mask] = sp;
    ringD[n & mask] = Decide(m, sp);
    ++n;
    Scan(received);
}

// Above zero for mark. With both tones, each envelope against the half-way point of its
// own range (so each tone keeps its own threshold through a fade). Weighing each tone by
// its level over its floor was tried: it lost more characters on selective fading and in
// white noise. With one tone set, that tone against its own half-way point, weighed by
// its span so the scale stays that of an envelope.
float FskDemodulator::State::Decide(float m, float s) const
{
    switch (options.Use) {
    case ToneUse::MarkOnly: return m - 0.5f * (markOn + markOff);
    case ToneUse::SpaceOnly: return 0.5f * (spaceOn + spaceOff) - s;
    case ToneUse::Both: break;
    }
    return m - s - 0.5f * (markOn + markOff - spaceOn - spaceOff);
}

// Hunts for a start bit (the decision going from mark to space), then waits until the
// whole character is in before deciding it. Back-to-back characters keep the sender's
// clock: an edge close to where the last character says the next one starts is taken to
// be there, and a start edge lost in the noise is assumed there.
void FskDemodulator::State::Scan(std::string& received)
{
    for (;;) {
        if (!pending) {
            if (huntPos + 1 >= n) return;  // still settling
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
                // Off the sender's clock a start bit must follow a steady mark: the onset
                // of a tone after silence rings through the filters and is no edge.
                if (before >= 0 && now < 0 && (predicting || markRun >= bitSamples / 3)) break;
                markRun = now > 0 ? markRun + 1 : 0;
                before = now;
            }
            if (i >= n) {
                huntPos = n > 0 ? n - 1 : 0;
                return;
            }
            huntPos = i;
            pending = true;
            markRun = 0;
            forcedStart = forced;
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
    float stronger = 0, weaker = 0;
    for (int k = 0; k <= stopIndex; ++k) {
        at[k] = static_cast<std::uint64_t>(std::lround(start + k * bitSamples));
        bit[k] = Decision(at[k]) > 0;
        // The tone the decision chose against the other; with one tone set, that tone
        // against its own floor or its own "on" level.
        const float mk = Mark(at[k]), sp = Space(at[k]);
        float on = bit[k] ? mk : sp, off = bit[k] ? sp : mk;
        if (options.Use == ToneUse::MarkOnly) on = bit[k] ? mk : markOn, off = bit[k] ? markOff : mk;
        if (options.Use == ToneUse::SpaceOnly) on = bit[k] ? spaceOn : sp, off = bit[k] ? sp : spaceOff;
        stronger += on;
        weaker += off;
    }
    const double next = start + framing.BitsPerCharacter() * bitSamples;
    if (onClock) {
        // On the sender's clock the start and stop bits are known: when one of them reads
        // wrong and it is also the least certain bit of the character, noise flipped it and
        // the data bits are most likely right. Dropping the character would lose it for
        // sure; in white noise this keeps about a fifth of the characters lost. A start
        // assumed without an edge may be the signal's end: its start bit must read right.
        int weakest = 0;
        float weakestSize = HUGE_VALF;
        for (int k = 0; k <= stopIndex; ++k)
            if (const float size = std::fabs(Decision(at[k])); size < weakestSize) weakestSize = size, weakest = k;
        if (weakest == 0 && !forcedStart) bit[0] = false;
        if (weakest == stopIndex) bit[stopIndex] = true;
    }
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
    if (Open() && !judgeHeld) {
        received += static_cast<char>(value);
        delivered = true;
        // Only a character clear of the noise says a signal is being copied.
        if (stronger >= kCharContrast * weaker) lastGood = n;
    }
    else if (looks < kSettledLooks || judgeHeld)
        held += static_cast<char>(value);  // the squelch decides once its average has settled
}

// Decision-directed levels: whichever tone is the stronger now is taken as the one sent,
// its level is the tone's "on" level and the other's is that tone's "off" level. Each tone
// thus keeps its own pair, and its own half of the threshold, through a fade. A tone set
// to be used alone is judged against its own half-way point instead: the other may not be
// there at all.
void FskDemodulator::State::Track(float m, float s)
{
    const ToneUse use = options.Use;
    bool mark = m > s;
    if (use == ToneUse::MarkOnly) mark = m > 0.5f * (markOn + markOff);
    if (use == ToneUse::SpaceOnly) mark = s < 0.5f * (spaceOn + spaceOff);
    if (mark) {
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
    auto interpolate = [&](const std::vector<float>& p, double hz) {
        const double x = hz / binHz + nfft / 2.0;
        if (x < 0 || x >= nfft - 1) return 0.0f;
        const auto i = static_cast<unsigned>(x);
        const float frac = static_cast<float>(x - i);
        return p[i] * (1 - frac) + p[i + 1] * frac;
    };
    auto at = [&](double hz) { return interpolate(power, hz); };
    const double reach = tones.ShiftHz / 2 + options.AfcRangeHz + framing.Baud;
    std::vector<float> band;
    // The lower quartile of the band: the noise floor, even where the keying fills much of
    // it. Also, for the AFC, that floor kept within kAfcDeepestFloor of the band's top.
    auto floorOf = [&](const std::vector<float>& p, float& afcFloor) {
        band.clear();
        for (unsigned k = 0; k < nfft; ++k)
            if (std::fabs((k - nfft / 2.0) * binHz) <= reach) band.push_back(p[k]);
        if (band.empty()) return afcFloor = 1e-12f;
        const float top = *std::max_element(band.begin(), band.end());
        std::nth_element(band.begin(), band.begin() + band.size() / 4, band.end());
        const float floor = std::max(band[band.size() / 4], 1e-12f);
        afcFloor = std::max(floor, kAfcDeepestFloor * top);
        return floor;
    };
    float afcFloor = 0;
    const float floor = floorOf(power, afcFloor);
    if (band.empty()) return;
    // The tones' power over the last few looks against the floor of the longer average:
    // it falls within a few hundred milliseconds of a signal's end, where the average
    // over a second would hold the squelch open for seconds after a strong one.
    for (unsigned k = 0; k < nfft; ++k) psd[k] = std::pow(10.0f, psd[k] / 10.0f);
    recentTones[recentAt++ % kRecentLooks] =
        interpolate(psd, markOffset + afc) + interpolate(psd, spaceOffset + afc);
    float recent = 0;
    for (const float r : recentTones) recent += r;
    recent /= static_cast<float>(std::min<unsigned>(recentAt, kRecentLooks));
    // A young average has peaks that noise alone makes.
    quality = looks < kSettledLooks ? 0.0 : (at(markOffset + afc) + at(spaceOffset + afc)) / (2 * floor);
    recentQuality = looks < kSettledLooks ? 0.0 : recent / (2 * floor);
    // Held characters are judged after the AFC's step: a signal it finds off the set tones
    // is read again from the start, and what was held until then was read off tune.
    const bool judge = looks >= kSettledLooks && (looks == kSettledLooks || judgeHeld);
    bool readAgain = false;
    const auto judgeHeldCharacters = [&] {
        if (!judge || readAgain) return;  // read again: judged at the next look
        if (!held.empty() && Open()) received += held, delivered = true;
        held.clear();
        judgeHeld = false;
    };
    if (!options.Afc || looks < 2) return judgeHeldCharacters();

    // Evidence of a keyed signal: both tones at the set shift. The weaker of the two
    // counts, so a lone carrier or one tone of a neighbour scores nothing.
    auto best = [&](const std::vector<float>& p, double& offset) {
        float bestScore = 0;
        for (double d = -options.AfcRangeHz; d <= options.AfcRangeHz; d += 1.0) {
            const float score = std::min(interpolate(p, markOffset + d), interpolate(p, spaceOffset + d));
            if (score > bestScore) bestScore = score, offset = d;
        }
        return bestScore;
    };
    double offset = afc;
    const double before = afc;
    bool found = false;  // a signal elsewhere, not a correction
    const bool copying = n - lastGood < static_cast<std::uint64_t>(kCopyingSeconds * fsd);
    if (copying && looks >= kSettledLooks) {
        // Characters are coming: follow the averaged spectrum, and only for a clearly
        // better place (the top of a keyed signal's spectrum is broad).
        // Before anything has been copied, a place far better than this one is a signal found
        // elsewhere: straight there, and the samples kept since the start are read again.
        const float here = std::min(at(markOffset + afc), at(spaceOffset + afc));
        const float there = best(power, offset);
        if (there >= std::max(kAfcContrast * afcFloor, kAfcBetter * here)) {
            found = lastGood == 0 && !first.empty() && there >= kFoundBetter * here;
            afc += (found ? 1.0 : afcGain) * (offset - afc);
        }
    } else if (!copying) {
        // Nothing is being copied: the old average would hold the AFC on a signal that
        // has ended. Only this look's own spectrum counts, and it must show both tones
        // clearly; without them the AFC goes back to the set tones.
        // Against this look's own floor too (each kept near its own top): the average's
        // floor is from before the sound began, and its broad onset would read as tones.
        float lookFloor = 0;
        floorOf(psd, lookFloor);
        if (best(psd, offset) >= kAfcAcquire * std::max(afcFloor, lookFloor)) {
            // Clear evidence of a new signal: straight there, so few characters are lost.
            afc = offset;
            found = true;
        } else {
            afc -= kAfcReturn * afc;
            if (std::fabs(afc) < 0.5) afc = 0;
        }
    }
    Retune();
    if (found && !first.empty() && !delivered && std::fabs(afc - before) >= kFoundHz) {
        ReadFirstAgain(received);
        readAgain = true;
    }
    judgeHeldCharacters();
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
    const auto count = static_cast<std::size_t>(
        s.decimTaps + (std::ceil(bits * s.bitSamples) + static_cast<double>(s.bandTaps)) * s.decimation);
    const std::vector<float> silence(count, 0.0f);
    Process(silence.data(), silence.size(), received);
}

void FskDemodulator::SetTones(const ModemTones& tones)
{
    State& s = *s_;
    if (tones == s.tones) return;
    if (tones.ShiftHz != s.tones.ShiftHz) {
        auto fresh = std::make_unique<State>(s.fs, tones, s.framing, s.options);
        fresh->framingErrors = s.framingErrors;
        fresh->badSamples = s.badSamples;
        s_ = std::move(fresh);
        return;
    }
    // The same filters, moved: the operator's new tones are the set ones, the AFC starts
    // from them.
    s.tones = tones;
    s.markOffset = tones.MarkHz - (tones.MarkHz + tones.SpaceHz()) / 2;
    s.spaceOffset = -s.markOffset;
    s.afc = 0;
    s.SetCentre();
    s.Retune();
    // Kept samples were mixed down for the old tones.
    s.first = {};
    s.keepingFirst = false;
}

void FskDemodulator::SetFraming(const ModemFraming& framing)
{
    State& s = *s_;
    if (framing == s.framing) return;
    // The rate sizes every filter: new ones, the counts and the AFC kept.
    auto fresh = std::make_unique<State>(s.fs, s.tones, framing, s.options);
    fresh->framingErrors = s.framingErrors;
    fresh->badSamples = s.badSamples;
    fresh->afc = s.afc;
    fresh->Retune();
    s_ = std::move(fresh);
}

void FskDemodulator::SetOptions(const DemodulatorOptions& options)
{
    State& s = *s_;
    if (options == s.options) return;
    if (options.Width != s.options.Width || options.AfcRangeHz != s.options.AfcRangeHz ||
        options.Afc != s.options.Afc) {
        auto fresh = std::make_unique<State>(s.fs, s.tones, s.framing, options);
        fresh->framingErrors = s.framingErrors;
        fresh->badSamples = s.badSamples;
        fresh->afc = options.Afc ? std::clamp(s.afc, -options.AfcRangeHz, options.AfcRangeHz) : 0.0;
        fresh->Retune();
        s_ = std::move(fresh);
        return;
    }
    s.options = options;
    s.afcGain = AfcGain(options.Speed);
}

const ModemTones& FskDemodulator::Tones() const { return s_->tones; }

const DemodulatorOptions& FskDemodulator::Options() const { return s_->options; }

// The lower of the two: the readout falls back as soon as the tones do.
double FskDemodulator::SignalQuality() const { return std::min(s_->quality, s_->recentQuality); }

bool FskDemodulator::SquelchOpen() const { return s_->Open(); }

double FskDemodulator::AfcOffsetHz() const { return s_->afc; }

void FskDemodulator::TakeScopePoints(std::vector<ScopePoint>& into)
{
    into.insert(into.end(), s_->scope.begin(), s_->scope.end());
    s_->scope.clear();
}

std::uint64_t FskDemodulator::FramingErrors() const { return s_->framingErrors; }

std::uint64_t FskDemodulator::BadSamples() const { return s_->badSamples; }

} // namespace zorvek
