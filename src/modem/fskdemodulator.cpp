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

    float Mark(std::uint64_t i) const { return RingM[i & Mask]; }
    float Space(std::uint64_t i) const { return RingS[i & Mask]; }
    // Above zero for mark (see Decide), as it was when the sample came.
    float Decision(std::uint64_t i) const { return RingD[i & Mask]; }
    float Decide(float m, float s) const;
    void SetCentre();

    double Fs;
    ModemTones CurrentTones;
    ModemFraming Framing;
    DemodulatorOptions Options;
    double MarkOffset, SpaceOffset;  // from the centre of the pair, Hz
    unsigned Decimation;
    double Fsd;         // rate after decimation
    double BitSamples;  // one bit at fsd
    int StopIndex;      // the first stop bit's place in the character
    int SearchRadius;   // timing refinement, samples either way

    nco_crcf InputMixer = nullptr;
    firdecim_crcf Decimator = nullptr;
    std::vector<cfloat> DecimIn;
    std::size_t DecimFill = 0;
    std::size_t DecimTaps = 1;
    nco_crcf MarkNco = nullptr, SpaceNco = nullptr;
    firfilt_crcf MarkBand = nullptr, SpaceBand = nullptr;  // band-limiting
    firfilt_crcf MarkFilter = nullptr, SpaceFilter = nullptr;  // one bit
    std::size_t BandTaps = 1;

    std::vector<float> RingM, RingS, RingD;  // envelopes, and the decision at the time
    std::uint64_t Mask = 0;
    std::uint64_t N = 0;  // decimated samples so far

    float MarkOn = 0, MarkOff = 0, SpaceOn = 0, SpaceOff = 0;
    float TrackGain = 1;

    std::uint64_t HuntPos = 0;
    double MarkRun = 0;  // samples of mark just before the hunt's place
    bool Pending = false;
    double StartAt = 0;    // of the character pending: where the start bit's output peaks
    bool OnClock = false;  // its start came from the last character's timing
    bool ForcedStart = false;  // no edge seen: assumed where the clock says
    double Expected = -1;  // where the next start bit should peak; below zero: unknown
    int Misses = 0;

    std::uint64_t FramingErrors = 0;
    std::uint64_t BadSamples = 0;
    double AfcLoopGain = 0.5;
    static constexpr int kRecentLooks = 4;
    float RecentTones[kRecentLooks] = {};
    unsigned RecentAt = 0;
    double RecentQuality = 0;
    // The squelch: the average over a second opens it (noise seldom reaches the level
    // there); the last half second closes it when the tones have gone back to the floor.
    bool Open() const
    {
        return Options.Squelch <= 0 || (Quality >= Options.Squelch && RecentQuality >= kRecentOpen);
    }
    std::uint64_t LastGood = 0;  // decimated sample of the last character that passed

    spgramcf Spectrum = nullptr;
    unsigned Nfft = 0;
    std::vector<float> Psd;
    std::vector<float> Power;  // averaged, linear
    int Looks = 0;
    std::string Held;  // characters from before the squelch could judge the signal
    bool JudgeHeld = false;  // held characters wait for the next look's squelch
    bool Delivered = false;  // a character has left: what came before is not read again
    std::vector<cfloat> First;  // the decimated samples since the start (see kFirstSeconds)
    bool KeepingFirst = true;
    unsigned AfcCountdown = 0;
    unsigned AfcHop = 0;
    double Afc = 0;
    double Quality = 0;
    std::vector<ScopePoint> Scope;  // not yet taken
};

