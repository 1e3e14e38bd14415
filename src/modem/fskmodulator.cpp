/*
 * Turns queued bytes into a keyed sine wave, one sample at a time. Each character is laid out as a
 * list of bits with fractional end positions, and the render loop walks that list against its
 * running sample count, retuning a single oscillator whenever the tone changes. A separate
 * envelope, moved one step per sample, scales the result for key-down and key-up. One mutex guards
 * the queue, the character, the envelope and the settings; helpers ending in Locked expect the
 * caller to hold it already.
 */
#include "modem/fskmodulator.h"

#include <complex>  // before liquid.h: it then uses std::complex

#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorvek {

namespace {

nco_crcf Nco(void* p) { return static_cast<nco_crcf>(p); }

float RadiansPerSample(double hz, double sampleRate) { return static_cast<float>(2.0 * M_PI * hz / sampleRate); }

// The first whole sample at or after a moment given in samples.
double SampleOf(double at) { return std::ceil(at - 1e-9); }

} // namespace

// The envelope starts at the full ramp, so the carrier is up without a KeyDown. At 48000 samples a
// second the ramp is 480 samples; the minimum of one keeps the division in the cosine valid.
// rampSamples_ has to stay declared before envelope_, which is initialised from it.
FskModulator::FskModulator(double sampleRate, const ModemTones& tones, const ModemFraming& framing, float level)
    : sampleRate_(sampleRate), tones_(tones), framing_(framing), level_(level), nco_(nco_crcf_create(LIQUID_VCO)),
      rampSamples_(std::max(1.0, std::round(kRampSeconds * sampleRate))), envelope_(rampSamples_)
{
    markHz_ = tones_.MarkHz;
    spaceHz_ = tones_.SpaceHz();
    soundingHz_ = markHz_;
    // Render retunes only when the wanted tone differs from soundingHz_, so the first frequency
    // must be set here.
    nco_crcf_set_frequency(Nco(nco_), RadiansPerSample(markHz_, sampleRate_));
}

FskModulator::~FskModulator() { nco_crcf_destroy(Nco(nco_)); }

// Queuing does not raise the envelope: after a fall, KeyDown has to be called for the characters
// to be heard.
void FskModulator::Queue(std::string_view bytes)
{
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
}

double FskModulator::CharacterSamplesLocked() const
{
    return framing_.BitsPerCharacter() * sampleRate_ / framing_.Baud;
}

// The queue must not be empty. The byte is only read here and stays at the front until its stop
// bits have been rendered, which is why the pending counts and Purge treat the front specially
// while sending_ is set.
void FskModulator::StartCharacterLocked(double startAt)
{
    const unsigned value = queue_.front();
    markHz_ = tones_.MarkHz;
    spaceHz_ = tones_.SpaceHz();
    const double bit = sampleRate_ / framing_.Baud;
    double at = startAt;
    int n = 0;
    // The arrays hold 12 entries. Start, parity and stop take one each, so DataBits may be at most
    // 9 with parity.
    auto add = [&](unsigned mark, double bits) {
        bits_[n] = static_cast<unsigned char>(mark);
        at += bits * bit;
        bitEnds_[n++] = at;
    };
    add(0, 1);
    for (int i = 0; i < framing_.DataBits; ++i) add((value >> i) & 1u, 1);
    if (framing_.Parity != LineParity::None)
        add(static_cast<unsigned>(ParityBit(value, framing_.DataBits, framing_.Parity)), 1);
    // The whole stop period is one entry: StopHalfBits of 3 gives a single mark 1.5 bits long.
    add(1, framing_.StopHalfBits / 2.0);
    bitCount_ = n;
    bitIndex_ = 0;
    sending_ = true;
}

