/*
 * Turns a stream of samples into rows of smoothed power. Process writes samples into a ring and,
 * once the ring is full, calls MakeRow every hop_ samples; finished rows wait in rows_ until
 * TakeRows hands them over. The row state has no lock of its own, so Process and TakeRows must not
 * run at the same time.
 */
#include "modem/tuningspectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "modem/fftplanlock.h"

namespace zorvek {

TuningSpectrum::TuningSpectrum(double sampleRate, double rowsPerSecond) : sampleRate_(sampleRate)
{
    // One bin is kBinHz wide: the transform spans 1/kBinHz seconds.
    nfft_ = static_cast<std::size_t>(std::lround(sampleRate / kBinHz));
    // At 48000 Hz and 20 rows a second the hop is 2400 samples and the window 4800, so
    // neighbouring rows share half their samples.
    hop_ = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate / rowsPerSecond));
    in_ = fftwf_alloc_real(nfft_);
    out_ = fftwf_alloc_complex(nfft_ / 2 + 1);
    {
        // FFTW's planner is not thread-safe, so making and destroying plans take the shared lock;
        // fftwf_execute needs none.
        std::lock_guard lock(FftPlanLock());
        plan_ = fftwf_plan_dft_r2c_1d(static_cast<int>(nfft_), in_, static_cast<fftwf_complex*>(out_), FFTW_ESTIMATE);
    }
    window_.resize(nfft_);
    float sum = 0;
    for (std::size_t i = 0; i < nfft_; ++i) {
        window_[i] = 0.5f - 0.5f * std::cos(2.0f * static_cast<float>(M_PI) * i / nfft_);
        sum += window_[i];
    }
    // A full-scale sine then reads 0 dB in its bin.
    for (float& w : window_) w *= 2.0f / sum;
    history_.assign(nfft_, 0.0f);
    smoothed_.assign(kBins, 0.0f);
}

TuningSpectrum::~TuningSpectrum()
{
    {
        std::lock_guard lock(FftPlanLock());
        fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    }
    fftwf_free(in_);
    fftwf_free(out_);
}

std::size_t TuningSpectrum::Process(const float* samples, std::size_t count)
{
    const std::size_t before = rows_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // filled_ counts every sample and is never wrapped: its remainder is the next slot to
        // write and, once the ring is full, the oldest sample, where MakeRow starts.
        history_[filled_++ % nfft_] = samples[i];
        if (++sinceRow_ >= hop_ && filled_ >= nfft_) {
            sinceRow_ = 0;
            MakeRow();
        }
    }
    return rows_.size() - before;
}

void TuningSpectrum::MakeRow()
{
    const std::size_t oldest = filled_ % nfft_;
    for (std::size_t i = 0; i < nfft_; ++i) in_[i] = history_[(oldest + i) % nfft_] * window_[i];
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* bins = static_cast<const fftwf_complex*>(out_);
    std::vector<float> row(kBins);
    for (std::size_t k = 0; k < kBins; ++k) {
        const double hz = k * kBinHz;
        // A low sample rate has no bins up to 3000 Hz: at 4000 Hz, nfft_ is 400 and everything
        // above 2000 Hz repeats bin 200, the last in out_.
        const auto b = std::min(static_cast<std::size_t>(std::lround(hz * nfft_ / sampleRate_)), nfft_ / 2);
        const float power = bins[b][0] * bins[b][0] + bins[b][1] * bins[b][1];
        // Powers are averaged before the logarithm; the first row stands as it is rather than
        // rising from zero.
        smoothed_[k] = primed_ ? 0.5f * (smoothed_[k] + power) : power;
        // The tiny addend keeps digital silence at -200 dB instead of minus infinity.
        row[k] = 10.0f * std::log10(smoothed_[k] + 1e-20f);
    }
    primed_ = true;
    rows_.push_back(std::move(row));
}

std::vector<std::vector<float>> TuningSpectrum::TakeRows()
{
    std::vector<std::vector<float>> rows;
    rows.swap(rows_);
    return rows;
}

} // namespace zorvek
