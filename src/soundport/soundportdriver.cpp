#include "soundport/soundportdriver.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "modem/fskdemodulator.h"
#include "modem/tuningspectrum.h"

namespace zorvek {

namespace {

// The tuning display is fed while it has taken rows within this many samples (a second).
constexpr std::uint64_t kTuningIdleSamples = static_cast<std::uint64_t>(kSoundRate);
// Rows kept for a display that takes them late: a few seconds.
constexpr std::size_t kMaxRows = 100;

ModemTones TonesOf(const AudioSettings& a) { return {a.MarkHz, a.ShiftHz, a.Reverse}; }

} // namespace

SoundPortDriver::SoundPortDriver(SoundDevice& device, const AudioSettings& audio, SerialFactory fsk, LinkClock& clock)
    : device_(device), audio_(audio), fskFactory_(std::move(fsk)), clock_(clock), tones_(TonesOf(audio))
{
    settings_.BaudRate = 45;
    settings_.ByteSize = 5;
    settings_.StopBits = LineStopBits::OneAndHalf;
    framing_ = ModemFraming::FromLine(settings_);
}

SoundPortDriver::~SoundPortDriver() { Close(); }

std::string SoundPortDriver::OpenProblem() const
{
    std::lock_guard lock(mutex_);
    return openProblem_;
}

std::string SoundPortDriver::Refusal() const
{
    std::lock_guard lock(mutex_);
    return refusal_;
}

std::uint64_t SoundPortDriver::InputOverruns() const
{
    std::lock_guard lock(mutex_);
    return overruns_;
}

std::chrono::microseconds SoundPortDriver::OutputLatency() const { return std::chrono::microseconds(latencyUs_.load()); }

int SoundPortDriver::Open(const std::string& deviceName)
{
    {
        std::lock_guard lock(mutex_);
        if (open_) return EBUSY;
        openProblem_.clear();
    }
    AudioPortName name;
    std::string problem;
    auto refuse = [&](int error) {
        std::lock_guard lock(mutex_);
        openProblem_ = problem;
        input_.reset();
        output_.reset();
        if (fsk_) fsk_->Close();
        fsk_.reset();
        return error;
    };
    if (!ParseAudioPortName(deviceName, name, problem)) return refuse(EINVAL);
    const std::string input = name.Input.empty() ? audio_.InputDevice : name.Input;
    const std::string output = name.Output.empty() ? audio_.OutputDevice : name.Output;
    input_ = device_.OpenInput(input, kSoundRate, problem);
    if (!input_) return refuse(ENODEV);
    if (!name.FskDevice.empty()) {
        if (!fskFactory_) {
            problem = "no serial device can be opened for ?fsk=";
            return refuse(ENODEV);
        }
        fsk_ = fskFactory_();
        if (const int e = fsk_->Open(name.FskDevice)) {
            problem = "the serial device " + name.FskDevice + " cannot be opened";
            return refuse(e);
        }
    } else {
        output_ = device_.OpenOutput(output, kSoundRate, problem);
        if (!output_) return refuse(ENODEV);
    }

    std::lock_guard lock(mutex_);
    modulator_ = MakeModulator(ModemMode::Rtty, kSoundRate, tones_, framing_, static_cast<float>(audio_.TransmitLevel));
    open_ = true;
    lost_ = lostTold_ = inputCancelled_ = writeCancelled_ = false;
    received_.clear();
    toSend_.clear();
    writeTicket_ = queuedTicket_ = sentTicket_ = 0;
    toneOn_ = carrierHeld_ = false;
    leadIn_ = idleRun_ = 0;
    ++modemChanges_;
    stop_ = false;
    captured_ = 0;
    {
        std::lock_guard tuning(tuningMutex_);
        rows_.clear();
    }
    capture_ = std::thread([this] { CaptureLoop(); });
    if (output_) playback_ = std::thread([this] { PlaybackLoop(); });
    return 0;
}

void SoundPortDriver::StopThreads()
{
    stop_ = true;
    {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
        // A server that stopped answering would hold a read or write, and the join, for good.
        if (input_) input_->Cancel();
        if (output_) output_->Cancel();
    }
    // Each loop ends within one block: a read or write of 20 ms, or at once when cancelled.
    if (capture_.joinable()) capture_.join();
    if (playback_.joinable()) playback_.join();
}

void SoundPortDriver::Close()
{
    {
        // As a UART's close drains its buffer: what a Write returned for leaves the jack
        // first (at most a latency), unless the write was cancelled or the device is gone.
        std::unique_lock lock(mutex_);
        // Bounded: a server that reports an absurd latency must not hold the window.
        const auto until = std::min(leavesJack_, clock_.Now() + kCloseDrainLimit);
        while (open_ && !fsk_ && !lost_ && !writeCancelled_ && clock_.Now() < until)
            clock_.WaitUntil(lock, changed_, until, [this] { return lost_ || writeCancelled_; });
    }
    StopThreads();
    std::lock_guard lock(mutex_);
    if (!open_) return;
    input_.reset();
    output_.reset();
    if (fsk_) fsk_->Close();
    fsk_.reset();
    open_ = false;
    changed_.notify_all();
}

void SoundPortDriver::MarkLost()
{
    std::lock_guard lock(mutex_);
    lost_ = true;
    changed_.notify_all();
}

int SoundPortDriver::GetSettings(LineSettings& settings)
{
    std::lock_guard lock(mutex_);
    settings = settings_;
    return 0;
}

int SoundPortDriver::SetSettings(const LineSettings& settings)
{
    const ModemFraming framing = ModemFraming::FromLine(settings);
    ModemTones tones;
    {
        std::lock_guard lock(mutex_);
        tones = tones_;
    }
    // What the modem cannot carry is refused as a UART refuses a rate it lacks, and the
    // operator is told what it does carry.
    const std::string problem = settings.BaudRate == 0 ? ModemSettingsProblem(tones, ModemFraming::Ascii(0), kSoundRate)
                                                       : ModemSettingsProblem(tones, framing, kSoundRate);
    {
        std::lock_guard lock(mutex_);
        refusal_.clear();
        if (!problem.empty()) {
            refusal_ = "The sound card's modem cannot carry " + std::to_string(settings.BaudRate) + " Bd with " +
                       std::to_string(settings.ByteSize) + " data bits: " + problem + ".";
            return EINVAL;
        }
    }
    if (fsk_)
        if (const int e = fsk_->SetSettings(settings)) return e;
    std::lock_guard lock(mutex_);
    settings_ = settings;
    if (framing_ != framing) {
        framing_ = framing;
        // A rate the operator sets for the line is the receiver's again.
        receiveBaud_ = 0;
        ++modemChanges_;
        if (modulator_) modulator_->SetFraming(framing);
    }
    return 0;
}

int SoundPortDriver::SetBuffers(std::size_t, std::size_t) { return 0; }
int SoundPortDriver::SetTimeouts(const CommTimeouts&) { return 0; }
int SoundPortDriver::SetEventMask(unsigned) { return 0; }

int SoundPortDriver::GetModemStatus(unsigned& status)
{
    if (fsk_) return fsk_->GetModemStatus(status);
    // No device gates sending: CTS and DSR are on, as on a modem that is always ready.
    status = kModemCTS | kModemDSR;
    return 0;
}

int SoundPortDriver::Purge()
{
    std::lock_guard lock(mutex_);
    received_.clear();
    DropSendingLocked();
    if (fsk_) return fsk_->Purge();
    return 0;
}

void SoundPortDriver::DropSendingLocked()
{
    toSend_.clear();
    if (!modulator_) return;
    modulator_->Purge();
    // A write waiting for dropped bytes ends with the character still on the line.
    if (queuedTicket_ < writeTicket_) queuedTicket_ = writeTicket_;
    sendEnd_ = modulator_->SamplesRendered() + modulator_->PendingSamples();
    changed_.notify_all();
}

WaitResult SoundPortDriver::WaitForInput(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const auto deadline = timeoutMs < 0 ? LinkClock::TimePoint::max() : clock_.Now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (inputCancelled_) return WaitResult::Cancelled;
        if (!received_.empty()) return WaitResult::Ready;
        if (lost_ || !open_) {
            const bool tell = lost_ && !std::exchange(lostTold_, true);
            lock.unlock();
            if (tell && hangUpNotify_) hangUpNotify_();
            return WaitResult::HungUp;
        }
        if (deadline != LinkClock::TimePoint::max() && clock_.Now() >= deadline) return WaitResult::TimedOut;
        clock_.WaitUntil(lock, changed_, deadline,
                         [this] { return inputCancelled_ || !received_.empty() || lost_ || !open_; });
    }
}

