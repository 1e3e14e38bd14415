#pragma once
// The modem seam: what the sound-card port (and a signal browser running many receivers)
// holds of a mode. Samples in, codes out; codes in, samples out; tones, framing and
// options set in place, so a retune never throws a receiver away. The RTTY (FSK) modem
// in this folder is the first mode; another (PSK31, say) gets a folder of its own under
// src/modem and one more case in MakeDemodulator/MakeModulator.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "modem/fskdemodulator.h"
#include "modem/modemframing.h"
#include "modem/xyscope.h"
#include "settings/audiosettings.h"

namespace zorvek {

class Demodulator {
public:
    virtual ~Demodulator() = default;
    // Appends each character whose last bit is among these samples: its data bits as one
    // byte (a 5-bit code in Baudot).
    virtual void Process(const float* samples, std::size_t count, std::string& received) = 0;
    // The end of a recording: lets the last character through the filters.
    virtual void Flush(std::string& received) = 0;
    virtual void SetTones(const ModemTones& tones) = 0;
    virtual void SetFraming(const ModemFraming& framing) = 0;
    virtual void SetOptions(const DemodulatorOptions& options) = 0;
    // Readouts for the window: near 1 on noise; where the AFC has moved the tones.
    virtual double SignalQuality() const = 0;
    virtual bool SquelchOpen() const = 0;
    virtual double AfcOffsetHz() const = 0;
    // Samples taken as silence (not numbers, or far beyond full scale).
    virtual std::uint64_t BadSamples() const = 0;
    // The XY scope's points since the last call, appended (see FskDemodulator); a mode
    // without two tones has none.
    virtual void TakeScopePoints(std::vector<ScopePoint>& into) { (void)into; }
};

// Rendered by whoever owns the audio clock (the sound card's playback); safe to queue
// from another thread.
class Modulator {
public:
    virtual ~Modulator() = default;
    virtual void Queue(std::string_view bytes) = 0;
    virtual void Render(float* out, std::size_t count) = 0;
    virtual std::size_t PendingBytes() const = 0;
    virtual std::uint64_t PendingSamples() const = 0;
    virtual std::uint64_t SamplesRendered() const = 0;
    // Characters started or purged so far (only grows).
    virtual std::uint64_t BytesTaken() const = 0;
    virtual void Purge() = 0;
    // The carrier's shaped keying (see FskModulator): up from the start.
    virtual void KeyDown() = 0;
    virtual void KeyUp() = 0;
    virtual void Silence() = 0;
    virtual bool Sounding() const = 0;
    virtual std::uint64_t SamplesUntilSilent() const = 0;
    virtual void SetTones(const ModemTones& tones) = 0;
    virtual void SetFraming(const ModemFraming& framing) = 0;
    virtual void SetLevel(float level) = 0;
};

enum class ModemMode { Rtty };

std::unique_ptr<Demodulator> MakeDemodulator(ModemMode mode, double sampleRate, const ModemTones& tones,
                                             const ModemFraming& framing, const DemodulatorOptions& options);
std::unique_ptr<Modulator> MakeModulator(ModemMode mode, double sampleRate, const ModemTones& tones,
                                         const ModemFraming& framing, float level);

// The receiver's options as section "Audio" sets them.
DemodulatorOptions DemodulatorOptionsOf(const AudioSettings& audio);

} // namespace zorvek