void FskModulator::Render(float* out, std::size_t count)
{
    std::lock_guard lock(mutex_);
    nco_crcf nco = Nco(nco_);
    for (std::size_t i = 0; i < count; ++i) {
        if (!sending_ && !queue_.empty()) {
            ++taken_;
            // Right behind the last character (its stop bits ended within this sample): from
            // where they ended, so that back-to-back characters keep the exact line rate.
            const double now = static_cast<double>(rendered_);
            // If the last end was 1000.4 and this is sample 1001, the new character starts at
            // 1000.4; after a longer gap it starts on the current sample.
            StartCharacterLocked(lastEnd_ >= 0 && SampleOf(lastEnd_) == now ? lastEnd_ : now);
        }
        if (fallAsked_ && !sending_ && queue_.empty()) {
            fallAsked_ = false;
            envelopeStep_ = -1;
        }
        bool mark = true;
        if (sending_) {
            // A bit ends at the first sample at or after its (fractional) end.
            const double now = static_cast<double>(rendered_);
            while (now >= SampleOf(bitEnds_[bitIndex_])) ++bitIndex_;
            mark = bits_[bitIndex_] != 0;
        }
        const double hz = mark ? markHz_ : spaceHz_;
        // Changing the frequency leaves the oscillator's phase alone, so the wave has no jump at a
        // bit edge.
        if (hz != soundingHz_) {
            nco_crcf_set_frequency(nco, RadiansPerSample(hz, sampleRate_));
            soundingHz_ = hz;
        }
        if (envelopeStep_ != 0) {
            envelope_ += envelopeStep_;
            if (envelope_ >= rampSamples_ || envelope_ <= 0) {
                envelope_ = std::clamp(envelope_, 0.0, rampSamples_);
                envelopeStep_ = 0;
            }
        }
        // Raised cosine: no step in the level nor in its slope at either end of the ramp.
        const float gain = envelope_ >= rampSamples_ ? 1.0f
                           : envelope_ <= 0           ? 0.0f
                                                      : static_cast<float>(0.5 - 0.5 * std::cos(M_PI * envelope_ / rampSamples_));
        out[i] = gain * level_ * nco_crcf_sin(nco);
        // The oscillator and the sample count advance even at zero gain, so characters also leave
        // the queue while the carrier is silent.
        nco_crcf_step(nco);
        ++rendered_;
        // A character has left with the last sample of its stop bits.
        if (sending_ && static_cast<double>(rendered_) >= SampleOf(bitEnds_[bitCount_ - 1])) {
            const double end = bitEnds_[bitCount_ - 1];
            sending_ = false;
            queue_.pop_front();
            lastEnd_ = end;
            // The next character starts where this one ended, not at a sample, so that
            // fractions of a sample never add up.
            if (!queue_.empty()) {
                ++taken_;
                StartCharacterLocked(end);
            }
        }
    }
}

std::size_t FskModulator::PendingBytes() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::uint64_t FskModulator::PendingSamples() const
{
    std::lock_guard lock(mutex_);
    return PendingSamplesLocked();
}

std::uint64_t FskModulator::PendingSamplesLocked() const
{
    if (queue_.empty()) return 0;
    double end = static_cast<double>(rendered_);
    std::size_t waiting = queue_.size();
    if (sending_) {
        end = bitEnds_[bitCount_ - 1];
        --waiting;
    }
    end += static_cast<double>(waiting) * CharacterSamplesLocked();
    // Rounded once, after all characters are added up, as rounding each one would drift from what
    // Render does.
    return static_cast<std::uint64_t>(SampleOf(end)) - rendered_;
}

std::uint64_t FskModulator::SamplesRendered() const
{
    std::lock_guard lock(mutex_);
    return rendered_;
}

std::uint64_t FskModulator::BytesTaken() const
{
    std::lock_guard lock(mutex_);
    return taken_;
}

void FskModulator::Purge()
{
    std::lock_guard lock(mutex_);
    // The front byte is skipped while it is being sent, because Render pops it at its end and it
    // is already in taken_.
    const auto first = queue_.begin() + (sending_ ? 1 : 0);
    taken_ += static_cast<std::uint64_t>(queue_.end() - first);
    queue_.erase(first, queue_.end());
}

void FskModulator::KeyDown()
{
    std::lock_guard lock(mutex_);
    fallAsked_ = false;
    envelopeStep_ = envelope_ < rampSamples_ ? 1 : 0;
}

void FskModulator::KeyUp()
{
    std::lock_guard lock(mutex_);
    // With the carrier silent and not rising there is nothing to lower, so the request is dropped.
    if (envelope_ > 0 || envelopeStep_ > 0) fallAsked_ = true;
}

void FskModulator::Silence()
{
    std::lock_guard lock(mutex_);
    envelope_ = 0;
    envelopeStep_ = 0;
    fallAsked_ = false;
}

bool FskModulator::Sounding() const
{
    std::lock_guard lock(mutex_);
    return envelope_ > 0 || envelopeStep_ > 0;
}

std::uint64_t FskModulator::SamplesUntilSilent() const
{
    std::lock_guard lock(mutex_);
    if (envelope_ <= 0 && envelopeStep_ <= 0) return 0;
    // The envelope drops by one per sample, so its value is also the number of samples left.
    if (envelopeStep_ < 0) return static_cast<std::uint64_t>(std::ceil(envelope_));
    if (!fallAsked_) return std::numeric_limits<std::uint64_t>::max();
    // The characters, then the whole fall (a rise under way has ended by then).
    return PendingSamplesLocked() + static_cast<std::uint64_t>(rampSamples_);
}

void FskModulator::SetTones(const ModemTones& tones)
{
    std::lock_guard lock(mutex_);
    tones_ = tones;
    // An idle line moves to the new mark at the next sample; a character under way keeps the pair
    // it started with.
    if (!sending_) markHz_ = tones.MarkHz, spaceHz_ = tones.SpaceHz();
}

void FskModulator::SetFraming(const ModemFraming& framing)
{
    std::lock_guard lock(mutex_);
    framing_ = framing;
}

void FskModulator::SetLevel(float level)
{
    std::lock_guard lock(mutex_);
    level_ = level;
}

} // namespace zorvek
