#pragma once
// The sound-card port: a terminal unit in software behind the serial seam. Received audio
// runs through the demodulator into bytes the reader takes as from a UART. Written bytes are
// rendered as FSK by the playback thread, clocked by the count of samples it renders: a write
// ends once its last character has begun (a UART's holding register is free again), so the
// next one is queued before the last stop bit and follows it to the sample. OutputInFlight
// holds until the last stop bit (and, once released, the carrier's fall) has left the jack,
// so the keying drops after the audio, not before. With "?fsk=DEVICE" the codes go out on
// that serial device instead (its UART keys an FSK transmitter), and only receiving is audio.
//
// Two threads of its own while open: capture (read a block, demodulate, feed the tuning
// display) and playback (render and write while a carrier is up; nothing at all while
// silent, so the device's queue is empty when the next transmission starts and the carrier
// begins as the transmitter keys). Playback keeps little audio queued while nothing waits
// (a keystroke goes out soon) and much while text flows (a busy machine does not break the
// carrier); the sound server's underruns during a transmission are counted and told once.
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
#include "link/receivedbytes.h"
#include "link/serialdriver.h"
#include "link/soundline.h"
#include "modem/modem.h"
#include "modem/tuningfeed.h"
#include "modem/tuningreadouts.h"
#include "settings/audiosettings.h"
#include "soundport/sounddevice.h"
#include "soundport/soundportname.h"

namespace zorvek {

class SoundPortDriver final : public SoundLineDriver {
public:
    // Opens the serial device of an "?fsk=" port.
    using SerialFactory = std::function<std::unique_ptr<SerialDriver>()>;

    // Samples per block read or written: 20 ms, the pace of receive and of a cancel.
    static constexpr std::size_t kBlock = 240;
    // Audio kept queued ahead of the jack: with nothing waiting to be sent (a keystroke then
    // waits no longer than this), and while text flows (rides out a busy machine's delays).
    static constexpr std::chrono::milliseconds kIdleAhead{30};
    static constexpr std::chrono::milliseconds kBusyAhead{250};
    // Received bytes held for the reader; beyond, new bytes are dropped and counted.
    static constexpr std::size_t kInputLimit = 64 * 1024;
    // Mark before the first character after silence, so a receiver finds the carrier (keyed,
    // it runs within PTTOnDelay), and after the last one without keying, so typing at a
    // normal pace does not chop the carrier. While keyed the carrier is up anyway (SetCarrier).
    static constexpr std::size_t kLeadInSamples = static_cast<std::size_t>(kSoundRate / 10);
    static constexpr std::size_t kHoldSamples = static_cast<std::size_t>(kSoundRate / 2);
    // Silence written before each transmission's rise (4 ms; see StartToneLocked).
    static constexpr std::size_t kStartPadSamples = static_cast<std::size_t>(kSoundRate / 250);

    SoundPortDriver(SoundDevice& device, const AudioSettings& audio, SerialFactory fsk = {},
                    LinkClock& clock = SteadyLinkClock());
    ~SoundPortDriver() override;
    SoundPortDriver(const SoundPortDriver&) = delete;
    SoundPortDriver& operator=(const SoundPortDriver&) = delete;

    // Told once, from the reader's thread, when the server or the device has gone.
    void SetHangUpNotify(std::function<void()> notify) { hangUpNotify_ = std::move(notify); }
    std::string OpenProblem() const override;
    std::string Refusal() const override;
    std::uint64_t InputOverruns() const override;
    // Written bytes the playback has not yet begun to send (a UART's output queue).
    std::size_t OutputQueued() const;
    // The playback's latency as last measured.
    std::chrono::microseconds OutputLatency() const;
    // Audio is being written: a carrier is up, or still falling.
    bool Sounding() const;
    // Underruns of the sound server's playback during transmissions since the port opened.
    std::uint64_t OutputUnderruns() const;
    std::uint64_t TakeUnderrunNotice() override;
    // A smaller bound on the received bytes held, so a test can overrun it; also while open.
    void SetInputLimit(std::size_t bytes);

