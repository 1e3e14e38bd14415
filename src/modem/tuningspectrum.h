#pragma once
// The power spectrum a tuning display draws: 0 to 3000 Hz in 10 Hz bins, a row every
// twentieth of a second, averaged over two windows so the tones stand steady.

#include <cstddef>
#include <vector>

namespace zorvek {

class TuningSpectrum {
public:
    static constexpr double kTopHz = 3000.0;
    static constexpr double kBinHz = 10.0;
    static constexpr std::size_t kBins = 301;  // 0, 10, ... 3000 Hz

    explicit TuningSpectrum(double sampleRate, double rowsPerSecond = 20.0);
    ~TuningSpectrum();
    TuningSpectrum(const TuningSpectrum&) = delete;
    TuningSpectrum& operator=(const TuningSpectrum&) = delete;

    // Feeds audio; returns how many rows became ready.
    std::size_t Process(const float* samples, std::size_t count);
    // The rows ready so far, oldest first, each kBins powers in dB (full-scale sine = 0 dB);
    // they are handed over once.
    std::vector<std::vector<float>> TakeRows();

private:
    void MakeRow();

    double sampleRate_;
    std::size_t nfft_;
    std::size_t hop_;
    void* plan_;
    float* in_;
    void* out_;
    std::vector<float> window_;
    std::vector<float> history_;  // the last nfft_ samples
    std::size_t sinceRow_ = 0;
    std::size_t filled_ = 0;
    std::vector<float> smoothed_;
    bool primed_ = false;
    std::vector<std::vector<float>> rows_;
};

} // namespace zorvek