int SoundPortDriver::InputCount(std::size_t& count)
{
    std::lock_guard lock(mutex_);
    count = received_.size();
    return 0;
}

int SoundPortDriver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    std::lock_guard lock(mutex_);
    got = std::min(size, received_.size());
    std::copy_n(received_.begin(), got, buffer);
    received_.erase(0, got);
    return 0;
}

void SoundPortDriver::CancelInputWait()
{
    std::lock_guard lock(mutex_);
    inputCancelled_ = true;
    changed_.notify_all();
}

int SoundPortDriver::Write(const char* data, std::size_t size)
{
    std::unique_lock lock(mutex_);
    if (writeCancelled_) return ECANCELED;
    if (!open_) return EBADF;
    if (fsk_) {
        SerialDriver& fsk = *fsk_;
        lock.unlock();
        return fsk.Write(data, size);
    }
    if (lost_) return EIO;
    if (size == 0) return 0;
    toSend_.append(data, size);
    const std::uint64_t ticket = ++writeTicket_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return writeCancelled_ || lost_ || sentTicket_ >= ticket; });
    if (writeCancelled_) return ECANCELED;
    // The last stop bit is in the device and leaves the jack after the latency
    // (OutputInFlight); the next character may follow at once, so the carrier has no gaps.
    return lost_ ? EIO : 0;
}

