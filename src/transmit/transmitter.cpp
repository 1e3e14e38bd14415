#include "transmit/transmitter.h"

#include <algorithm>
#include <chrono>

#include "link/commerror.h"

namespace zorvek {

namespace {

template <class F, class... Args>
void Call(const F& f, Args&&... args)
{
    if (f) f(std::forward<Args>(args)...);
}

} // namespace

Transmitter::Transmitter(TerminalSettings& settings, TransmitState& state, PttOutput& ptt, TransmitLine& line,
                         DelayFunc delay, TransmitterDisplays displays)
    : settings_(settings), state_(state), ptt_(ptt), line_(line), delay_(std::move(delay)),
      displays_(std::move(displays))
{
}

void Transmitter::Report(const std::string& text)
{
    if (line_.ClaimFailureReport()) Call(displays_.ShowError, text);
}

void Transmitter::MarkNotKeyed()
{
    state_.PTTKeyed = false;
    state_.PTTApplied = false;
    line_.SetCarrier(false);
    ShowPicture();
    Call(displays_.StatusUpdate);
}

bool Transmitter::Output(bool keyed)
{
    // Asked before: a loss found by this very call is reported by it.
    const bool told = ptt_.FailureReported();
    const bool unknownBefore = ptt_.KeyingUnknown();
    try {
        ptt_.SetKeyed(keyed);
        return true;
    } catch (const ECommError& e) {
        // Whatever the output does now, nothing here may claim the transmitter is keyed.
        MarkNotKeyed();
        // A keying path that stays lost is told once, not at every cycle that wants it.
        if (!told && !leaving_) {
            const std::string text = ptt_.FailureText();
            Report(text.empty() ? CommErrorMessage(e.ErrorCode) : text);
        }
        // A key whose answer was lost may have keyed all the same: it is released at once.
        // A keying already unknown before (CONT asking again at every cycle) is the output's
        // to release, with its back-off.
        if (keyed && ptt_.KeyingUnknown() && !unknownBefore) ReleaseOutputQuietly();
        return false;
    }
}

void Transmitter::ReleaseOutputQuietly()
{
    try {
        ptt_.SetKeyed(false);
    } catch (const ECommError&) {
        // Told with the failure that led here; the output shows the keying unknown.
    }
}

bool Transmitter::RtsHeldUp() const
{
    // "RTS held on" is a wiring of the port's RTS: where another output keys (DTR, rigctld,
    // a device of its own), that output still follows the keying, or the radio would carry
    // a dead carrier for the whole run.
    return settings_.RTSPulledUp && ptt_.KeysPortRts();
}

bool Transmitter::CanKey() const
{
    return !leaving_ && inService_ && line_.IsOpen() && !line_.Failed();
}

void Transmitter::SetLineInService(bool inService)
{
    inService_ = inService;
    // Leaving: the exit's own release follows at once and waits less for a peer.
    if (inService || RtsHeldUp() || leaving_) return;
    // Nothing can be sent any more (the port closes, fails to open or is left without a
    // pump): no dead carrier. The cycle keys again once a port sends.
    if (!state_.PTTApplied && !state_.PTTKeyed && !ptt_.KeyingUnknown()) return;
    const bool wasApplied = state_.PTTApplied;
    state_.PTTKeyed = false;
    state_.PTTApplied = false;
    if (wasApplied || ptt_.KeyingUnknown()) Output(false);
    MarkNotKeyed();
}

void Transmitter::ShowPicture()
{
    if (const auto keyed = ContPictureKeyed()) Call(displays_.ShowContPicture, *keyed);
}

std::optional<bool> Transmitter::ContPictureKeyed() const
{
    if (settings_.TXMode == "ASR") return state_.PTTApplied;
    if (settings_.TXMode == "CONT") return false;
    return std::nullopt;
}

bool Transmitter::OnAir() const
{
    return RtsHeldUp() || (state_.PTTApplied && !keyingWait_);
}

bool Transmitter::WaitForWriter()
{
    int limit = kWriterWaitCharacters * std::max(1, line_.CharacterTimeMs());
    for (int waited = 0;; ++waited) {
        if (!line_.IsOpen()) return true;
        const std::size_t pending = line_.PendingWriteCount();
        if (pending == 0) return true;
        if (waited == 0 && pending > 1) {
            // A fast line's cycle hands the writer a batch: the wait covers all of it, with
            // the same characters to spare as after a single one.
            const auto batch = line_.CharacterTime() * static_cast<long long>(pending + kWriterWaitCharacters - 1);
            limit = std::max(limit, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(batch).count()));
        }
        if (waited >= limit) return false;
        if (delay_) delay_(1);
    }
}

bool Transmitter::WaitForOutput()
{
    for (int waited = 0; line_.IsOpen() && line_.OutputInFlight(); ++waited) {
        if (waited >= kOutputWaitMs || !delay_) return false;
        delay_(1);
    }
    return true;
}