FskDemodulator::State::State(double sampleRate, const ModemTones& t, const ModemFraming& f,
                             const DemodulatorOptions& o)
    : Fs(sampleRate), CurrentTones(t), Framing(f), Options(o)
{
    const double center = (CurrentTones.MarkHz + CurrentTones.SpaceHz()) / 2;
    MarkOffset = CurrentTones.MarkHz - center;
    SpaceOffset = CurrentTones.SpaceHz() - center;
    AfcLoopGain = AfcGain(Options.Speed);
    // Keep the pair, the AFC's reach and the keying sidebands; at least 16 samples a bit.
    const double passband = CurrentTones.ShiftHz / 2 + (Options.Afc ? Options.AfcRangeHz : 0) + Framing.Baud;
    const double wanted = std::max(3 * passband, 16 * Framing.Baud);
    Decimation = std::max(1u, static_cast<unsigned>(Fs / wanted));
    Fsd = Fs / Decimation;
    BitSamples = Fsd / Framing.Baud;
    StopIndex = 1 + Framing.DataBits + Framing.ParityBits();
    SearchRadius = std::max(1, static_cast<int>(BitSamples / 3));

    InputMixer = nco_crcf_create(LIQUID_NCO);
    SetCentre();
    if (Decimation > 1) {
        const double transition = (Fsd - 2 * passband) / Fs;
        DecimTaps = static_cast<std::size_t>(std::ceil(52.0 / (14.36 * transition))) | 1u;
        std::vector<float> h(DecimTaps);
        liquid_firdes_kaiser(static_cast<unsigned>(DecimTaps), static_cast<float>(0.5 / Decimation), 60.0f, 0.0f,
                             h.data());
        float sum = 0;
        for (float x : h) sum += x;
        for (float& x : h) x /= sum;
        Decimator = firdecim_crcf_create(Decimation, h.data(), static_cast<unsigned>(DecimTaps));
    }
    DecimIn.resize(Decimation);

    MarkNco = nco_crcf_create(LIQUID_NCO);
    SpaceNco = nco_crcf_create(LIQUID_NCO);
    Retune();
    {
        // Sized to the rate, and never reaching the other tone: a narrow shift gets a
        // narrower filter.
        const double cutoff = std::min(WidthBauds(Options.Width) * Framing.Baud, 0.75 * CurrentTones.ShiftHz);
        const double transition = std::min(0.5 * Framing.Baud, cutoff) / Fsd;
        BandTaps = static_cast<std::size_t>(std::ceil(52.0 / (14.36 * transition))) | 1u;
        std::vector<float> h(BandTaps);
        liquid_firdes_kaiser(static_cast<unsigned>(BandTaps), static_cast<float>(cutoff / Fsd), 60.0f, 0.0f, h.data());
        float sum = 0;
        for (float x : h) sum += x;
        for (float& x : h) x /= sum;
        MarkBand = firfilt_crcf_create(h.data(), static_cast<unsigned>(BandTaps));
        SpaceBand = firfilt_crcf_create(h.data(), static_cast<unsigned>(BandTaps));
    }
    const unsigned taps = std::max(1u, static_cast<unsigned>(std::lround(BitSamples)));
    MarkFilter = firfilt_crcf_create_rect(taps);
    SpaceFilter = firfilt_crcf_create_rect(taps);
    firfilt_crcf_set_scale(MarkFilter, 1.0f / static_cast<float>(taps));
    firfilt_crcf_set_scale(SpaceFilter, 1.0f / static_cast<float>(taps));

    std::size_t ring = 1;
    while (ring < 4 * (StopIndex + 3) * BitSamples) ring <<= 1;
    RingM.assign(ring, 0.0f);
    RingS.assign(ring, 0.0f);
    RingD.assign(ring, 0.0f);
    // The hunt starts once the filters are full and the levels have had a bit to form:
    // the onset of the audio is no start bit.
    HuntPos = BandTaps / 2 + static_cast<std::uint64_t>(BitSamples);
    TrackGain = 1.0f - std::exp(-1.0f / (kTrackBits * static_cast<float>(BitSamples)));
    Mask = ring - 1;

    {
        Nfft = 64;
        while (Nfft < Fsd / 4) Nfft <<= 1;
        const std::lock_guard lock(FftPlanLock());
        Spectrum = spgramcf_create(Nfft, LIQUID_WINDOW_HANN, Nfft, Nfft / 4);
        Psd.resize(Nfft);
        Power.assign(Nfft, 0.0f);
        AfcHop = static_cast<unsigned>(Fsd / 8);
        AfcCountdown = AfcHop;
    }
}

FskDemodulator::State::~State()
{
    nco_crcf_destroy(InputMixer);
    if (Decimator) firdecim_crcf_destroy(Decimator);
    nco_crcf_destroy(MarkNco);
    nco_crcf_destroy(SpaceNco);
    firfilt_crcf_destroy(MarkBand);
    firfilt_crcf_destroy(SpaceBand);
    firfilt_crcf_destroy(MarkFilter);
    firfilt_crcf_destroy(SpaceFilter);
    const std::lock_guard lock(FftPlanLock());
    spgramcf_destroy(Spectrum);
}

