#pragma once
// Audio in, characters out, as a UART at the same framing would deliver them from a
// terminal unit: the receive path cannot tell the two apart.
//
// Each tone has its own filter matched to one bit; their envelopes are compared against a
// threshold that follows the mark and the space tone separately (on HF they fade apart).
// A character is taken from a start-bit edge, its timing refined over the whole
// character, and kept only when its start, stop and parity bits are right. A squelch
// holds back what noise would print, and the AFC follows a signal off the set tones.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "modem/modemframing.h"

namespace zorvek {

struct DemodulatorOptions {
    bool Afc = true;
    // How far the AFC may pull the tones, in Hz.
    double AfcRangeHz = 60.0;
    // Signal quality (see SignalQuality) below which nothing is delivered; 0 turns the
    // squelch off.
    double Squelch = kDefaultSquelch;
    static constexpr double kDefaultSquelch = 4.0;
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

    // How far the set tones (moved by the AFC) stand above the noise floor of the band
    // around them, in power averaged over about a second: near 1 on noise.
    double SignalQuality() const;
    bool SquelchOpen() const;
    // Where the AFC has moved the tones from the set ones.
    double AfcOffsetHz() const;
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