void SoundPortDriver::SetInputLimit(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    inputLimit_ = bytes;
}

std::size_t SoundPortDriver::OutputQueued() const
{
    std::lock_guard lock(mutex_);
    return toSend_.size();
}

bool SoundPortDriver::OutputInFlight()
{
    std::lock_guard lock(mutex_);
    return open_ && !fsk_ && !lost_ && !writeCancelled_ && clock_.Now() < leavesJack_;
}

void SoundPortDriver::SetCarrier(bool on)
{
    std::lock_guard lock(mutex_);
    if (!open_ || fsk_) return;
    carrierHeld_ = on;
    if (on) {
        if (!toneOn_) leadIn_ = kLeadInSamples;
        toneOn_ = true;
        idleRun_ = 0;
    } else {
        // Released after the output has drained: the carrier ends with what is still queued.
        idleRun_ = kHoldSamples;
    }
}

void SoundPortDriver::CancelWrite()
{
    std::unique_lock lock(mutex_);
    writeCancelled_ = true;
    DropSendingLocked();
    changed_.notify_all();
    if (fsk_) {
        SerialDriver& fsk = *fsk_;
        lock.unlock();
        fsk.CancelWrite();
    }
}

void SoundPortDriver::PlaybackLoop()
{
    std::vector<float> block(kBlock);
    while (!stop_) {
        bool sound = false;
        {
            std::lock_guard lock(mutex_);
            if (!toSend_.empty()) {
                if (!toneOn_) leadIn_ = kLeadInSamples;
                toneOn_ = true;
                idleRun_ = 0;
                if (leadIn_ == 0) {
                    modulator_->Queue(toSend_);
                    toSend_.clear();
                    queuedTicket_ = writeTicket_;
                    sendEnd_ = modulator_->SamplesRendered() + modulator_->PendingSamples();
                }
            }
            sound = toneOn_;
        }
        if (sound)
            modulator_->Render(block.data(), block.size());
        else
            std::fill(block.begin(), block.end(), 0.0f);
        std::chrono::microseconds latency{0};
        if (output_->Write(block.data(), block.size()) != SoundResult::Ok ||
            output_->Latency(latency) != SoundResult::Ok) {
            if (!stop_) MarkLost();  // a cancelled stream is no lost server
            return;
        }
        latencyUs_ = latency.count();
        std::lock_guard lock(mutex_);
        leadIn_ = leadIn_ > kBlock ? leadIn_ - kBlock : 0;
        const std::uint64_t rendered = modulator_->SamplesRendered();
        if (queuedTicket_ > sentTicket_ && rendered >= sendEnd_) {
            // Samples written after the last stop bit are already part of the latency.
            const auto after = std::chrono::microseconds(
                static_cast<std::int64_t>(static_cast<double>(rendered - sendEnd_) * 1e6 / kSoundRate));
            leavesJack_ = clock_.Now() + std::max(std::chrono::microseconds(0), latency - after);
            sentTicket_ = queuedTicket_;
            changed_.notify_all();
        }
        if (toneOn_ && !carrierHeld_ && toSend_.empty() && modulator_->PendingBytes() == 0) {
            idleRun_ += kBlock;
            if (idleRun_ >= kHoldSamples) toneOn_ = false;
        }
    }
}

