#pragma once
// The I/O cycle: decides on each pump request whether the transmitter must be keyed, keys
// or releases it, and sends what was taken, refilling the send buffer from the transmit
// pane, a text file, the end-of-line sequence or the idle character. At teleprinter rates
// that is one character per cycle; a fast line takes several at once (BatchLimit).

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "settings/terminalsettings.h"
#include "transmit/transmitline.h"
#include "transmit/transmitsource.h"
#include "transmit/transmitstate.h"
#include "transmit/transmitter.h"

namespace zorvek {

// What the cycle asks of the window. Every member may be empty.
struct CycleHooks {
    // ShowEchoText: sent text into the receive pane in the echo colour.
    std::function<void(const std::string& text)> ShowEchoText;
    // ExpandMacro: the text a two-character "%" code stands for.
    std::function<std::string(const std::string& code)> ExpandMacro;
    // The file-sending progress: one character more taken from the file.
    std::function<void()> AdvanceFileProgress;
    // The file is finished: the progress full, the window's button captioned `caption`.
    std::function<void(const std::string& caption)> FinishFileProgress;
};

// Besides the settings, everything a cycle reads that another thread cannot change behind
// its back: while these and the settings stay the same, a cycle that changed nothing
// would change nothing again.
struct CycleInputs {
    std::string SendBuffer;
    int SentPosition = 0;
    bool PTTKeyed = false;
    bool PTTApplied = false;
    bool OnAir = false;  // keyed and past PTTOnDelay: a cycle inside the keying wait sends nothing
    bool CTSSeen = false;
    bool SendingFile = false;
    std::size_t FileLineCount = 0;
    int FileLinePosition = 0;
    int IdleCount = 0;
    bool PercentTaken = false;
    std::string MacroText;
    bool PaneEmpty = true;
    bool PaneHasCompleteLine = false;
    std::string FirstLine;
    bool LineOpen = false;
    bool RTSOn = false;
    // Read only with CTS "ACTIVE", where it gates the sending and shows in the status bar.
    int CTSOn = -1;  // -1: not read, or the line would not say
    bool operator==(const CycleInputs&) const = default;
};

class TransmitCycle {
public:
    static constexpr const char* kFileDoneCaption = "&Done";

    TransmitCycle(TerminalSettings& settings, TransmitState& state, Transmitter& transmitter, TransmitLine& line,
                  TransmitSource& source, DelayFunc delay, CycleHooks hooks);

    // One cycle: true when it wrote nothing (the pump then pauses).
    bool IoCycle();
    // How many characters one cycle takes and hands to the writer when that many wait and
    // may go. The pump pauses IOThread::kIdleSleepMs after a cycle that wrote nothing, and
    // the writer wakes it only once its queue has gone out, so one character per cycle
    // leaves a fast line idle most of the time. On a line whose character is shorter than
    // that pause a cycle therefore takes what the line carries in two pauses; it writes as soon as the writer holds
    // no more than one batch, and the pump keeps asking while taken text waits. So the
    // writer always has the next batch before the line runs dry, however late the pump
    // comes, and holds at most two. At teleprinter rates (a character as long as the pause
    // or longer) the batch is one character: one taken, written once the last has gone.
    static std::size_t BatchLimit(std::chrono::nanoseconds characterTime);
    // Marks the next pane character as taken and gives what to send for it: the
    // character, nothing for a "%", or the expansion of a "%" pair.
    std::string TakeNextPaneCharacter();
    std::string EndOfLineText() const;

    // The last cycle wrote nothing and left everything it reads as it found it, so the
    // next would do the same until something changes: the pump may then wait for a wake
    // instead of asking every 10 ms. With CTS "ACTIVE" the modem's line is among what it
    // reads; it changes without notice, so whoever asks RestDisturbed must ask often
    // enough (the status refresh does). While CTS holds back waiting text the cycle never
    // rests: that text goes the moment the modem allows.
    bool AtRest() const { return atRest_; }
    // Something the cycle reads has changed since it came to rest: wake the pump.
    bool RestDisturbed() { return atRest_ && (settings_ != restSettings_ || Inputs() != restInputs_); }

private:
    CycleInputs Inputs();
    bool RunCycle();
    void WantedKeying(bool& want, bool& deferred);
    void FeedFile(std::size_t batch);
    void FeedFileStep();
    bool CTSBlocks();
    void ReleaseWhileBlocked();
    bool SendNext(bool deferred, std::size_t batch);
    bool TakeDecision(const std::string& firstLine);
    void TakeFromPane(std::size_t batch);
    bool EndSentLine();

    TerminalSettings& settings_;
    TransmitState& state_;
    Transmitter& transmitter_;
    TransmitLine& line_;
    TransmitSource& source_;
    DelayFunc delay_;
    CycleHooks hooks_;
    bool atRest_ = false;
    TerminalSettings restSettings_;
    CycleInputs restInputs_;
};

} // namespace zorvek
