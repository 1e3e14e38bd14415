#pragma once
// A band of RTTY senders for the signal browser's tests: each sender's FSK from its start
// (Baudot, 1.5 stop bits, our modulator), at its SNR against white noise in 3 kHz.

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "codes/baudotencoder.h"
#include "modem/fskmodulator.h"

namespace zorvek::testkit {

struct RttySender {
    ModemTones Tones;
    double Baud = 45.45;
    double SnrDb = 10;
    double StartSeconds = 0;
    double StopSeconds = 1e9;  // falls silent here
    std::string Text;          // sent again and again while on
};

// The noise's power in 3 kHz: the senders' levels are set against it.
inline constexpr double kBandNoisePower = 0.001;
inline constexpr double kLeadInSeconds = 0.2;

inline std::vector<float> RttyBand(double rate, double seconds, const std::vector<RttySender>& senders,
                                   unsigned seed = 1, bool noise = true)
{
    const auto total = static_cast<std::size_t>(seconds * rate);
    std::vector<float> audio(total, 0.0f);
    for (const RttySender& s : senders) {
        const auto level = static_cast<float>(std::sqrt(2 * kBandNoisePower * std::pow(10.0, s.SnrDb / 10)));
        FskModulator modulator(rate, s.Tones, ModemFraming::Baudot(s.Baud), level);
        const auto from = std::min(total, static_cast<std::size_t>(s.StartSeconds * rate));
        const auto to = std::min(total, static_cast<std::size_t>(s.StopSeconds * rate));
        std::string text;
        while (static_cast<double>(text.size()) < (seconds - s.StartSeconds) * s.Baud / 7.5 + 10) text += s.Text;
        // Mark for a moment before the text, as a sender's lead-in.
        std::vector<float> signal(to - from);
        const std::size_t leadIn = std::min(signal.size(), static_cast<std::size_t>(kLeadInSeconds * rate));
        modulator.Render(signal.data(), leadIn);
        modulator.Queue(BaudotEncoder().EncodeTransmitText(text));
        modulator.Render(signal.data() + leadIn, signal.size() - leadIn);
        for (std::size_t i = 0; i < signal.size(); ++i) audio[from + i] += signal[i];
    }
    if (noise) {
        std::mt19937 random(seed);
        std::normal_distribution<float> gauss(0.0f, static_cast<float>(std::sqrt(kBandNoisePower * (rate / 2) / 3000)));
        for (float& x : audio) x += gauss(random);
    }
    return audio;
}

} // namespace zorvek::testkit
