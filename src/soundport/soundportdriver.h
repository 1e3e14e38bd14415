#pragma once
// The sound-card port: a terminal unit in software behind the serial seam. Received audio
// runs through the demodulator into bytes the reader takes as from a UART; written bytes
// are rendered as FSK and a write ends once its audio is in the device (the next character
// follows without a gap); OutputInFlight holds until the last stop bit has left the jack,
// so the keying drops after the audio, not before. With "?fsk=DEVICE" the codes go out on that
// serial device instead (its UART keys an FSK transmitter), and only receiving is audio.
//
// Two threads of its own while open: capture (read a block, demodulate, feed the tuning
// display) and playback (render a block, write it; silence when nothing is to be sent).
// RTS and DTR have no wire here: keying goes through [Keying] PTT (rigctld, a serial
// device's line, or none for VOX).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/linkclock.h"
#include "link/serialdriver.h"
#include "modem/modem.h"
#include "modem/tuningfeed.h"
#include "settings/audiosettings.h"
#include "soundport/sounddevice.h"
#include "soundport/soundportname.h"

namespace zorvek {

class SoundPortDriver final : public SerialDriver, public TuningFeed {
public:
    // Opens the serial device of an "?fsk=" port.
    using SerialFactory = std::function<std::unique_ptr<SerialDriver>()>;

    // Samples per block read or written: 20 ms, the pace of receive and of a cancel.
    static constexpr std::size_t kBlock = 240;
    // Received bytes held for the reader; beyond, new bytes are dropped and counted.
    static constexpr std::size_t kInputLimit = 64 * 1024;
    // Mark before the first character after silence, so a receiver finds the carrier, and
    // after the last one, so typing at a normal pace does not chop the carrier. While the
    // transmitter is keyed the carrier is up anyway (SetCarrier).
    static constexpr std::size_t kLeadInSamples = static_cast<std::size_t>(kSoundRate / 10);
    static constexpr std::size_t kHoldSamples = static_cast<std::size_t>(kSoundRate / 2);

    SoundPortDriver(SoundDevice& device, const AudioSettings& audio, SerialFactory fsk = {},
                    LinkClock& clock = SteadyLinkClock());
    ~SoundPortDriver() override;
    SoundPortDriver(const SoundPortDriver&) = delete;
    SoundPortDriver& operator=(const SoundPortDriver&) = delete;

    // Told once, from the reader's thread, when the server or the device has gone.
    void SetHangUpNotify(std::function<void()> notify) { hangUpNotify_ = std::move(notify); }
    // Why the last Open failed (a bad name, a device the server does not have).
    std::string OpenProblem() const;
    // Why the last line settings were refused (a rate or framing the modem cannot carry,
    // saying what it carries); empty when they were taken.
    std::string Refusal() const;
    // Received bytes dropped because the reader did not take them in time.
    std::uint64_t InputOverruns() const;
    // Written bytes the playback has not yet begun to send (a UART's output queue).
    std::size_t OutputQueued() const;
    // The playback's latency as last measured.
    std::chrono::microseconds OutputLatency() const;
    // A smaller bound on the received bytes held, so a test can overrun it; also while open.
    void SetInputLimit(std::size_t bytes);

    int Open(const std::string& name) override;
    void Close() override;
    int GetSettings(LineSettings& settings) override;
    int SetSettings(const LineSettings& settings) override;
    int SetBuffers(std::size_t inputSize, std::size_t outputSize) override;
    int SetTimeouts(const CommTimeouts& timeouts) override;
    int SetEventMask(unsigned mask) override;
    int GetModemStatus(unsigned& status) override;
    int Purge() override;
    WaitResult WaitForInput(int timeoutMs) override;
    int InputCount(std::size_t& count) override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    void CancelInputWait() override;
    int Write(const char* data, std::size_t size) override;
    void CancelWrite() override;
    // Until the last stop bit written has left the jack (the measured latency after it went
    // to the device).
    bool OutputInFlight() override;
    // Keyed: mark from now on (the lead-in runs during PTTOnDelay) until released; released:
    // silence once nothing written is left to play.
    void SetCarrier(bool on) override;
    // The longest Close waits for written audio to leave.
    static constexpr std::chrono::milliseconds kCloseDrainLimit{500};

    std::vector<std::vector<float>> TakeSpectrumRows() override;
    ModemTones Tones() const override;
    void SetTones(const ModemTones& tones) override;
    double AfcOffsetHz() const override;
    double SignalQuality() const override;
    bool SquelchOpen() const override;
    void SetBrowsing(bool on) override;
    BrowserUpdate TakeBrowserUpdate() override;
    void SetReceiveBaud(double baud) override;

private:
    void CaptureLoop();
    void PlaybackLoop();
    void StopThreads();
    void MarkLost();
    void DropSendingLocked();

    SoundDevice& device_;
    const AudioSettings audio_;
    SerialFactory fskFactory_;
    LinkClock& clock_;
    std::function<void()> hangUpNotify_;

    std::unique_ptr<SoundInput> input_;
    std::unique_ptr<SoundOutput> output_;
    std::unique_ptr<SerialDriver> fsk_;  // set while an "?fsk=" port is open
    std::unique_ptr<Modulator> modulator_;
    std::thread capture_, playback_;
    std::atomic<bool> stop_{false};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool lost_ = false;
    bool lostTold_ = false;
    bool inputCancelled_ = false;
    bool writeCancelled_ = false;
    std::string openProblem_;
    std::string refusal_;  // of the last SetSettings
    LineSettings settings_;
    ModemFraming framing_;
    ModemTones tones_;
    std::uint64_t modemChanges_ = 0;  // the capture thread sets its demodulator anew on a change
    std::string received_;
    std::uint64_t overruns_ = 0;
    std::size_t inputLimit_ = kInputLimit;

    // Transmit, between Write and the playback thread.
    std::string toSend_;                // written, not yet handed to the modulator
    std::uint64_t writeTicket_ = 0;     // the last Write's
    std::uint64_t queuedTicket_ = 0;    // handed to the modulator
    std::uint64_t sentTicket_ = 0;      // last stop bit written to the device
    std::uint64_t sendEnd_ = 0;         // the modulator's sample where the queue ends
    LinkClock::TimePoint leavesJack_{};  // when the sent ticket's audio has been played
    bool toneOn_ = false;
    bool carrierHeld_ = false;  // keyed: no hold countdown
    std::size_t leadIn_ = 0;
    std::size_t idleRun_ = 0;
    std::atomic<std::int64_t> latencyUs_{0};

    // Tuning, read from the main thread without waiting for the audio.
    mutable std::mutex tuningMutex_;
    std::vector<std::vector<float>> rows_;
    // The signal browser runs on the capture thread while browsing_; its news wait here.
    std::atomic<bool> browsing_{false};
    BrowserUpdate browserUpdate_;  // under tuningMutex_
    double receiveBaud_ = 0;       // under mutex_; 0: the line's rate
    std::atomic<std::uint64_t> captured_{0};
    std::atomic<std::uint64_t> lastTake_{0};
    std::atomic<bool> everTaken_{false};
    std::atomic<double> afc_{0};
    std::atomic<double> quality_{0};
    std::atomic<bool> squelchOpen_{false};
};

} // namespace zorvek
