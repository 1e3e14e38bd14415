#pragma once
// Records a source of the test's PulseAudio server (a null sink's monitor: what the sink
// plays) at the modem's rate, and knows when each sample was played on the steady clock: each
// block read tells it (the time the read returns, less the recording's latency, less the
// samples after it); the median of what the blocks tell is kept, so a late wake-up of the
// recording thread moves nothing. The tones are told apart by their zero crossings, enough for
// tones far apart (an 850 Hz shift).

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace zorvek::testkit {

class PulseRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kRate = 12000;

    explicit PulseRecorder(const char* source)
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(kRate), 1};
        pa_buffer_attr attr{};
        attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
        attr.fragsize = kFragment * sizeof(float);
        int error = 0;
        stream_ = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, source, "monitor", &spec, nullptr, &attr, &error);
        if (stream_) thread_ = std::thread([this] { Run(); });
    }
    ~PulseRecorder()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (stream_) pa_simple_free(stream_);
    }
    PulseRecorder(const PulseRecorder&) = delete;
    PulseRecorder& operator=(const PulseRecorder&) = delete;

    bool Ready() const { return stream_ != nullptr; }
    // Samples recorded so far: the server starts a new recording a moment after it is asked.
    std::size_t Count()
    {
        std::lock_guard lock(mutex_);
        return samples_.size();
    }
    // The samples so far and when the first one was played (the rest follow at kRate).
    std::vector<float> Samples(Clock::time_point& first)
    {
        std::lock_guard lock(mutex_);
        std::vector<double> f = firsts_;
        std::sort(f.begin(), f.end());
        const double at = f.empty() ? 0.0 : f[f.size() / 2];
        first = Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(at)));
        return samples_;
    }

    // Zero crossings per millisecond in the 4 ms from `at`; none in silence.
    static double CrossingsPerMs(const std::vector<float>& audio, std::size_t at)
    {
        constexpr std::size_t kWindow = 48;
        int crossings = 0;
        for (std::size_t i = at + 1; i < at + kWindow && i < audio.size(); ++i)
            if ((audio[i - 1] < 0) != (audio[i] < 0) && std::abs(audio[i] - audio[i - 1]) > 1e-3f) ++crossings;
        return crossings / 4.0;
    }
    // More than `above` crossings per millisecond for the 12 ms from `at`: the sink's resampler
    // rings for a moment where a tone starts, a tone holds.
    static bool Holds(const std::vector<float>& audio, std::size_t at, double above)
    {
        for (std::size_t d = 0; d <= 144; d += 48)
            if (CrossingsPerMs(audio, at + d) <= above) return false;
        return true;
    }

private:
    static constexpr std::size_t kFragment = 60;  // 5 ms
    void Run()
    {
        std::vector<float> block(kFragment);
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(stream_, block.data(), block.size() * sizeof(float), &error) < 0) return;
            const auto now = Clock::now();
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block.begin(), block.end());
            const double last = static_cast<double>(samples_.size() - 1) / kRate;
            const double us = latency == static_cast<pa_usec_t>(-1) ? 0.0 : static_cast<double>(latency);
            firsts_.push_back(std::chrono::duration<double>(now.time_since_epoch()).count() - us / 1e6 - last);
        }
    }
    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<double> firsts_;  // seconds on the steady clock
};

} // namespace zorvek::testkit
