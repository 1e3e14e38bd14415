#pragma once
// Keying the transmitter: SetPTT with its settle and waits, transmit enable, the CONT/ASR
// toggle, the CTS mode, the dead-man timer, Escape, and the start-up and exit steps that
// keep the keying output in step with what was asked. Runs on the main thread; the
// injected Delay may run other handlers (even another keying request) inside its waits.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "settings/terminalsettings.h"
#include "transmit/pttoutput.h"
#include "transmit/transmitline.h"
#include "transmit/transmitstate.h"

namespace zorvek {

// A main-thread wait of so many milliseconds that keeps serving events.
using DelayFunc = std::function<void(int ms)>;

// What the keying shows and asks of the window. Every member may be empty.
struct TransmitterDisplays {
    // TX enable state: button caption "TX EN"/"TX DIS" and pressed, menu item checked.
    std::function<void(bool enabled)> ShowTXEnabled;
    // The CONT button's picture: the keyed or the not-keyed one.
    std::function<void(bool keyed)> ShowContPicture;
    // ApplyTXMode of the mode operations: caption, pressed state, menu check.
    std::function<void(const std::string& txMode)> ApplyTXMode;
    // "&Active" / "&Ignore" check marks for "ACTIVE" or "IGNORE".
    std::function<void(const std::string& cts)> ShowCTSMode;
    // The dead-man timer runs (interval kDeadManIntervalMs) exactly while enabled.
    std::function<void(bool enabled)> EnableDeadManTimer;
    // The dead-man message box: application title, exclamation icon, OK.
    std::function<void(const std::string& text)> ShowMessage;
    // A failure of the line or the keying output: the application's error box.
    std::function<void(const std::string& text)> ShowError;
    // The status bar refresh.
    std::function<void()> StatusUpdate;
};

class Transmitter {
public:
    static constexpr int kDeadManIntervalMs = 150000;
    static constexpr const char* kDeadManMessage =
        "PTT was enabled for 5 minutes without transmission... \r\n\r\n PTT is now disabled.";
    // How long a release waits for the writer to finish the last character, and how long
    // any wait for the writer may last, in character times of the line (beyond the time a
    // batch it holds takes).
    static constexpr int kWriterWaitCharacters = 4;

    Transmitter(TerminalSettings& settings, TransmitState& state, PttOutput& ptt, TransmitLine& line,
                DelayFunc delay, TransmitterDisplays displays);

    // Keys or releases the output. The line ends in the state last asked for, whatever
    // requests are served during the waits. Returns true.
    bool SetPTT(bool on);
    // Forgets the keying the cycle wanted and releases: TX DIS, Escape, the dead-man.
    void Release();
    // TX EN / TX DIS with the displays and the dead-man timer; disabling always releases.
    void ApplyTXEnabled(bool on);
    // TXDisableSpeedButtonClick and the menu item "TX EN      (ALT-F10)".
    void ToggleTXEnabled();
    // TXCONTSpeedButtonClick and the menu item "ASR         (ALT-F9)".
    void ToggleTXMode();
    // "ACTIVE" or "IGNORE"; any other text changes nothing. Returns true.
    bool ApplyCTSMode(const std::string& text);
    // DeadManTimerTimer: the first tick arms, the next without a written character releases.
    void DeadManTimerTimer();
    // The Escape key: transmission stops at once and TX is disabled.
    void Escape();

    // Start-up, once the port's lines were reset: raise the output again when the loaded
    // settings had keyed it (CONT with TX enabled), or for RTSPulledUp.
    void BringOutputInStep();
    // Exit: stops the pump first, so no cycle keys again, then releases the output
    // without waits; nothing keys after it. The window lowers DTR and settles the port
    // afterwards.
    void ReleaseForExit(const std::function<void()>& stopPump);
    // The port can send (a pump runs on it) or not: a port that closes, fails to open or
    // is left without a pump releases the transmitter, and none keys it meanwhile.
    void SetLineInService(bool inService);
    // RTSPulledUp holds the keying line on: only where the port's RTS is the keying.
    bool RtsHeldUp() const;
    // The output may be keyed although that was never confirmed (a lost answer).
    bool KeyingUnknown() const { return ptt_.KeyingUnknown(); }

    // The output is keyed as far as this program drives it, and its PTTOnDelay has passed:
    // a cycle served inside that wait sends nothing yet.
    bool OnAir() const;
    // The CONT button's picture: keyed or not in ASR, not keyed in CONT, none otherwise.
    std::optional<bool> ContPictureKeyed() const;
    // Checks the line before a cycle: a failed line leaves nothing keyed, and its failure
    // is reported once; a port opened again while keyed (a code change) raised its keying
    // line with the opening, so the first byte waits PTTOnDelay as at any keying. False
    // when nothing may be sent.
    bool LineUsable();
    // Waits for the writer to empty its queue, at most kWriterWaitCharacters character
    // times. True when it did.
    bool WaitForWriter();
    // Then waits while what the writer wrote is still on its way out of the device (a
    // sound card's buffer), at most kOutputWaitMs. True when it has left.
    bool WaitForOutput();
    static constexpr int kOutputWaitMs = 2000;

private:
    bool Output(bool keyed);
    void ReleaseOutputQuietly();
    bool CanKey() const;
    void MarkNotKeyed();
    void Report(const std::string& text);
    void ShowPicture();

    TerminalSettings& settings_;
    TransmitState& state_;
    PttOutput& ptt_;
    TransmitLine& line_;
    DelayFunc delay_;
    TransmitterDisplays displays_;
    bool keyingWait_ = false;  // inside SetPTT(true)'s settle and PTTOnDelay
    bool inService_ = true;    // a pump runs on the port
    bool leaving_ = false;     // the program is ending: nothing keys any more
    std::uint64_t keyedOpening_ = 0;  // the port's opening in which the output was keyed
};

} // namespace zorvek