void SoundPortDriver::CaptureLoop()
{
    std::vector<float> block(kBlock);
    std::unique_ptr<Demodulator> demodulator;
    std::unique_ptr<SignalBrowser> browser;
    std::unique_ptr<MarkerSignal> autoShiftRate;
    if (audio_.AutoShiftRate) autoShiftRate = std::make_unique<MarkerSignal>(kSoundRate);
    std::uint64_t built = 0;
    TuningSpectrum spectrum(kSoundRate);
    const DemodulatorOptions options = DemodulatorOptionsOf(audio_);
    std::string got;
    while (!stop_) {
        if (input_->Read(block.data(), block.size()) != SoundResult::Ok) {
            if (!stop_) MarkLost();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            // Made once; a retune or new framing is set in place (the character on the
            // way survives a click on the waterfall).
            // A signal chosen in the browser is received at its own rate.
            ModemFraming receive = framing_;
            if (receiveBaud_ > 0) receive.Baud = receiveBaud_;
            if (!demodulator) {
                demodulator = MakeDemodulator(ModemMode::Rtty, kSoundRate, tones_, receive, options);
                built = modemChanges_;
            } else if (built != modemChanges_) {
                demodulator->SetTones(tones_);
                demodulator->SetFraming(receive);
                built = modemChanges_;
            }
        }
        got.clear();
        demodulator->Process(block.data(), block.size(), got);
        afc_ = demodulator->AfcOffsetHz();
        quality_ = demodulator->SignalQuality();
        squelchOpen_ = demodulator->SquelchOpen();
        const std::uint64_t captured = captured_ += block.size();
        // The spectrum costs a transform per row: made only while a display takes it.
        if (everTaken_ && captured - lastTake_ < kTuningIdleSamples && spectrum.Process(block.data(), block.size()) > 0) {
            auto rows = spectrum.TakeRows();
            std::lock_guard tuning(tuningMutex_);
            for (auto& r : rows) rows_.push_back(std::move(r));
            if (rows_.size() > kMaxRows) rows_.erase(rows_.begin(), rows_.end() - kMaxRows);
        }
        if (autoShiftRate) {
            ModemTones markers;
            {
                std::lock_guard lock(mutex_);
                markers = tones_;
            }
            if (const auto found = autoShiftRate->Process(block.data(), block.size(), markers)) {
                std::lock_guard lock(mutex_);
                if (tones_ == markers && (found->Tones != tones_ || found->Baud != receiveBaud_)) {
                    // The answer goes out on the tones it came on.
                    tones_ = found->Tones;
                    receiveBaud_ = found->Baud;
                    ++modemChanges_;
                    if (modulator_) modulator_->SetTones(tones_);
                }
            }
        }
        if (browsing_) {
            if (!browser) browser = std::make_unique<SignalBrowser>(kSoundRate, options);
            browser->Process(block.data(), block.size());
            auto codes = browser->TakeCodes();
            std::lock_guard tuning(tuningMutex_);
            browserUpdate_.Signals = browser->Signals();
            for (auto& c : codes) browserUpdate_.Codes.push_back(std::move(c));
        } else if (browser) {
            // Closed: what it found is old news by the time it is shown again.
            browser.reset();
            std::lock_guard tuning(tuningMutex_);
            browserUpdate_ = {};
        }
        if (got.empty()) continue;
        std::lock_guard lock(mutex_);
        const std::size_t room = inputLimit_ - std::min(inputLimit_, received_.size());
        const std::size_t take = std::min(room, got.size());
        // As a UART's overrun: what finds no room is lost, and counted.
        received_.append(got, 0, take);
        overruns_ += got.size() - take;
        changed_.notify_all();
    }
}

std::vector<std::vector<float>> SoundPortDriver::TakeSpectrumRows()
{
    lastTake_ = captured_.load();
    everTaken_ = true;
    std::lock_guard lock(tuningMutex_);
    return std::exchange(rows_, {});
}

ModemTones SoundPortDriver::Tones() const
{
    std::lock_guard lock(mutex_);
    return tones_;
}

void SoundPortDriver::SetTones(const ModemTones& tones)
{
    std::lock_guard lock(mutex_);
    if (tones == tones_) return;
    tones_ = tones;
    ++modemChanges_;
    if (modulator_) modulator_->SetTones(tones);
}

void SoundPortDriver::SetBrowsing(bool on) { browsing_ = on; }

TuningFeed::BrowserUpdate SoundPortDriver::TakeBrowserUpdate()
{
    std::lock_guard lock(tuningMutex_);
    BrowserUpdate update;
    update.Signals = browserUpdate_.Signals;
    update.Codes = std::exchange(browserUpdate_.Codes, {});
    return update;
}

void SoundPortDriver::SetReceiveBaud(double baud)
{
    std::lock_guard lock(mutex_);
    if (baud == receiveBaud_) return;
    receiveBaud_ = baud;
    ++modemChanges_;
}

double SoundPortDriver::AfcOffsetHz() const { return afc_; }
double SoundPortDriver::SignalQuality() const { return quality_; }
bool SoundPortDriver::SquelchOpen() const { return squelchOpen_; }

} // namespace zorvek
