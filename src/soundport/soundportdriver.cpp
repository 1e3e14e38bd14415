#include "soundport/soundportdriver.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "modem/fskdemodulator.h"
#include "modem/tuningspectrum.h"
#include "soundport/threadpriority.h"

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

bool SoundPortDriver::Sounding() const
{
    std::lock_guard lock(mutex_);
    return toneOn_;
}

std::uint64_t SoundPortDriver::OutputUnderruns() const
{
    std::lock_guard lock(mutex_);
    return underruns_;
}

std::uint64_t SoundPortDriver::TakeUnderrunNotice()
{
    std::lock_guard lock(mutex_);
    if (underrunTold_ || toneUnderruns_ == 0) return 0;
    underrunTold_ = true;
    return toneUnderruns_;
}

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
    modulator_->Silence();  // the carrier rises when a transmission starts
    open_ = true;
    lost_ = lostTold_ = inputCancelled_ = writeCancelled_ = false;
    received_.Clear();
    toSend_.clear();
    accepted_ = stagedDropped_ = 0;
    wake_ = toneOn_ = carrierHeld_ = releaseAsked_ = falling_ = false;
    leadInEnd_ = idleSince_ = written_ = coverEnd_ = coveredUpTo_ = toneStart_ = 0;
    leavesJack_ = {};
    underrunsSeen_ = output_ ? output_->Underruns() : 0;
    underruns_ = toneUnderruns_ = 0;
    underrunTold_ = false;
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
        // first, and a carrier still up falls rather than stopping with a click, unless the
        // write was cancelled or the device is gone.
        std::unique_lock lock(mutex_);
        if (open_ && !fsk_ && toneOn_) {
            carrierHeld_ = false;
            releaseAsked_ = true;
            wake_ = true;
            changed_.notify_all();
        }
        // Bounded: a server that reports an absurd latency must not hold the window.
        const auto until = clock_.Now() + kCloseDrainLimit;
        while (open_ && !fsk_ && !lost_ && !writeCancelled_ && InFlightLocked() && clock_.Now() < until)
            clock_.WaitUntil(lock, changed_, std::min(until, std::max(leavesJack_, clock_.Now() + std::chrono::milliseconds(5))),
                             [this] { return lost_ || writeCancelled_ || !InFlightLocked(); });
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
    received_.Clear();
    DropSendingLocked();
    if (fsk_) return fsk_->Purge();
    return 0;
}

void SoundPortDriver::DropSendingLocked()
{
    // A write waiting for dropped bytes ends with the character still on the line.
    stagedDropped_ += toSend_.size();
    toSend_.clear();
    if (modulator_) modulator_->Purge();
    wake_ = true;
    changed_.notify_all();
}

std::uint64_t SoundPortDriver::TakenLocked() const
{
    return stagedDropped_ + (modulator_ ? modulator_->BytesTaken() : 0);
}

bool SoundPortDriver::InFlightLocked() const
{
    if (!toSend_.empty() || (modulator_ && modulator_->PendingBytes() > 0)) return true;
    if (releaseAsked_ && toneOn_) return true;  // the fall is still to be written
    if (coverEnd_ > coveredUpTo_) return true;   // written, its time at the jack not yet known
    return clock_.Now() < leavesJack_;
}

WaitResult SoundPortDriver::WaitForInput(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    const auto deadline = timeoutMs < 0 ? LinkClock::TimePoint::max() : clock_.Now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (inputCancelled_) return WaitResult::Cancelled;
        if (!received_.Empty()) return WaitResult::Ready;
        if (lost_ || !open_) {
            const bool tell = lost_ && !std::exchange(lostTold_, true);
            lock.unlock();
            if (tell && hangUpNotify_) hangUpNotify_();
            return WaitResult::HungUp;
        }
        if (deadline != LinkClock::TimePoint::max() && clock_.Now() >= deadline) return WaitResult::TimedOut;
        clock_.WaitUntil(lock, changed_, deadline,
                         [this] { return inputCancelled_ || !received_.Empty() || lost_ || !open_; });
    }
}

int SoundPortDriver::InputCount(std::size_t& count)
{
    std::lock_guard lock(mutex_);
    count = received_.Size();
    return 0;
}

