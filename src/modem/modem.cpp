/*
 * Supplies the RTTY implementations of the Demodulator and Modulator interfaces and turns stored
 * audio settings into receiver options. Each adapter owns one FSK object by value and forwards
 * calls to it, adding no state, locking or checks of its own. Callers get an adapter from
 * MakeDemodulator or MakeModulator and hold only the interface, so the concrete classes stay
 * private to this translation unit. DemodulatorOptionsOf stands apart: its result fits both
 * MakeDemodulator and a later SetOptions.
 */
#include "modem/modem.h"

#include "modem/fskmodulator.h"

namespace zorvek {

namespace {

// RTTY: the FSK modem of this folder behind the seam.
class RttyDemodulator final : public Demodulator {
public:
    RttyDemodulator(double rate, const ModemTones& tones, const ModemFraming& framing,
                    const DemodulatorOptions& options)
        : fsk_(rate, tones, framing, options)
    {
    }
    void Process(const float* samples, std::size_t count, std::string& received) override
    {
        fsk_.Process(samples, count, received);
    }
    void Flush(std::string& received) override { fsk_.Flush(received); }
    void SetTones(const ModemTones& tones) override { fsk_.SetTones(tones); }
    void SetFraming(const ModemFraming& framing) override { fsk_.SetFraming(framing); }
    void SetOptions(const DemodulatorOptions& options) override { fsk_.SetOptions(options); }
    double SignalQuality() const override { return fsk_.SignalQuality(); }
    bool SquelchOpen() const override { return fsk_.SquelchOpen(); }
    double AfcOffsetHz() const override { return fsk_.AfcOffsetHz(); }
    std::uint64_t BadSamples() const override { return fsk_.BadSamples(); }
    // The base version appends nothing, so without this override the FSK receiver's points would
    // never reach the scope.
    void TakeScopePoints(std::vector<ScopePoint>& into) override { fsk_.TakeScopePoints(into); }

private:
    FskDemodulator fsk_;
};

class RttyModulator final : public Modulator {
public:
    RttyModulator(double rate, const ModemTones& tones, const ModemFraming& framing, float level)
        : fsk_(rate, tones, framing, level)
    {
    }
    // The seam lets another thread queue while the audio clock's owner renders; no lock is taken
    // here, so that guarantee has to come from FskModulator.
    void Queue(std::string_view bytes) override { fsk_.Queue(bytes); }
    void Render(float* out, std::size_t count) override { fsk_.Render(out, count); }
    std::size_t PendingBytes() const override { return fsk_.PendingBytes(); }
    std::uint64_t PendingSamples() const override { return fsk_.PendingSamples(); }
    std::uint64_t SamplesRendered() const override { return fsk_.SamplesRendered(); }
    std::uint64_t BytesTaken() const override { return fsk_.BytesTaken(); }
    void Purge() override { fsk_.Purge(); }
    void KeyDown() override { fsk_.KeyDown(); }
    void KeyUp() override { fsk_.KeyUp(); }
    void Silence() override { fsk_.Silence(); }
    bool Sounding() const override { return fsk_.Sounding(); }
    std::uint64_t SamplesUntilSilent() const override { return fsk_.SamplesUntilSilent(); }
    void SetTones(const ModemTones& tones) override { fsk_.SetTones(tones); }
    void SetFraming(const ModemFraming& framing) override { fsk_.SetFraming(framing); }
    void SetLevel(float level) override { fsk_.SetLevel(level); }

private:
    FskModulator fsk_;
};

} // namespace

std::unique_ptr<Demodulator> MakeDemodulator(ModemMode mode, double sampleRate, const ModemTones& tones,
                                             const ModemFraming& framing, const DemodulatorOptions& options)
{
    // Leaving out a default label lets a compiler with enum-switch warnings point here when
    // ModemMode gains a value. Until that value has a case that returns, it drops out of the
    // switch and gets the RTTY receiver.
    switch (mode) {
    case ModemMode::Rtty: break;
    }
    return std::make_unique<RttyDemodulator>(sampleRate, tones, framing, options);
}

std::unique_ptr<Modulator> MakeModulator(ModemMode mode, double sampleRate, const ModemTones& tones,
                                         const ModemFraming& framing, float level)
{
    switch (mode) {
    case ModemMode::Rtty: break;
    }
    return std::make_unique<RttyModulator>(sampleRate, tones, framing, level);
}

DemodulatorOptions DemodulatorOptionsOf(const AudioSettings& audio)
{
    DemodulatorOptions o;
    o.Afc = audio.Afc;
    o.AfcRangeHz = audio.AfcRangeHz;
    // Whatever is neither SLOW nor FAST, an empty setting included, ends as Normal; no error is
    // reported.
    o.Speed = audio.AfcSpeed == "SLOW" ? AfcSpeed::Slow : audio.AfcSpeed == "FAST" ? AfcSpeed::Fast : AfcSpeed::Normal;
    o.Squelch = audio.Squelch;
    o.Width = audio.FilterWidth == "NARROW" ? FilterWidth::Narrow
              : audio.FilterWidth == "WIDE" ? FilterWidth::Wide
                                            : FilterWidth::Normal;
    // MARK or SPACE limits decoding to one tone; any other word keeps both.
    o.Use = audio.DecodeTones == "MARK" ? ToneUse::MarkOnly
            : audio.DecodeTones == "SPACE" ? ToneUse::SpaceOnly
                                           : ToneUse::Both;
    return o;
}

} // namespace zorvek
