#pragma once
// Phase-continuous FSK from queued characters, timed by the audio clock: a character
// leaves the queue only as its samples are rendered, so whoever renders the audio (the
// sound card's callback) is the line clock, as a UART's shift register is on a serial port.
// A character queued before the last one's stop bits have been rendered follows them to the
// fraction of a sample, however the audio is cut into blocks. The carrier is keyed with a
// raised-cosine envelope, so it starts and ends without a click.
// Safe to use from two threads: one queues and asks, the other renders.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>

#include "modem/modemframing.h"

namespace zorvek {

class FskModulator {
public:
    // level: peak amplitude of the tone, 0..1.
    FskModulator(double sampleRate, const ModemTones& tones, const ModemFraming& framing, float level = 0.5f);
    ~FskModulator();
    FskModulator(const FskModulator&) = delete;
    FskModulator& operator=(const FskModulator&) = delete;

    // Characters to send, each byte's low data bits LSB first, behind those still queued.
    void Queue(std::string_view bytes);
    // The next `count` samples of the line: characters while any are queued, steady mark
    // between them.
    void Render(float* out, std::size_t count);

    // Characters not yet wholly rendered (the one on the line counts).
    std::size_t PendingBytes() const;
    // Samples to render before the last stop bit of the queue has left.
    std::uint64_t PendingSamples() const;
    // Samples rendered so far: the audio clock.
    std::uint64_t SamplesRendered() const;
    // Characters started (or dropped by Purge) since the modulator was made: a count that
    // only grows, so a writer can tell when its last character has left the queue.
    std::uint64_t BytesTaken() const;
    // Drops the characters not yet started; the one on the line finishes.
    void Purge();

    // The carrier: on from the start; KeyUp lowers it over kRampSeconds once the queued
    // characters have gone, KeyDown raises it again from wherever the envelope is; Silence
    // drops it at once (before anything has been played).
    // 10 ms puts the splatter 300 Hz outside the tones below -50 dB at key-down and key-up;
    // 5 ms left it at -46 dB. Either is short beside PTTOnDelay.
    static constexpr double kRampSeconds = 0.010;
    void KeyDown();
    void KeyUp();
    void Silence();
    // Not silent: rising, up, or falling (also while a fall waits for the characters).
    bool Sounding() const;
    // Samples to render before the carrier is silent, when a fall has been asked for; else
    // the largest count.
    std::uint64_t SamplesUntilSilent() const;

    // Applied from the next character on.
    void SetTones(const ModemTones& tones);
    void SetFraming(const ModemFraming& framing);
    void SetLevel(float level);

private:
    void StartCharacterLocked(double startAt);
    double CharacterSamplesLocked() const;
    std::uint64_t PendingSamplesLocked() const;

    const double sampleRate_;
    mutable std::mutex mutex_;
    ModemTones tones_;
    ModemFraming framing_;
    float level_;
    void* nco_;  // liquid's oscillator, kept out of this header
    std::deque<unsigned char> queue_;
    std::uint64_t rendered_ = 0;
    std::uint64_t taken_ = 0;
    double lastEnd_ = -1;  // where the last character's stop bits ended, in samples

    // The envelope: its place on the ramp (0 silent .. rampSamples_ full) and where it moves.
    const double rampSamples_;
    double envelope_;
    int envelopeStep_ = 0;  // +1 rising, -1 falling, 0 still
    bool fallAsked_ = false;  // falls once the queue is empty

    // The character on the line: its bits (1 = mark) and where each ends, in samples from
    // the start of the audio clock. Ends are kept fractional so that bit times stay exact.
    bool sending_ = false;
    int bitCount_ = 0;
    int bitIndex_ = 0;
    unsigned char bits_[12] = {};
    double bitEnds_[12] = {};
    double markHz_ = 0, spaceHz_ = 0;
    double soundingHz_ = 0;
};

} // namespace zorvek