void FskDemodulator::State::SetCentre()
{
    nco_crcf_set_frequency(InputMixer, RadiansPerSample((CurrentTones.MarkHz + CurrentTones.SpaceHz()) / 2, Fs));
}

void FskDemodulator::State::Retune()
{
    nco_crcf_set_frequency(MarkNco, RadiansPerSample(MarkOffset + Afc, Fsd));
    nco_crcf_set_frequency(SpaceNco, RadiansPerSample(SpaceOffset + Afc, Fsd));
}

void FskDemodulator::State::Decimated(cfloat z, std::string& received)
{
    spgramcf_push(Spectrum, z);
    if (KeepingFirst) {
        if (First.size() < static_cast<std::size_t>(kFirstSeconds * Fsd))
            First.push_back(z);
        else
            KeepingFirst = false, First = {};
    }
    if (--AfcCountdown == 0) {
        AfcCountdown = AfcHop;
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
    for (firfilt_crcf f : {MarkBand, SpaceBand, MarkFilter, SpaceFilter}) firfilt_crcf_reset(f);
    nco_crcf_set_phase(MarkNco, 0.0f);
    nco_crcf_set_phase(SpaceNco, 0.0f);
    std::fill(RingM.begin(), RingM.end(), 0.0f);
    std::fill(RingS.begin(), RingS.end(), 0.0f);
    std::fill(RingD.begin(), RingD.end(), 0.0f);
    MarkOn = MarkOff = SpaceOn = SpaceOff = 0;
    HuntPos = BandTaps / 2 + static_cast<std::uint64_t>(BitSamples);
    MarkRun = 0;
    Pending = false;
    Expected = -1;
    Misses = 0;
    Held.clear();
    JudgeHeld = true;
    // The tones' recent power was read where the AFC stood: the squelch reads it anew.
    std::fill(std::begin(RecentTones), std::end(RecentTones), 0.0f);
    RecentAt = 0;
    const std::vector<cfloat> again = std::move(First);
    First = {};
    KeepingFirst = false;
    // The newest sample is kept but not yet through the tone filters: it follows this.
    const std::uint64_t now = N;
    N = 0;
    std::vector<ScopePoint> drawn = std::move(Scope);  // these were drawn once already
    for (std::size_t i = 0; i + 1 < again.size(); ++i) Tones(again[i], received);
    Scope = std::move(drawn);
    N = now;
}

void FskDemodulator::State::Tones(cfloat z, std::string& received)
{
    cfloat a, b, ya, yb;
    nco_crcf_mix_down(MarkNco, z, &a);
    nco_crcf_mix_down(SpaceNco, z, &b);
    nco_crcf_step(MarkNco);
    nco_crcf_step(SpaceNco);
    firfilt_crcf_push(MarkBand, a);
    firfilt_crcf_push(SpaceBand, b);
    firfilt_crcf_execute(MarkBand, &a);
    firfilt_crcf_execute(SpaceBand, &b);
    {
        // The scope: each band-limited tone back at its own offset from the centre, so a
        // tone on draws a line along its axis and the two together ellipses, against the
        // stronger tone's level. Nobody taking them costs one erase now and then.
        cfloat xm, xs;
        nco_crcf_mix_up(MarkNco, a, &xm);
        nco_crcf_mix_up(SpaceNco, b, &xs);
        const float level = std::max({MarkOn, SpaceOn, 1e-9f});
        if (Scope.size() >= 2 * ScopeTrace::kKept)
            Scope.erase(Scope.begin(), Scope.end() - static_cast<long>(ScopeTrace::kKept));
        Scope.push_back({xm.real() / level, xs.real() / level});
    }
    firfilt_crcf_push(MarkFilter, a);
    firfilt_crcf_push(SpaceFilter, b);
    firfilt_crcf_execute(MarkFilter, &ya);
    firfilt_crcf_execute(SpaceFilter, &yb);
    const float m = std::abs(ya), sp = std::abs(yb);
    Track(m, sp);
    RingM[N & Mask] = m;
    RingS[N & Mask] = sp;
    RingD[N & Mask] = Decide(m, sp);
    ++N;
    Scan(received);
}

// Above zero for mark. With both tones, each envelope against the half-way point of its
// own range (so each tone keeps its own threshold through a fade). Weighing each tone by
// its level over its floor was tried: it lost more characters on selective fading and in
// white noise. With one tone set, that tone against its own half-way point, weighed by
// its span so the scale stays that of an envelope.
float FskDemodulator::State::Decide(float m, float s) const
{
    switch (Options.Use) {
    case ToneUse::MarkOnly: return m - 0.5f * (MarkOn + MarkOff);
    case ToneUse::SpaceOnly: return 0.5f * (SpaceOn + SpaceOff) - s;
    case ToneUse::Both: break;
    }
    return m - s - 0.5f * (MarkOn + MarkOff - SpaceOn - SpaceOff);
}

// Hunts for a start bit (the decision going from mark to space), then waits until the
// whole character is in before deciding it. Back-to-back characters keep the sender's
// clock: an edge close to where the last character says the next one starts is taken to
// be there, and a start edge lost in the noise is assumed there.
void FskDemodulator::State::Scan(std::string& received)
{
    for (;;) {
        if (!Pending) {
            if (HuntPos + 1 >= N) return;  // still settling
            // The crossing lies half a bit before the start bit's whole-bit output.
            const double predictedCrossing = Expected - BitSamples / 2;
            const bool predicting = Expected >= 0;
            std::uint64_t i = HuntPos + 1;
            float before = Decision(HuntPos);
            bool forced = false;
            for (; i < N; ++i) {
                if (predicting && static_cast<double>(i) > predictedCrossing + BitSamples) {
                    forced = true;
                    break;
                }
                const float now = Decision(i);
                // Off the sender's clock a start bit must follow a steady mark: the onset
                // of a tone after silence rings through the filters and is no edge.
                if (before >= 0 && now < 0 && (predicting || MarkRun >= BitSamples / 3)) break;
                MarkRun = now > 0 ? MarkRun + 1 : 0;
                before = now;
            }
            if (i >= N) {
                HuntPos = N > 0 ? N - 1 : 0;
                return;
            }
            HuntPos = i;
            Pending = true;
            MarkRun = 0;
            ForcedStart = forced;
            if (forced) {
                StartAt = Expected;
                OnClock = true;
            } else {
                const float after = Decision(i);
                const double crossing = static_cast<double>(i - 1) + before / (before - after);
                OnClock = predicting && std::fabs(crossing - predictedCrossing) <= BitSamples / 3;
                StartAt = OnClock ? Expected : crossing + BitSamples / 2;
            }
        }
        const double last = StartAt + StopIndex * BitSamples + SearchRadius;
        if (std::lround(last) >= static_cast<long>(N)) return;
        Pending = false;
        Evaluate(received);
    }
}

void FskDemodulator::State::Evaluate(std::string& received)
{
    // The timing that makes every bit of the character most distinct.
    int best = 0;
    float bestScore = -1;
    for (int d = -SearchRadius; d <= SearchRadius; ++d) {
        float score = 0;
        for (int k = 0; k <= StopIndex; ++k)
            score += std::fabs(Decision(static_cast<std::uint64_t>(std::lround(StartAt + d + k * BitSamples))));
        if (score > bestScore) bestScore = score, best = d;
    }
    // On the sender's clock a character's own best timing is mostly noise: the clock moves
    // only by part of it, averaging the timing over characters.
    const double start = OnClock ? StartAt + kClockGain * best : StartAt + best;
    std::uint64_t at[12];
    bool bit[12];
    float stronger = 0, weaker = 0;
    for (int k = 0; k <= StopIndex; ++k) {
        at[k] = static_cast<std::uint64_t>(std::lround(start + k * BitSamples));
        bit[k] = Decision(at[k]) > 0;
        // The tone the decision chose against the other; with one tone set, that tone
        // against its own floor or its own "on" level.
        const float mk = Mark(at[k]), sp = Space(at[k]);
        float on = bit[k] ? mk : sp, off = bit[k] ? sp : mk;
        if (Options.Use == ToneUse::MarkOnly) on = bit[k] ? mk : MarkOn, off = bit[k] ? MarkOff : mk;
        if (Options.Use == ToneUse::SpaceOnly) on = bit[k] ? SpaceOn : sp, off = bit[k] ? sp : SpaceOff;
        stronger += on;
        weaker += off;
    }
    const double next = start + Framing.BitsPerCharacter() * BitSamples;
    if (OnClock) {
        // On the sender's clock the start and stop bits are known: when one of them reads
        // wrong and it is also the least certain bit of the character, noise flipped it and
        // the data bits are most likely right. Dropping the character would lose it for
        // sure; in white noise this keeps about a fifth of the characters lost. A start
        // assumed without an edge may be the signal's end: its start bit must read right.
        int weakest = 0;
        float weakestSize = HUGE_VALF;
        for (int k = 0; k <= StopIndex; ++k)
            if (const float size = std::fabs(Decision(at[k])); size < weakestSize) weakestSize = size, weakest = k;
        if (weakest == 0 && !ForcedStart) bit[0] = false;
        if (weakest == StopIndex) bit[StopIndex] = true;
    }
    if (bit[0]) {
        Expected = -1;  // a false start: hunt on from this edge
        return;
    }
    unsigned value = 0;
    for (int j = 0; j < Framing.DataBits; ++j)
        if (bit[1 + j]) value |= 1u << j;
    bool framed = bit[StopIndex];
    if (framed && Framing.Parity != LineParity::None)
        framed = bit[StopIndex - 1] == (ParityBit(value, Framing.DataBits, Framing.Parity) != 0);
    // As a UART does, the next start bit is looked for after this stop bit.
    HuntPos = at[StopIndex];
    if (!framed) {
        ++FramingErrors;
        // On the sender's clock one bad character may be noise: the clock runs on.
        Expected = OnClock && ++Misses <= kMaxMisses ? next : -1;
        return;
    }
    Expected = next;
    Misses = 0;
    if (Open() && !JudgeHeld) {
        received += static_cast<char>(value);
        Delivered = true;
        // Only a character clear of the noise says a signal is being copied.
        if (stronger >= kCharContrast * weaker) LastGood = N;
    }
    else if (Looks < kSettledLooks || JudgeHeld)
        Held += static_cast<char>(value);  // the squelch decides once its average has settled
}

// Decision-directed levels: whichever tone is the stronger now is taken as the one sent,
// its level is the tone's "on" level and the other's is that tone's "off" level. Each tone
// thus keeps its own pair, and its own half of the threshold, through a fade. A tone set
// to be used alone is judged against its own half-way point instead: the other may not be
// there at all.
void FskDemodulator::State::Track(float m, float s)
{
    const ToneUse use = Options.Use;
    bool mark = m > s;
    if (use == ToneUse::MarkOnly) mark = m > 0.5f * (MarkOn + MarkOff);
    if (use == ToneUse::SpaceOnly) mark = s < 0.5f * (SpaceOn + SpaceOff);
    if (mark) {
        MarkOn += TrackGain * (m - MarkOn);
        SpaceOff += TrackGain * (s - SpaceOff);
    } else {
        SpaceOn += TrackGain * (s - SpaceOn);
        MarkOff += TrackGain * (m - MarkOff);
    }
}

void FskDemodulator::State::UpdateSpectrum(std::string& received)
{
    // The periodogram averages the transforms since the last look; across looks, an
    // average over about a second.
    if (spgramcf_get_num_transforms(Spectrum) == 0) return;
    spgramcf_get_psd(Spectrum, Psd.data());  // dB, zero frequency in the middle
    spgramcf_clear(Spectrum);
    const float alpha = Looks < 8 ? 1.0f / static_cast<float>(++Looks) : 0.125f;
    for (unsigned k = 0; k < Nfft; ++k) Power[k] += alpha * (std::pow(10.0f, Psd[k] / 10.0f) - Power[k]);
    const double binHz = Fsd / Nfft;
    auto interpolate = [&](const std::vector<float>& p, double hz) {
        const double x = hz / binHz + Nfft / 2.0;
        if (x < 0 || x >= Nfft - 1) return 0.0f;
        const auto i = static_cast<unsigned>(x);
        const float frac = static_cast<float>(x - i);
        return p[i] * (1 - frac) + p[i + 1] * frac;
    };
    auto at = [&](double hz) { return interpolate(Power, hz); };
    const double reach = CurrentTones.ShiftHz / 2 + Options.AfcRangeHz + Framing.Baud;
    std::vector<float> band;
    // The lower quartile of the band: the noise floor, even where the keying fills much of
    // it. Also, for the AFC, that floor kept within kAfcDeepestFloor of the band's top.
    auto floorOf = [&](const std::vector<float>& p, float& afcFloor) {
        band.clear();
        for (unsigned k = 0; k < Nfft; ++k)
            if (std::fabs((k - Nfft / 2.0) * binHz) <= reach) band.push_back(p[k]);
        if (band.empty()) return afcFloor = 1e-12f;
        const float top = *std::max_element(band.begin(), band.end());
        std::nth_element(band.begin(), band.begin() + band.size() / 4, band.end());
        const float floor = std::max(band[band.size() / 4], 1e-12f);
        afcFloor = std::max(floor, kAfcDeepestFloor * top);
        return floor;
    };
    float afcFloor = 0;
    const float floor = floorOf(Power, afcFloor);
    if (band.empty()) return;
    // The tones' power over the last few looks against the floor of the longer average:
    // it falls within a few hundred milliseconds of a signal's end, where the average
    // over a second would hold the squelch open for seconds after a strong one.
    for (unsigned k = 0; k < Nfft; ++k) Psd[k] = std::pow(10.0f, Psd[k] / 10.0f);
    RecentTones[RecentAt++ % kRecentLooks] =
        interpolate(Psd, MarkOffset + Afc) + interpolate(Psd, SpaceOffset + Afc);
    float recent = 0;
    for (const float r : RecentTones) recent += r;
    recent /= static_cast<float>(std::min<unsigned>(RecentAt, kRecentLooks));
    // A young average has peaks that noise alone makes.
    Quality = Looks < kSettledLooks ? 0.0 : (at(MarkOffset + Afc) + at(SpaceOffset + Afc)) / (2 * floor);
    RecentQuality = Looks < kSettledLooks ? 0.0 : recent / (2 * floor);
    // Held characters are judged after the AFC's step: a signal it finds off the set tones
    // is read again from the start, and what was held until then was read off tune.
    const bool judge = Looks >= kSettledLooks && (Looks == kSettledLooks || JudgeHeld);
    bool readAgain = false;
    const auto judgeHeldCharacters = [&] {
        if (!judge || readAgain) return;  // read again: judged at the next look
        if (!Held.empty() && Open()) received += Held, Delivered = true;
        Held.clear();
        JudgeHeld = false;
    };
    if (!Options.Afc || Looks < 2) return judgeHeldCharacters();

    // Evidence of a keyed signal: both tones at the set shift. The weaker of the two
    // counts, so a lone carrier or one tone of a neighbour scores nothing.
    auto best = [&](const std::vector<float>& p, double& offset) {
        float bestScore = 0;
        for (double d = -Options.AfcRangeHz; d <= Options.AfcRangeHz; d += 1.0) {
            const float score = std::min(interpolate(p, MarkOffset + d), interpolate(p, SpaceOffset + d));
            if (score > bestScore) bestScore = score, offset = d;
        }
        return bestScore;
    };
    double offset = Afc;
    const double before = Afc;
    bool found = false;  // a signal elsewhere, not a correction
    const bool copying = N - LastGood < static_cast<std::uint64_t>(kCopyingSeconds * Fsd);
    if (copying && Looks >= kSettledLooks) {
        // Characters are coming: follow the averaged spectrum, and only for a clearly
        // better place (the top of a keyed signal's spectrum is broad).
        // Before anything has been copied, a place far better than this one is a signal found
        // elsewhere: straight there, and the samples kept since the start are read again.
        const float here = std::min(at(MarkOffset + Afc), at(SpaceOffset + Afc));
        const float there = best(Power, offset);
        if (there >= std::max(kAfcContrast * afcFloor, kAfcBetter * here)) {
            found = LastGood == 0 && !First.empty() && there >= kFoundBetter * here;
            Afc += (found ? 1.0 : AfcLoopGain) * (offset - Afc);
        }
    } else if (!copying) {
        // Nothing is being copied: the old average would hold the AFC on a signal that
        // has ended. Only this look's own spectrum counts, and it must show both tones
        // clearly; without them the AFC goes back to the set tones.
        // Against this look's own floor too (each kept near its own top): the average's
        // floor is from before the sound began, and its broad onset would read as tones.
        float lookFloor = 0;
        floorOf(Psd, lookFloor);
        if (best(Psd, offset) >= kAfcAcquire * std::max(afcFloor, lookFloor)) {
            // Clear evidence of a new signal: straight there, so few characters are lost.
            Afc = offset;
            found = true;
        } else {
            Afc -= kAfcReturn * Afc;
            if (std::fabs(Afc) < 0.5) Afc = 0;
        }
    }
    Retune();
    if (found && !First.empty() && !Delivered && std::fabs(Afc - before) >= kFoundHz) {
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
            ++s.BadSamples;
        }
        cfloat y;
        nco_crcf_mix_down(s.InputMixer, cfloat(x, 0.0f), &y);
        nco_crcf_step(s.InputMixer);
        if (!s.Decimator) {
            s.Decimated(y, received);
            continue;
        }
        s.DecimIn[s.DecimFill++] = y;
        if (s.DecimFill == s.Decimation) {
            s.DecimFill = 0;
            cfloat z;
            firdecim_crcf_execute(s.Decimator, s.DecimIn.data(), &z);
            s.Decimated(z, received);
        }
    }
}

