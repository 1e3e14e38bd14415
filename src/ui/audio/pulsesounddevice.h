#pragma once
// The sound-card port's backend: libpulse's simple API, one blocking stream per direction,
// driven from the port's own threads. It talks to PulseAudio and to PipeWire's PulseAudio
// server alike, and a server that dies is an error return on the next read or write.
// No Qt here: the port's threads never touch the event loop.

#include "soundport/sounddevice.h"

namespace zorvek {

class PulseSoundDevice final : public SoundDevice {
public:
    // Playback buffer the server holds for us: short, so a write's end is soon after its audio.
    static constexpr std::chrono::milliseconds kPlaybackBuffer{40};
    // Capture comes in fragments of this length.
    static constexpr std::chrono::milliseconds kCaptureFragment{20};

    std::unique_ptr<SoundInput> OpenInput(const std::string& name, double rate, std::string& problem) override;
    std::unique_ptr<SoundOutput> OpenOutput(const std::string& name, double rate, std::string& problem) override;
};

} // namespace zorvek