bool Transmitter::SetPTT(bool on)
{
    if (RtsHeldUp()) {
        if (!leaving_) Output(true);
        return true;
    }
    if (on) {
        if (state_.PTTApplied) return true;
        // Keyed only while a port that can send is open: a transmitter keyed with nothing
        // to send is a dead carrier on the air. The cycle asks again once the port sends.
        if (!CanKey()) {
            state_.PTTKeyed = false;
            return true;
        }
        state_.PTTApplied = true;
        if (!Output(true)) return true;
        keyedOpening_ = line_.Openings();
        keyingWait_ = true;
        line_.Settle();
        line_.SetCarrier(true);
        if (delay_) delay_(settings_.PTTOnDelay);
        keyingWait_ = false;
    } else {
        // A release goes out whenever the output may be keyed, also after a key that
        // failed: the radio may have keyed although its answer was lost.
        if (!state_.PTTApplied && !ptt_.KeyingUnknown()) return true;
        const bool wasApplied = state_.PTTApplied;
        state_.PTTApplied = false;
        // The last character goes out whole before the transmitter drops, out of the device
        // too; only a writer or a device that cannot finish has its bytes discarded, so
        // they never go out unkeyed later.
        bool drained = true;
        if (wasApplied) {
            if (!WaitForWriter() || !WaitForOutput()) {
                line_.Settle();
                drained = false;
            }
            if (delay_ && !leaving_) delay_(settings_.PTTOffDelay);
        }
        // The carrier (a sound card's tone) has ended on the air before the transmitter drops.
        bool carrierDown = false;
        if (wasApplied && !state_.PTTApplied) {
            line_.SetCarrier(false);
            carrierDown = true;
            // A device that could not play out the text gets no second wait.
            if (drained) WaitForOutput();
        }
        // A keying request served during the waits has raised the output again and wins.
        if (!state_.PTTApplied) {
            Output(false);
            if (!carrierDown) line_.SetCarrier(false);
        }
    }
    ShowPicture();
    return true;
}

void Transmitter::Release()
{
    state_.PTTKeyed = false;
    SetPTT(false);
}

void Transmitter::ApplyTXEnabled(bool on)
{
    settings_.TXEnabled = on;
    Call(displays_.ShowTXEnabled, on);
    Call(displays_.EnableDeadManTimer, on);
    state_.DeadManArmed = false;
    if (!on)
        Release();  // in every keying mode, whatever the CTS line says
    else if (settings_.TXMode == "CONT")
        SetPTT(true);
}

void Transmitter::ToggleTXEnabled()
{
    ApplyTXEnabled(!settings_.TXEnabled);
}

void Transmitter::ToggleTXMode()
{
    settings_.TXMode = settings_.TXMode == "CONT" ? "ASR" : "CONT";
    if (settings_.TXMode == "CONT" && settings_.TXEnabled) {
        state_.PTTKeyed = true;
        SetPTT(true);
    }
    Call(displays_.ApplyTXMode, settings_.TXMode);
}

bool Transmitter::ApplyCTSMode(const std::string& text)
{
    if (text != "ACTIVE" && text != "IGNORE") return true;
    settings_.CTS = text;
    Call(displays_.ShowCTSMode, text);
    return true;
}

void Transmitter::DeadManTimerTimer()
{
    if (RtsHeldUp()) return;
    if (!state_.DeadManArmed) {
        state_.DeadManArmed = true;
        return;
    }
    if (!settings_.TXEnabled) return;
    if (settings_.TXMode == "ASR") {
        if (!state_.PTTKeyed && !state_.PTTApplied) return;
        Release();
    } else {
        ApplyTXEnabled(false);
    }
    Call(displays_.ShowMessage, std::string(kDeadManMessage));
    Call(displays_.StatusUpdate);
}

void Transmitter::Escape()
{
    settings_.TXEnabled = false;
    Release();
    ApplyTXEnabled(false);
}

void Transmitter::BringOutputInStep()
{
    if (RtsHeldUp()) {
        Output(true);
        return;
    }
    if (!state_.PTTApplied) return;
    // The output was lowered behind SetPTT's back: key it again, with the settle and wait.
    state_.PTTApplied = false;
    SetPTT(true);
}

void Transmitter::ReleaseForExit(const std::function<void()>& stopPump)
{
    // From here on nothing keys again, whatever handler still runs on the stack below.
    leaving_ = true;
    if (stopPump) stopPump();
    state_.PTTKeyed = false;
    state_.PTTApplied = false;
    line_.SetCarrier(false);
    try {
        ptt_.ReleaseForExit();
    } catch (const ECommError&) {
        // Leaving must not fail on a dead device; the kernel drops the lines at close.
    }
}

bool Transmitter::LineUsable()
{
    // A closed port is never driven; its stored RTS setting carries the keying over to
    // the next opening.
    if (!line_.IsOpen()) return false;
    if (!line_.Failed()) {
        if (state_.PTTApplied && !RtsHeldUp() && !keyingWait_ && line_.Openings() != keyedOpening_) {
            keyedOpening_ = line_.Openings();
            keyingWait_ = true;
            line_.SetCarrier(true);  // a port opened again starts without it
            if (delay_) delay_(settings_.PTTOnDelay);
            keyingWait_ = false;
        }
        return true;
    }
    if (state_.PTTKeyed || state_.PTTApplied || ptt_.KeyingUnknown()) {
        if (!RtsHeldUp()) {
            try {
                ptt_.SetKeyed(false);
            } catch (const ECommError&) {
            }
        }
        MarkNotKeyed();
    }
    Report(CommErrorMessage(ceDeviceError));
    return false;
}

} // namespace zorvek
