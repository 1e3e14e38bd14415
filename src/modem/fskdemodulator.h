#pragma once
// Audio in, characters out, as a UART at the same framing would deliver them from a
// terminal unit: the receive path cannot tell the two apart.
//
// Each tone has its own filter: a band-limiting filter sized to the rate (so a neighbour a
// few hundred hertz away is kept out) followed by an average over one bit (matched to the
// bit time). Each tone's envelope is judged against the half-way point between its own
// tracked "on" level and its own floor (on HF the tones fade apart); the decision can be
// set to use the mark or the space tone alone.
// A character is taken from a start-bit edge, its timing refined over the whole
// character, and kept only when its start, stop and parity bits are right (on the sender's
// clock, a start or stop bit that is the character's least certain bit is taken as sent).
// A squelch holds back what noise would print, and falls soon after a signal ends; the AFC
// follows a keyed signal (both tones at the set shift) off the set tones and goes back to
// them when the signal ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modem/modemframing.h"
#include "modem/xyscope.h"

namespace zorvek {

// The tone filters' width: narrow on a crowded band, wide for a signal that drifts or a
// sender whose keying is not clean.
enum class FilterWidth { Narrow, Normal, Wide };
// Which tones the decision uses: both, each against its own threshold, or only the one
// set (when the other has faded out for good, or a sender's is weak).
enum class ToneUse { Both, MarkOnly, SpaceOnly };
enum class AfcSpeed { Slow, Normal, Fast };

struct DemodulatorOptions {
    bool Afc = true;
    // How far the AFC may pull the tones, in Hz.
    double AfcRangeHz = kDefaultAfcRange;
    AfcSpeed Speed = AfcSpeed::Normal;
    // Signal quality (see SignalQuality) below which nothing is delivered; 0 turns the
    // squelch off.
    double Squelch = kDefaultSquelch;
    FilterWidth Width = FilterWidth::Normal;
    ToneUse Use = ToneUse::Both;
    bool operator==(const DemodulatorOptions&) const = default;

    static constexpr double kDefaultSquelch = 4.0;
    static constexpr double kDefaultAfcRange = 75.0;
    static constexpr double kMaxAfcRange = 250.0;
    static constexpr double kMaxSquelch = 20.0;
};

class FskDemodulator {
public:
    FskDemodulator(double sampleRate, const ModemTones& tones, const ModemFraming& framing,
                   const DemodulatorOptions& options = {});
    ~FskDemodulator();
    FskDemodulator(const FskDemodulator&) = delete;
    FskDemodulator& operator=(const FskDemodulator&) = delete;

    // Appends to `received` each character whose last bit is among these samples: its
    // data bits as one byte (a 5-bit code in Baudot).
    void Process(const float* samples, std::size_t count, std::string& received);
    // The end of a recording: lets the last character through the filters.
    void Flush(std::string& received);

    // Set in place: a move of the tones (a click on the waterfall) keeps the filters and
    // the character being received; a new shift, rate or AFC range makes new filters.
    void SetTones(const ModemTones& tones);
    void SetFraming(const ModemFraming& framing);
    void SetOptions(const DemodulatorOptions& options);
    const ModemTones& Tones() const;
    const DemodulatorOptions& Options() const;

    // How far the set tones (moved by the AFC) stand above the noise floor of the band
    // around them, in power: near 1 on noise. The lower of an average over about a second
    // and one over the last half second, so it falls back soon after a signal ends.
    double SignalQuality() const;
    bool SquelchOpen() const;
    // Where the AFC has moved the tones from the set ones.
    double AfcOffsetHz() const;
    // The XY scope's points made since the last call, appended, oldest first: one per
    // sample after the first decimation, from the tone filters the decisions use. Only the
    // newest ScopeTrace::kKept or more are held between calls.
    void TakeScopePoints(std::vector<ScopePoint>& into);
    // Characters dropped for a wrong start, stop or parity bit.
    std::uint64_t FramingErrors() const;
    // Samples taken as silence: not a number, infinite, or beyond kMaxSample. One such
    // sample would otherwise poison the filters and averages for good.
    std::uint64_t BadSamples() const;
    // 36 dB above full scale: no sound card or sane recording comes near it, and the
    // filters' sums stay far from overflowing.
    static constexpr float kMaxSample = 64.0f;

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace zorvek
