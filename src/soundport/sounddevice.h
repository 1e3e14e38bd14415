#pragma once
// The seam between the sound-card port and the sound server: capture and playback streams
// opened by the server's device names, mono float samples at a fixed rate. The program's
// backend is libpulse (ui/audio); tests script their own.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zorvek {

// 12000 Hz carries every tone the modem uses (up to 3900 Hz) and keeps its filters cheap.
inline constexpr double kSoundRate = 12000.0;

// Lost: the server or the device has gone; the stream gives nothing more and is only closed.
enum class SoundResult { Ok, Lost };

class SoundInput {
public:
    virtual ~SoundInput() = default;
    // Blocks until `count` samples have been captured.
    virtual SoundResult Read(float* samples, std::size_t count) = 0;
    // From another thread: ends a Read under way and every later one (they answer Lost),
    // so a server that stopped answering cannot hold the port's close. A stream whose
    // reads always end by themselves need do nothing.
    virtual void Cancel() {}
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Blocks while the device's buffer is full: playback paces whoever writes.
    virtual SoundResult Write(const float* samples, std::size_t count) = 0;
    // How long until the last sample written leaves the jack.
    virtual SoundResult Latency(std::chrono::microseconds& latency) = 0;
    // Throws away what is written and not yet played.
    virtual SoundResult Drop() = 0;
    // Times the server found the stream's queue empty while playing, since it was opened
    // (also when the writer stopped on purpose: the owner tells the two apart).
    virtual std::uint64_t Underruns() { return 0; }
    // Told before a transmission's first write (true) and once its last sample is written
    // (false); a stream opens idle. Between transmissions a backend may let the server's
    // device run at a slow pace (nothing is written then); a failure shows on the next call.
    virtual void SetTransmitting(bool) {}
    // As SoundInput::Cancel, for Write, Latency and Drop.
    virtual void Cancel() {}
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // name: the server's name of a source or sink; empty: its default. Null on failure,
    // with a readable reason in `problem`.
    // Waits until ready() holds or the limit has passed, and answers ready(); may give up
    // sooner (the program is ending). A device whose server answers at once ignores it.
    using Wait = std::function<bool(const std::function<bool()>& ready, std::chrono::milliseconds limit)>;
    virtual void SetWait(Wait) {}

    virtual std::unique_ptr<SoundInput> OpenInput(const std::string& name, double rate, std::string& problem) = 0;
    virtual std::unique_ptr<SoundOutput> OpenOutput(const std::string& name, double rate, std::string& problem) = 0;
};

} // namespace zorvek