void FskDemodulator::Flush(std::string& received)
{
    const State& s = *s_;
    const double bits = s.StopIndex + 3 + 2 * s.SearchRadius / s.BitSamples;
    const auto count = static_cast<std::size_t>(
        s.DecimTaps + (std::ceil(bits * s.BitSamples) + static_cast<double>(s.BandTaps)) * s.Decimation);
    const std::vector<float> silence(count, 0.0f);
    Process(silence.data(), silence.size(), received);
}

void FskDemodulator::SetTones(const ModemTones& tones)
{
    State& s = *s_;
    if (tones == s.CurrentTones) return;
    if (tones.ShiftHz != s.CurrentTones.ShiftHz) {
        auto fresh = std::make_unique<State>(s.Fs, tones, s.Framing, s.Options);
        fresh->FramingErrors = s.FramingErrors;
        fresh->BadSamples = s.BadSamples;
        s_ = std::move(fresh);
        return;
    }
    // The same filters, moved: the operator's new tones are the set ones, the AFC starts
    // from them.
    s.CurrentTones = tones;
    s.MarkOffset = tones.MarkHz - (tones.MarkHz + tones.SpaceHz()) / 2;
    s.SpaceOffset = -s.MarkOffset;
    s.Afc = 0;
    s.SetCentre();
    s.Retune();
    // Kept samples were mixed down for the old tones.
    s.First = {};
    s.KeepingFirst = false;
}

