#pragma once
// The sound-card port's backend: libpulse's asynchronous API on a threaded main loop, one
// connection and stream per direction, read and written from the port's own threads. It
// talks to PulseAudio and to PipeWire's PulseAudio server alike, and a server that dies is
// an error return on the next read or write. A server that stops answering (stopped,
// wedged) holds nobody: opening gives up after kOpenLimit, waited for through the owner's
// Wait (the window's keeps its events running), and a read or write under way ends when
// the port closes (SoundInput::Cancel). No Qt here.

#include <chrono>
#include <functional>

#include "soundport/sounddevice.h"

namespace zorvek {

class PulseSoundDevice final : public SoundDevice {
public:
    // The most the server queues for playback: more than the port ever keeps ahead (it
    // decides how much, by the latency; see SoundPortDriver).
    static constexpr std::chrono::milliseconds kPlaybackQueue{500};
    // The server's requests for playback while transmitting, and so the device's own buffer:
    // short, so that a transmission's first audio reaches the jack soon after it is written.
    static constexpr std::chrono::milliseconds kPlaybackRequest{10};
    // Between transmissions: a short request would hold the sink (and a monitor of it that
    // the port may be listening to) at 10 ms wake-ups for a stream that plays nothing. The
    // short one is asked for again before a transmission's first write; a sink that cannot
    // rewind starts that audio at most this much late, still inside any PTTOnDelay of 60 ms.
    static constexpr std::chrono::milliseconds kIdleRequest{50};
    // Capture comes in fragments of this length: the waterfall's row time. Each fragment
    // wakes the sound client's thread and the capture thread; text 50 ms later costs
    // nothing at teleprinter rates.
    static constexpr std::chrono::milliseconds kCaptureFragment{50};
    // How long the connection and then the stream may take to be made.
    static constexpr std::chrono::milliseconds kOpenLimit{2000};

    // Null: a plain wait on the caller's thread.
    void SetWait(Wait wait) override { wait_ = std::move(wait); }

    std::unique_ptr<SoundInput> OpenInput(const std::string& name, double rate, std::string& problem) override;
    std::unique_ptr<SoundOutput> OpenOutput(const std::string& name, double rate, std::string& problem) override;

private:
    Wait wait_;
};

} // namespace zorvek
