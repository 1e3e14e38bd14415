#pragma once
// What the key table asks of the window it serves. The main window carries each command
// out through its own operations and collaborators; the key table's tests use a recorder.

#include <string>
#include <string_view>

namespace zorvek {

class KeyCommands {
public:
    virtual ~KeyCommands() = default;

    // Two-character macro codes expanded in turn, read at this moment.
    virtual std::string ExpandMacros(std::string_view codes) = 0;
    // A hot key's text into the transmit pane, in front of any selection.
    virtual void InsertMacroText(const std::string& text) = 0;
    virtual void FocusHisCall() = 0;
    virtual void SetReceiveFigures(bool figures) = 0;
    virtual void SwitchPrintShift() = 0;
    virtual void ClearReceivePane() = 0;
    // The key's own clear: pane and sent position, then a short wait; the queue stays.
    virtual void ClearTransmitPane() = 0;
    virtual void SwitchHereIsBar() = 0;
    virtual void ShowHotkeys() = 0;
    virtual void EnterMyCall() = 0;
    virtual void ChooseFonts() = 0;
    virtual void SwitchCode() = 0;
    virtual void NextRate() = 0;
    virtual void SwitchUSOS() = 0;
    virtual void NextTXMode() = 0;
    virtual void SwitchSync() = 0;
    virtual void SwitchKeying() = 0;
    virtual void SwitchTXEnabled() = 0;
    virtual void InsertHereIs(int entry) = 0;
    // Log QSO: the contact with the call in the HisCall box goes into the log.
    virtual void LogQso() = 0;
    // Escape: transmitting stops at once and the button shows "TX DIS".
    virtual void ReleaseTransmitter() = 0;
};

} // namespace zorvek