    int Open(const std::string& name) override;
    void Close() override;
    int GetSettings(LineSettings& settings) override;
    int SetSettings(const LineSettings& settings) override;
    int GetModemStatus(unsigned& status) override;
    int Purge() override;
    WaitResult WaitForInput(int timeoutMs) override;
    int InputCount(std::size_t& count) override;
    int Read(char* buffer, std::size_t size, std::size_t& got) override;
    void CancelInputWait() override;
    int Write(const char* data, std::size_t size) override;
    void CancelWrite() override;
    // Until the last stop bit written has left the jack (the measured latency after it went
    // to the device), and after a release until the carrier's fall has.
    bool OutputInFlight() override;
    // Keyed: the carrier rises now and holds mark (the lead-in runs during PTTOnDelay) until
    // released; released: it falls once nothing written is left to play.
    void SetCarrier(bool on) override;
    // The longest Close waits for written audio to leave.
    static constexpr std::chrono::milliseconds kCloseDrainLimit{500};

    std::vector<std::vector<float>> TakeSpectrumRows() override;
    ModemTones Tones() const override;
    void SetTones(const ModemTones& tones) override;
    double AfcOffsetHz() const override;
    double SignalQuality() const override;
    bool SquelchOpen() const override;
    std::vector<ScopePoint> TakeScopePoints() override;
    void SetBrowsing(bool on) override;
    BrowserUpdate TakeBrowserUpdate() override;
    void SetReceiveBaud(double baud) override;

private:
    void CaptureLoop();
    void PlaybackLoop();
    void StopThreads();
    void MarkLost();
    void DropSendingLocked();
    std::uint64_t TakenLocked() const;
    bool InFlightLocked() const;
    void StartToneLocked();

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
    ReceivedBytes received_;
    std::uint64_t overruns_ = 0;
    std::size_t inputLimit_ = kInputLimit;

    // Transmit, between Write and the playback thread. Places in the audio are counts of
    // samples rendered (= written to the device).
    std::string toSend_;                // written, waiting for the lead-in before the modulator
    std::uint64_t accepted_ = 0;        // bytes taken by Write since opening
    std::uint64_t stagedDropped_ = 0;   // of those, dropped before they reached the modulator
    bool wake_ = false;                 // something for the playback to look at now
    bool toneOn_ = false;               // a transmission: audio is written
    bool carrierHeld_ = false;          // keyed: no hold countdown, no fall
    bool releaseAsked_ = false;         // released while the carrier is up: fall after the text
    bool falling_ = false;              // the modulator's fall has been asked for
    std::uint64_t leadInEnd_ = 0;       // staged text waits for this sample
    std::uint64_t idleSince_ = 0;       // where the last text ended (the hold counts from it)
    std::uint64_t written_ = 0;         // samples written to the device
    std::uint64_t coverEnd_ = 0;        // the last sample OutputInFlight waits for
    std::uint64_t coveredUpTo_ = 0;     // the last such sample whose time at the jack is known
    LinkClock::TimePoint leavesJack_{};  // when coverEnd_ leaves the jack
    std::uint64_t toneStart_ = 0;       // where this transmission's audio starts
    std::uint64_t underrunsSeen_ = 0;   // the device's count when last looked at
    std::uint64_t underruns_ = 0;       // during transmissions
    std::uint64_t toneUnderruns_ = 0;   // during this transmission
    bool underrunTold_ = false;         // this transmission's were told
    std::size_t padLeft_ = 0;           // silence still to write before the rise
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
    LiveReadouts readouts_;
    std::vector<ScopePoint> scope_;
    std::atomic<std::uint64_t> lastScopeTake_{0};
    std::atomic<bool> scopeEverTaken_{false};
};

} // namespace zorvek
