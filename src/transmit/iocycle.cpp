#include "transmit/iocycle.h"

#include <algorithm>

#include "link/commerror.h"
#include "link/iothread.h"
#include "transmit/endofline.h"

namespace zorvek {

TransmitCycle::TransmitCycle(TerminalSettings& settings, TransmitState& state, Transmitter& transmitter,
                             TransmitLine& line, TransmitSource& source, DelayFunc delay, CycleHooks hooks)
    : settings_(settings), state_(state), transmitter_(transmitter), line_(line), source_(source),
      delay_(std::move(delay)), hooks_(std::move(hooks))
{
}

std::string TransmitCycle::EndOfLineText() const
{
    return zorvek::EndOfLineText(settings_);
}

// Step 2: the keying wanted; with ASR and SYNC off the keying waits for the character.
void TransmitCycle::WantedKeying(bool& want, bool& deferred)
{
    want = false;
    deferred = false;
    if (settings_.TXMode == "CONT") {
        want = settings_.TXEnabled;
        state_.IdleCount = 0;
    } else if (!settings_.TXEnabled) {
        want = false;
    } else if (settings_.SYNC == "ON") {
        if (!source_.IsEmpty()) {
            want = true;
            state_.IdleCount = 0;
        } else {
            want = state_.IdleCount > settings_.IdleCountMax ? false : state_.PTTKeyed;
        }
    } else if (!source_.IsEmpty() || !state_.SendBuffer.empty()) {
        deferred = true;
    }
}

std::size_t TransmitCycle::BatchLimit(std::chrono::nanoseconds characterTime)
{
    const std::chrono::nanoseconds pause = std::chrono::milliseconds(IOThread::kIdleSleepMs);
    if (characterTime.count() <= 0 || characterTime >= pause) return 1;
    return static_cast<std::size_t>(2 * pause / characterTime);
}

// Step 3.1: once what was taken has gone, the file's next characters, a batch at most.
void TransmitCycle::FeedFile(std::size_t batch)
{
    if (!state_.SendBuffer.empty()) return;
    for (std::size_t step = 0; step < batch && state_.SendingFile && state_.SendBuffer.size() < batch; ++step)
        FeedFileStep();
}

// One character of the file, or the end of one of its lines.
void TransmitCycle::FeedFileStep()
{
    const bool lastLine = state_.FileLines.size() < 2;
    const std::string* line = state_.FileLines.empty() ? nullptr : &state_.FileLines.front();
    if (line && state_.FileLinePosition < static_cast<int>(line->size())) {
        char c = (*line)[static_cast<std::size_t>(state_.FileLinePosition)];
        ++state_.FileLinePosition;
        if (settings_.Code == "BAUDOT") c = UpperAscii(c);
        state_.SendBuffer += c;
        if (hooks_.AdvanceFileProgress) hooks_.AdvanceFileProgress();
    } else if (lastLine) {
        state_.SendBuffer += EndOfLineText();
        if (hooks_.FinishFileProgress) hooks_.FinishFileProgress(kFileDoneCaption);
        state_.FileLinePosition = 0;
        state_.SendingFile = false;
        state_.FileLines.clear();
    } else {
        state_.FileLines.erase(state_.FileLines.begin());
        state_.FileLinePosition = 0;
        state_.SendBuffer += EndOfLineText();
    }
    state_.IdleCount = 0;
}

// Steps 1 and 6: with CTS "ACTIVE", the transmitter keyed and the modem not ready.
bool TransmitCycle::CTSBlocks()
{
    if (settings_.CTS != "ACTIVE" || line_.IsCTSOn()) return false;
    state_.CTSSeen = false;
    return line_.IsRTSOn();
}

// Nothing may be sent while the modem holds CTS off, but a transmitter nobody wants any
// more (the pane cleared in ASR) is still released.
void TransmitCycle::ReleaseWhileBlocked()
{
    bool want = false;
    bool deferred = false;
    WantedKeying(want, deferred);
    if (state_.SendingFile && settings_.TXMode == "ASR" && settings_.TXEnabled) want = true;
    if (!want && !deferred && state_.PTTKeyed) transmitter_.Release();
}

CycleInputs TransmitCycle::Inputs()
{
    CycleInputs in;
    in.SendBuffer = state_.SendBuffer;
    in.SentPosition = state_.SentPosition;
    in.PTTKeyed = state_.PTTKeyed;
    in.PTTApplied = state_.PTTApplied;
    in.CTSSeen = state_.CTSSeen;
    in.SendingFile = state_.SendingFile;
    in.FileLineCount = state_.FileLines.size();
    in.FileLinePosition = state_.FileLinePosition;
    in.IdleCount = state_.IdleCount;
    in.PercentTaken = state_.PercentTaken;
    in.MacroText = state_.MacroText;
    in.PaneEmpty = source_.IsEmpty();
    in.PaneHasCompleteLine = source_.PaneHasCompleteLine();
    if (!in.PaneEmpty) in.FirstLine = source_.FirstLine();
    in.OnAir = transmitter_.OnAir();
    in.LineOpen = line_.IsOpen();
    in.RTSOn = line_.IsRTSOn();
    if (settings_.CTS == "ACTIVE" && in.LineOpen) {
        try {
            in.CTSOn = line_.IsCTSOn() ? 1 : 0;
        } catch (const ECommError&) {
            // The cycle meets the failure itself, once woken for whatever comes next.
        }
    }
    return in;
}

bool TransmitCycle::IoCycle()
{
    atRest_ = false;
    TerminalSettings settingsBefore = settings_;
    CycleInputs before = Inputs();
    const bool idle = RunCycle();
    // A pending write is no reason to stay awake: the writer wakes the pump when it drains.
    // Text held back by CTS is: the modem's line gives no notice when it comes on.
    const bool heldByCTS = settings_.CTS == "ACTIVE" && !state_.CTSSeen &&
                           (!state_.SendBuffer.empty() || !source_.IsEmpty() || state_.SendingFile);
    // On a fast line taken text goes before the writer has drained: the pump keeps asking.
    const bool fastSending = !state_.SendBuffer.empty() && line_.IsOpen() && BatchLimit(line_.CharacterTime()) > 1;
    if (idle && !heldByCTS && !fastSending && settings_ == settingsBefore && Inputs() == before) {
        restSettings_ = std::move(settingsBefore);
        restInputs_ = std::move(before);
        atRest_ = true;
    }
    return idle;
}

bool TransmitCycle::RunCycle()
{
    if (!transmitter_.LineUsable()) return true;
    const std::size_t batch = BatchLimit(line_.CharacterTime());

    // With CTS gating, nothing goes while the modem holds CTS off; a keyed transmitter
    // waiting for it is released.
    if (settings_.CTS == "ACTIVE") {
        if (line_.IsCTSOn()) {
            if (settings_.CTSDelay > 0) {
                transmitter_.WaitForWriter();
                if (delay_) delay_(settings_.CTSDelay);
            }
            state_.CTSSeen = true;
        } else {
            state_.CTSSeen = false;
            if (line_.IsRTSOn()) {
                ReleaseWhileBlocked();
                return true;
            }
        }
    }

    // What the keying should be now, and whether ASR defers it to the first character.
    bool want = false;
    bool deferred = false;
    WantedKeying(want, deferred);

    // A file being sent feeds its characters straight in: they skip the pane and its macros.
    if (state_.SendingFile) {
        FeedFile(batch);
        if (settings_.TXMode == "ASR" && settings_.TXEnabled) want = true;
    }
    if (!state_.SendingFile) state_.FileLinePosition = 0;

    // Key or release when that changed; also when the output is still keyed by a request outside the
    // cycle (the CONT toggle) that nobody wants any more.
    if (!deferred && (want != state_.PTTKeyed || (!want && state_.PTTApplied))) {
        state_.PTTKeyed = want;
        transmitter_.SetPTT(state_.PTTKeyed);
    }
    // Nothing to send unkeyed.
    if (!state_.PTTKeyed && !deferred) return true;
    // Keyed, but the modem has not yet given CTS.
    if (CTSBlocks()) return true;

    // A character already taken goes out before anything new is taken.
    if (!state_.SendBuffer.empty()) return SendNext(deferred, batch);

    // Whether the pane's first line may give its next character (CHAR, WORD, LINE).
    const std::string firstLine = source_.FirstLine();
    const bool take = TakeDecision(firstLine);

    // Take it; or, with nothing to take and SYNC on, keep the line busy with idle characters.
    bool idle = true;
    if (take) {
        TakeFromPane(batch);
    } else if (settings_.SYNC == "ON") {
        if (settings_.Code == "BAUDOT" && !settings_.BaudotSync.empty()) {
            state_.SendBuffer += settings_.BaudotSync;
            ++state_.IdleCount;
        } else if (line_.PendingWriteCount() == 0 && transmitter_.OnAir()) {
            // Paced by the writer: one idle byte at a time, so the line carries them at
            // its own rate and typed text waits at most one character behind them.
            line_.WriteByte(0);
            ++state_.IdleCount;
            state_.DeadManArmed = false;
            idle = false;
        }
    }

    EndSentLine();
    // On a fast line what was just taken goes at once when the writer is free, rather than
    // after the pump's pause; while the writer still carries the last batch it waits for
    // the drain, which wakes the pump.
    if (batch > 1 && idle && !state_.SendBuffer.empty()) return SendNext(deferred, batch);
    return idle;
}

// A pane line sent whole: its end-of-line sequence follows and the line leaves the pane.
bool TransmitCycle::EndSentLine()
{
    if (!source_.PaneHasCompleteLine() || state_.SentPosition < static_cast<int>(source_.FirstLine().size()))
        return false;
    state_.SendBuffer += EndOfLineText();
    state_.SentPosition = 0;
    source_.RemoveSentLine();
    return true;
}

// The first line's next character, and on a fast line more, each as the mode allows it,
// across the ends of lines taken whole, until a batch is taken.
void TransmitCycle::TakeFromPane(std::size_t batch)
{
    for (std::size_t taken = 0;;) {
        if (state_.SentPosition < static_cast<int>(source_.FirstLine().size()))
            state_.SendBuffer += TakeNextPaneCharacter();
        if (++taken >= batch || state_.SendBuffer.size() >= batch) return;
        while (state_.SendBuffer.size() < batch && EndSentLine()) {
        }
        if (state_.SendBuffer.size() >= batch || source_.IsEmpty() || !TakeDecision(source_.FirstLine())) return;
    }
}

bool TransmitCycle::SendNext(bool deferred, std::size_t batch)
{
    // One character at a time: the writer has not finished the previous one. A fast line's
    // writer is kept one batch ahead instead, so the line never waits for the pump.
    if (line_.PendingWriteCount() > (batch > 1 ? batch : 0)) return true;
    // ASR keys only now, when the first character is about to be written.
    if (deferred && !state_.PTTKeyed) {
        state_.PTTKeyed = true;
        transmitter_.SetPTT(true);
        if (CTSBlocks()) return true;
    }
    // A release served during SetPTT's waits (TX DIS, Escape) withdrew the keying:
    // the character waits rather than going out unkeyed.
    if (!state_.PTTKeyed || !transmitter_.OnAir()) return true;

    // Out they go, a batch at most: echoed as typed (a CR as a line break unless the end of
    // line brings its own LF), encoded in Baudot, written.
    const std::string chars = state_.SendBuffer.substr(0, std::min(batch, state_.SendBuffer.size()));
    state_.SendBuffer.erase(0, chars.size());
    if (settings_.ECHO == "ON" && hooks_.ShowEchoText) {
        std::string echo;
        for (const char c : chars) {
            if (c != '\r')
                echo += c;
            else if (!EndOfLineHasLineFeed(settings_))
                echo += '\n';
        }
        if (!echo.empty()) hooks_.ShowEchoText(echo);
    }
    std::string bytes = chars;
    if (settings_.Code == "BAUDOT") bytes = state_.Encoder.EncodeTransmitText(bytes);
    if (bytes.empty()) return true;
    line_.WriteText(bytes);
    state_.DeadManArmed = false;
    return false;
}

bool TransmitCycle::TakeDecision(const std::string& firstLine)
{
    const auto length = static_cast<int>(firstLine.size());
    const std::string& mode = settings_.Mode;
    if (mode == "CHAR") return state_.SentPosition < length;
    if (mode == "WORD") {
        if (state_.SentPosition >= length) return false;
        const auto space = firstLine.find(' ', static_cast<std::size_t>(state_.SentPosition));
        // A word goes once the next word has begun, or when the line is ended.
        if (space != std::string::npos && static_cast<int>(space) + 1 < length) return true;
        return source_.PaneHasCompleteLine();
    }
    if (mode == "LINE") return source_.PaneHasCompleteLine();
    return false;
}

std::string TransmitCycle::TakeNextPaneCharacter()
{
    source_.MarkTaken(state_.SentPosition);
    const std::string firstLine = source_.FirstLine();
    const auto at = static_cast<std::size_t>(state_.SentPosition);
    char c = at < firstLine.size() ? firstLine[at] : '\0';
    if (settings_.Code == "BAUDOT") c = UpperAscii(c);
    ++state_.SentPosition;

    if (state_.PercentTaken) {
        state_.MacroText += c;
        state_.PercentTaken = false;
        return hooks_.ExpandMacro ? hooks_.ExpandMacro(state_.MacroText) : std::string();
    }
    if (c == '%') {
        state_.PercentTaken = true;
        state_.MacroText.assign(1, '%');
        return {};
    }
    return std::string(1, c);
}

} // namespace zorvek
