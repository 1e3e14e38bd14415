#include "ui/audio/pulsesounddevice.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cstdint>

namespace zorvek {

namespace {

pa_sample_spec Spec(double rate)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(rate);
    spec.channels = 1;
    return spec;
}

std::uint32_t Bytes(std::chrono::milliseconds length, double rate)
{
    return static_cast<std::uint32_t>(rate * static_cast<double>(length.count()) / 1000.0) * sizeof(float);
}

struct Stream {
    explicit Stream(pa_simple* s) : s_(s) {}
    ~Stream() { pa_simple_free(s_); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    pa_simple* s_;
};

class PulseInput final : public SoundInput {
public:
    explicit PulseInput(pa_simple* s) : stream_(s) {}
    SoundResult Read(float* samples, std::size_t count) override
    {
        int error = 0;
        return pa_simple_read(stream_.s_, samples, count * sizeof(float), &error) < 0 ? SoundResult::Lost
                                                                                      : SoundResult::Ok;
    }

private:
    Stream stream_;
};

class PulseOutput final : public SoundOutput {
public:
    explicit PulseOutput(pa_simple* s) : stream_(s) {}
    SoundResult Write(const float* samples, std::size_t count) override
    {
        int error = 0;
        return pa_simple_write(stream_.s_, samples, count * sizeof(float), &error) < 0 ? SoundResult::Lost
                                                                                       : SoundResult::Ok;
    }
    SoundResult Latency(std::chrono::microseconds& latency) override
    {
        int error = 0;
        const pa_usec_t us = pa_simple_get_latency(stream_.s_, &error);
        if (us == static_cast<pa_usec_t>(-1)) return SoundResult::Lost;
        latency = std::chrono::microseconds(static_cast<std::int64_t>(us));
        return SoundResult::Ok;
    }
    SoundResult Drop() override
    {
        int error = 0;
        return pa_simple_flush(stream_.s_, &error) < 0 ? SoundResult::Lost : SoundResult::Ok;
    }

private:
    Stream stream_;
};

pa_simple* Connect(pa_stream_direction_t direction, const std::string& name, double rate, const pa_buffer_attr& attr,
                   std::string& problem)
{
    const pa_sample_spec spec = Spec(rate);
    int error = 0;
    // The server comes from the environment (PULSE_SERVER) or the user's session.
    pa_simple* s = pa_simple_new(nullptr, "ZORVEK", direction, name.empty() ? nullptr : name.c_str(),
                                 direction == PA_STREAM_RECORD ? "RTTY receive" : "RTTY transmit", &spec, nullptr,
                                 &attr, &error);
    if (!s)
        problem = std::string(direction == PA_STREAM_RECORD ? "the sound input " : "the sound output ") +
                  (name.empty() ? "(default)" : name) + ": " + pa_strerror(error);
    return s;
}

} // namespace

std::unique_ptr<SoundInput> PulseSoundDevice::OpenInput(const std::string& name, double rate, std::string& problem)
{
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = Bytes(kCaptureFragment, rate);
    pa_simple* s = Connect(PA_STREAM_RECORD, name, rate, attr, problem);
    return s ? std::make_unique<PulseInput>(s) : nullptr;
}

std::unique_ptr<SoundOutput> PulseSoundDevice::OpenOutput(const std::string& name, double rate, std::string& problem)
{
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = Bytes(kPlaybackBuffer, rate);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    pa_simple* s = Connect(PA_STREAM_PLAYBACK, name, rate, attr, problem);
    return s ? std::make_unique<PulseOutput>(s) : nullptr;
}

} // namespace zorvek
