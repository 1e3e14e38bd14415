#include "ui/audio/pulsesounddevice.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "soundport/threadpriority.h"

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

pa_buffer_attr PlaybackAttr(double rate, std::chrono::milliseconds request)
{
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = Bytes(PulseSoundDevice::kPlaybackQueue, rate);
    // Playback starts (and starts again after running dry) as soon as this much is queued.
    attr.prebuf = Bytes(PulseSoundDevice::kPlaybackRequest, rate);
    // With early requests the server sets the sink's latency to this.
    attr.minreq = Bytes(request, rate);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

// One connection to the server carrying one stream, on a libpulse main loop thread of its
// own. Every wait for the server can be ended from another thread (Cancel), so a server
// that stops answering (stopped, wedged) holds no thread of ours for longer than its owner
// wants; freeing it never waits on the server.
class PulseStream {
public:
    PulseStream() = default;
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;
    ~PulseStream()
    {
        if (loop_) pa_threaded_mainloop_stop(loop_);
        if (stream_) pa_stream_unref(stream_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_threaded_mainloop_free(loop_);
    }

    // Connects and makes the stream, waiting through `wait` no longer than `limit` for
    // each step; false with the reason in `problem`.
    bool Open(pa_stream_direction_t direction, const std::string& name, double rate, const pa_buffer_attr& attr,
              const PulseSoundDevice::Wait& wait, std::chrono::milliseconds limit, std::string& problem)
    {
        const std::string what = std::string(direction == PA_STREAM_RECORD ? "the sound input " : "the sound output ") +
                                 (name.empty() ? "(default)" : name) + ": ";
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return Fail(what + "no memory", problem);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "ZORVEK");
        if (!context_) return Fail(what + "no memory", problem);
        pa_context_set_state_callback(context_, &PulseStream::Signal, loop_);
        // The server comes from the environment (PULSE_SERVER) or the user's session.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
            return Fail(what + pa_strerror(pa_context_errno(context_)), problem);
        if (pa_threaded_mainloop_start(loop_) < 0) return Fail(what + "no thread", problem);

        const auto contextSettled = [this] {
            Locked lock(loop_);
            const pa_context_state_t s = pa_context_get_state(context_);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        };
        if (!Await(wait, contextSettled, limit)) return Fail(what + "the sound server does not answer", problem);
        {
            Locked lock(loop_);
            if (pa_context_get_state(context_) != PA_CONTEXT_READY)
                return Fail(what + pa_strerror(pa_context_errno(context_)), problem);
            const pa_sample_spec spec = Spec(rate);
            stream_ = pa_stream_new(context_, direction == PA_STREAM_RECORD ? "RTTY receive" : "RTTY transmit", &spec,
                                    nullptr);
            if (!stream_) return Fail(what + pa_strerror(pa_context_errno(context_)), problem);
            pa_stream_set_state_callback(stream_, &PulseStream::StreamSignal, loop_);
            pa_stream_set_read_callback(stream_, &PulseStream::RequestSignal, loop_);
            pa_stream_set_write_callback(stream_, &PulseStream::RequestSignal, loop_);
            pa_stream_set_latency_update_callback(stream_, &PulseStream::StreamSignal, loop_);
            pa_stream_set_underflow_callback(stream_, &PulseStream::Underflow, this);
            // Capture, as the simple API asks: the latency follows the buffer asked for.
            // Playback with early requests: the device's own buffer stays as short as the
            // requests (what is written starts soon), while the stream's queue holds as much
            // as the writer keeps in it. Either way the latency is known without a round trip.
            const auto flags = static_cast<pa_stream_flags_t>(
                PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                (direction == PA_STREAM_RECORD ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_EARLY_REQUESTS));
            const char* device = name.empty() ? nullptr : name.c_str();
            const int r = direction == PA_STREAM_RECORD
                              ? pa_stream_connect_record(stream_, device, &attr, flags)
                              : pa_stream_connect_playback(stream_, device, &attr, flags, nullptr, nullptr);
            if (r < 0) return Fail(what + pa_strerror(pa_context_errno(context_)), problem);
        }
        const auto streamSettled = [this] {
            Locked lock(loop_);
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        };
        if (!Await(wait, streamSettled, limit)) return Fail(what + "the sound server does not answer", problem);
        Locked lock(loop_);
        if (pa_stream_get_state(stream_) != PA_STREAM_READY)
            return Fail(what + pa_strerror(pa_context_errno(context_)), problem);
        // The loop's thread carries the audio to the server: it gets the share the writer gets.
        if (direction == PA_STREAM_PLAYBACK)
            pa_mainloop_api_once(pa_threaded_mainloop_get_api(loop_), [](pa_mainloop_api*, void*) { RaiseThreadPriority(); },
                                 nullptr);
        return true;
    }

    std::uint64_t Underruns() const { return underruns_; }

    // Playback: asks the server for requests of `request` from now on (in its order, before
    // what is written next); not waited for.
    void SetRequest(std::chrono::milliseconds request, double rate)
    {
        Locked lock(loop_);
        if (!Alive()) return;
        pa_buffer_attr attr = PlaybackAttr(rate, request);
        if (pa_operation* o = pa_stream_set_buffer_attr(stream_, &attr, nullptr, nullptr)) pa_operation_unref(o);
    }

    // Ends the wait under way and every later one: they answer Lost.
    void Cancel()
    {
        Locked lock(loop_);
        cancelled_ = true;
        pa_threaded_mainloop_signal(loop_, 0);
    }

    SoundResult Read(float* samples, std::size_t count)
    {
        auto* out = reinterpret_cast<char*>(samples);
        std::size_t left = count * sizeof(float);
        Locked lock(loop_);
        while (left > 0) {
            if (!Alive()) return SoundResult::Lost;
            if (!fragment_) {
                const void* data = nullptr;
                std::size_t length = 0;
                if (pa_stream_peek(stream_, &data, &length) < 0) return SoundResult::Lost;
                if (length == 0) {
                    pa_threaded_mainloop_wait(loop_);
                    continue;
                }
                if (!data) {  // a hole in the recording: skipped
                    pa_stream_drop(stream_);
                    continue;
                }
                fragment_ = static_cast<const char*>(data);
                fragmentLeft_ = length;
            }
            const std::size_t n = std::min(left, fragmentLeft_);
            std::memcpy(out, fragment_, n);
            out += n;
            left -= n;
            fragment_ += n;
            fragmentLeft_ -= n;
            if (fragmentLeft_ == 0) {
                pa_stream_drop(stream_);
                fragment_ = nullptr;
            }
        }
        return SoundResult::Ok;
    }

    SoundResult Write(const float* samples, std::size_t count)
    {
        const auto* in = reinterpret_cast<const char*>(samples);
        std::size_t left = count * sizeof(float);
        Locked lock(loop_);
        while (left > 0) {
            if (!Alive()) return SoundResult::Lost;
            const std::size_t room = pa_stream_writable_size(stream_);
            if (room == static_cast<std::size_t>(-1)) return SoundResult::Lost;
            if (room == 0) {
                // The server's buffer is full: its playback paces us, as a blocking write would.
                pa_threaded_mainloop_wait(loop_);
                continue;
            }
            const std::size_t n = std::min(left, room);
            if (pa_stream_write(stream_, in, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return SoundResult::Lost;
            in += n;
            left -= n;
        }
        return SoundResult::Ok;
    }

    SoundResult Latency(std::chrono::microseconds& latency)
    {
        Locked lock(loop_);
        for (;;) {
            if (!Alive()) return SoundResult::Lost;
            pa_usec_t us = 0;
            int negative = 0;
            if (pa_stream_get_latency(stream_, &us, &negative) >= 0) {
                latency = std::chrono::microseconds(negative ? 0 : static_cast<std::int64_t>(us));
                return SoundResult::Ok;
            }
            if (pa_context_errno(context_) != PA_ERR_NODATA) return SoundResult::Lost;
            pa_threaded_mainloop_wait(loop_);  // until the first timing update
        }
    }

    SoundResult Drop()
    {
        Locked lock(loop_);
        if (!Alive()) return SoundResult::Lost;
        pa_operation* o = pa_stream_flush(stream_, nullptr, nullptr);
        if (!o) return SoundResult::Lost;
        // Not waited for: what follows is written after the flush in the server's order.
        pa_operation_unref(o);
        return SoundResult::Ok;
    }

private:
    // The main loop's lock for a scope.
    struct Locked {
        explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
        ~Locked() { pa_threaded_mainloop_unlock(loop_); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;
        pa_threaded_mainloop* loop_;
    };

    static void Signal(pa_context*, void* loop)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void StreamSignal(pa_stream*, void* loop)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void RequestSignal(pa_stream*, std::size_t, void* loop)
    {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }

    // On the loop's thread.
    static void Underflow(pa_stream*, void* self) { ++static_cast<PulseStream*>(self)->underruns_; }

    static bool Fail(const std::string& why, std::string& problem)
    {
        problem = why;
        return false;
    }

    // With the loop locked.
    bool Alive() const
    {
        return !cancelled_ && pa_context_get_state(context_) == PA_CONTEXT_READY &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    static bool Await(const PulseSoundDevice::Wait& wait, const std::function<bool()>& ready,
                      std::chrono::milliseconds limit)
    {
        if (wait) return wait(ready, limit);
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!ready()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    // Set under the loop's lock, but atomic too: a sanitizer cannot see libpulse's lock.
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> underruns_{0};
    const char* fragment_ = nullptr;    // the rest of the last capture fragment peeked
    std::size_t fragmentLeft_ = 0;
};

class PulseInput final : public SoundInput {
public:
    explicit PulseInput(std::unique_ptr<PulseStream> s) : stream_(std::move(s)) {}
    SoundResult Read(float* samples, std::size_t count) override { return stream_->Read(samples, count); }
    void Cancel() override { stream_->Cancel(); }

private:
    std::unique_ptr<PulseStream> stream_;
};

class PulseOutput final : public SoundOutput {
public:
    PulseOutput(std::unique_ptr<PulseStream> s, double rate) : stream_(std::move(s)), rate_(rate) {}
    SoundResult Write(const float* samples, std::size_t count) override { return stream_->Write(samples, count); }
    SoundResult Latency(std::chrono::microseconds& latency) override { return stream_->Latency(latency); }
    SoundResult Drop() override { return stream_->Drop(); }
    std::uint64_t Underruns() override { return stream_->Underruns(); }
    void SetTransmitting(bool on) override
    {
        stream_->SetRequest(on ? PulseSoundDevice::kPlaybackRequest : PulseSoundDevice::kIdleRequest, rate_);
    }
    void Cancel() override { stream_->Cancel(); }

private:
    std::unique_ptr<PulseStream> stream_;
    double rate_;
};

} // namespace

std::unique_ptr<SoundInput> PulseSoundDevice::OpenInput(const std::string& name, double rate, std::string& problem)
{
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = Bytes(kCaptureFragment, rate);
    auto stream = std::make_unique<PulseStream>();
    if (!stream->Open(PA_STREAM_RECORD, name, rate, attr, wait_, kOpenLimit, problem)) return nullptr;
    return std::make_unique<PulseInput>(std::move(stream));
}

std::unique_ptr<SoundOutput> PulseSoundDevice::OpenOutput(const std::string& name, double rate, std::string& problem)
{
    // Opens idle: the port asks for short requests when it transmits.
    const pa_buffer_attr attr = PlaybackAttr(rate, kIdleRequest);
    auto stream = std::make_unique<PulseStream>();
    if (!stream->Open(PA_STREAM_PLAYBACK, name, rate, attr, wait_, kOpenLimit, problem)) return nullptr;
    return std::make_unique<PulseOutput>(std::move(stream), rate);
}

} // namespace zorvek