void FskDemodulator::SetFraming(const ModemFraming& framing)
{
    State& s = *s_;
    if (framing == s.Framing) return;
    // The rate sizes every filter: new ones, the counts and the AFC kept.
    auto fresh = std::make_unique<State>(s.Fs, s.CurrentTones, framing, s.Options);
    fresh->FramingErrors = s.FramingErrors;
    fresh->BadSamples = s.BadSamples;
    fresh->Afc = s.Afc;
    fresh->Retune();
    s_ = std::move(fresh);
}

void FskDemodulator::SetOptions(const DemodulatorOptions& options)
{
    State& s = *s_;
    if (options == s.Options) return;
    if (options.Width != s.Options.Width || options.AfcRangeHz != s.Options.AfcRangeHz ||
        options.Afc != s.Options.Afc) {
        auto fresh = std::make_unique<State>(s.Fs, s.CurrentTones, s.Framing, options);
        fresh->FramingErrors = s.FramingErrors;
        fresh->BadSamples = s.BadSamples;
        fresh->Afc = options.Afc ? std::clamp(s.Afc, -options.AfcRangeHz, options.AfcRangeHz) : 0.0;
        fresh->Retune();
        s_ = std::move(fresh);
        return;
    }
    s.Options = options;
    s.AfcLoopGain = AfcGain(options.Speed);
}

const ModemTones& FskDemodulator::Tones() const { return s_->CurrentTones; }

const DemodulatorOptions& FskDemodulator::Options() const { return s_->Options; }

// The lower of the two: the readout falls back as soon as the tones do.
double FskDemodulator::SignalQuality() const { return std::min(s_->Quality, s_->RecentQuality); }

bool FskDemodulator::SquelchOpen() const { return s_->Open(); }

double FskDemodulator::AfcOffsetHz() const { return s_->Afc; }

void FskDemodulator::TakeScopePoints(std::vector<ScopePoint>& into)
{
    into.insert(into.end(), s_->Scope.begin(), s_->Scope.end());
    s_->Scope.clear();
}

std::uint64_t FskDemodulator::FramingErrors() const { return s_->FramingErrors; }

std::uint64_t FskDemodulator::BadSamples() const { return s_->BadSamples; }

} // namespace zorvek