int SoundPortDriver::Read(char* buffer, std::size_t size, std::size_t& got)
{
    std::lock_guard lock(mutex_);
    got = received_.Take(buffer, size);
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
    accepted_ += size;
    const std::uint64_t ticket = accepted_;
    wake_ = true;
    changed_.notify_all();
    // As a UART's write: done once the last byte has gone into the shift register (its start
    // bit is rendered). The next byte then waits in the modulator before this one's stop bits
    // end, and follows them at once; OutputInFlight covers the rest.
    changed_.wait(lock, [&] { return writeCancelled_ || lost_ || !open_ || TakenLocked() >= ticket; });
    if (writeCancelled_) return ECANCELED;
    return lost_ || !open_ ? EIO : 0;
}

void SoundPortDriver::SetInputLimit(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    inputLimit_ = bytes;
}

std::size_t SoundPortDriver::OutputQueued() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(accepted_ - std::min(accepted_, TakenLocked()));
}

bool SoundPortDriver::OutputInFlight()
{
    std::lock_guard lock(mutex_);
    return open_ && !fsk_ && !lost_ && !writeCancelled_ && InFlightLocked();
}

void SoundPortDriver::SetCarrier(bool on)
{
    std::lock_guard lock(mutex_);
    if (!open_ || fsk_) return;
    carrierHeld_ = on;
    if (on) {
        releaseAsked_ = false;
        if (falling_) {
            falling_ = false;
            modulator_->KeyDown();  // rises again from where the fall has got to
        }
    } else if (toneOn_) {
        // Released (after the output has drained): the carrier falls behind what is queued.
        releaseAsked_ = true;
    }
    wake_ = true;
    changed_.notify_all();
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

void SoundPortDriver::StartToneLocked()
{
    toneOn_ = true;
    falling_ = false;
    releaseAsked_ = false;
    modulator_->KeyDown();
    toneStart_ = modulator_->SamplesRendered();
    // Text waits for a lead-in of mark, so a receiver finds the carrier: keyed, it runs
    // inside PTTOnDelay, and only a delay shorter than the lead-in holds the first character.
    leadInEnd_ = toneStart_ + kLeadInSamples;
    idleSince_ = toneStart_;
    toneUnderruns_ = 0;
    underrunTold_ = false;
    // The server rewinds its sink to play a stream that had run dry at once, and what it
    // plays of it first is spliced where the rewind lands (a step, heard as a click on the
    // sink's monitor): a moment of silence before the rise takes the splice instead.
    padLeft_ = kStartPadSamples;
}

void SoundPortDriver::PlaybackLoop()
{
    RaiseThreadPriority();
    std::vector<float> block(kBlock);
    const auto samplesIn = [](std::chrono::microseconds t) {
        return static_cast<std::uint64_t>(static_cast<double>(t.count()) * kSoundRate / 1e6);
    };
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!toneOn_) {
            // Silent: nothing is written, the device's queue runs dry, and the next
            // transmission starts at the jack as soon as it is written.
            if (toSend_.empty() && !carrierHeld_) {
                changed_.wait(lock, [this] { return stop_ || !toSend_.empty() || carrierHeld_; });
                continue;
            }
            StartToneLocked();
            // Only posted to the server (ahead of the audio), so it is asked under the lock.
            output_->SetTransmitting(true);
        }
        std::uint64_t rendered = modulator_->SamplesRendered();
        if (!toSend_.empty() && rendered >= leadInEnd_) {
            modulator_->Queue(toSend_);
            toSend_.clear();
        }
        const bool text = !toSend_.empty() || modulator_->PendingBytes() > 0;
        if (text) {
            const std::uint64_t end = rendered + modulator_->PendingSamples();
            coverEnd_ = std::max(coverEnd_, end);
            idleSince_ = end;
        }
        if (!text && !carrierHeld_ && !falling_ &&
            (releaseAsked_ || rendered >= idleSince_ + kHoldSamples)) {
            modulator_->KeyUp();
            falling_ = true;
            coverEnd_ = std::max(coverEnd_, rendered + modulator_->SamplesUntilSilent());
        }
        if (falling_ && !modulator_->Sounding()) {
            // The fall is written: the transmission is over.
            toneOn_ = falling_ = releaseAsked_ = false;
            output_->SetTransmitting(false);
            changed_.notify_all();
            continue;
        }

        // How far ahead of the jack: little while nothing waits, much while text flows.
        SoundOutput& output = *output_;
        lock.unlock();
        std::chrono::microseconds latency{0};
        const bool latencyOk = output.Latency(latency) == SoundResult::Ok;
        lock.lock();
        if (!latencyOk) {
            if (!stop_) lost_ = true, changed_.notify_all();  // a cancelled stream is no lost server
            return;
        }
        latencyUs_ = latency.count();
        const auto ahead = text ? kBusyAhead : kIdleAhead;
        if (latency >= ahead && !wake_) {
            changed_.wait_for(lock, std::min<std::chrono::microseconds>(latency - ahead + std::chrono::milliseconds(1),
                                                                         std::chrono::milliseconds(10)),
                              [this] { return stop_ || wake_; });
            continue;
        }
        if (latency >= ahead) {
            wake_ = false;
            continue;  // looked at anew with what woke it
        }
        wake_ = false;

        // Beyond the short queue, only text is written ahead: idle mark behind it would delay
        // a character that comes a moment later.
        std::uint64_t n = kBlock;
        if (latency >= kIdleAhead) {
            // Text, and the lead-in before staged text.
            const std::uint64_t known =
                modulator_->PendingSamples() + (toSend_.empty() ? 0 : leadInEnd_ - std::min(leadInEnd_, rendered));
            n = std::min(n, std::max<std::uint64_t>(1, known));
        }
        if (!toSend_.empty() && leadInEnd_ > rendered) n = std::min(n, leadInEnd_ - rendered);
        if (falling_) n = std::min(n, std::max<std::uint64_t>(1, modulator_->SamplesUntilSilent()));
        std::size_t count = static_cast<std::size_t>(n);
        if (padLeft_ > 0) {
            count = std::min(count, padLeft_);
            std::fill_n(block.begin(), count, 0.0f);
            padLeft_ -= count;
        } else {
            modulator_->Render(block.data(), count);
            changed_.notify_all();  // a write whose last character has started ends
        }
        rendered = modulator_->SamplesRendered();

        lock.unlock();
        const bool ok = output.Write(block.data(), count) == SoundResult::Ok &&
                        output.Latency(latency) == SoundResult::Ok;
        const std::uint64_t underruns = output.Underruns();
        const auto now = clock_.Now();
        lock.lock();
        if (!ok) {
            if (!stop_) lost_ = true, changed_.notify_all();
            return;
        }
        latencyUs_ = latency.count();
        written_ = rendered;
        // The server's underruns while this transmission's audio flows; one told just after
        // it began is the last transmission's end running dry.
        const std::uint64_t fresh = underruns - std::min(underruns, underrunsSeen_);
        underrunsSeen_ = underruns;
        if (fresh > 0 && written_ > toneStart_ + samplesIn(kIdleAhead)) {
            toneUnderruns_ += fresh;
            underruns_ += fresh;
        }
        if (coverEnd_ > coveredUpTo_ && coverEnd_ <= written_) {
            // Samples written after it are already part of the latency.
            const auto after = std::chrono::microseconds(
                static_cast<std::int64_t>(static_cast<double>(written_ - coverEnd_) * 1e6 / kSoundRate));
            leavesJack_ = now + std::max(std::chrono::microseconds(0), latency - after);
            coveredUpTo_ = coverEnd_;
            changed_.notify_all();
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
    std::vector<ScopePoint> scopeScratch;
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
        readouts_.Set({demodulator->AfcOffsetHz(), demodulator->SignalQuality(), demodulator->SquelchOpen()},
                      clock_.Now());
        const std::uint64_t captured = captured_ += block.size();
        scopeScratch.clear();
        demodulator->TakeScopePoints(scopeScratch);
        if (scopeEverTaken_ && captured - lastScopeTake_ < kTuningIdleSamples) {
            std::lock_guard tuning(tuningMutex_);
            scope_.insert(scope_.end(), scopeScratch.begin(), scopeScratch.end());
            if (scope_.size() > ScopeTrace::kKept)
                scope_.erase(scope_.begin(), scope_.end() - static_cast<long>(ScopeTrace::kKept));
        }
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
        // As a UART's overrun: what finds no room is lost, and counted.
        overruns_ += received_.Append(got, inputLimit_);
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

std::vector<ScopePoint> SoundPortDriver::TakeScopePoints()
{
    lastScopeTake_ = captured_.load();
    scopeEverTaken_ = true;
    std::lock_guard lock(tuningMutex_);
    return std::exchange(scope_, {});
}

// The clock is the port's own (a test's fake one too): the readouts fall back when the
// input has gone quiet, not merely when the main thread was late to ask.
double SoundPortDriver::AfcOffsetHz() const { return readouts_.At(clock_.Now()).AfcHz; }
double SoundPortDriver::SignalQuality() const { return readouts_.At(clock_.Now()).Quality; }
bool SoundPortDriver::SquelchOpen() const { return readouts_.At(clock_.Now()).SquelchOpen; }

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

} // namespace zorvek
