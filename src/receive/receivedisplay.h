#pragma once
// The display steps of the receive pane: decoded traffic in the receive colour, echoed
// text in the echo colour, both held back while the operator has locked the pane, and
// every step handed to continuous capture. The pane widget only inserts what it is given.

#include <string>
#include <string_view>

#include "codes/baudotdecoder.h"
#include "codes/colors.h"
#include "receive/continuouscapture.h"
#include "settings/terminalsettings.h"

namespace zorvek {

// What the display steps need of the pane.
class ReceivePaneView {
public:
    virtual ~ReceivePaneView() = default;
    // Inserts text (line feed = line break) at the end of the pane in colour, as one edit;
    // then the caret stands at the end with an empty selection, typing goes on in
    // typingColor, and the end is in view.
    virtual void AppendToPane(std::string_view text, Rgb color, Rgb typingColor) = 0;
    // The border shows the lock.
    virtual void ShowReceiveLock(bool locked) = 0;
};

class ReceiveDisplay {
public:
    // settings are read at every step, so a colour or code change applies from the next one.
    // receiveShift: the main window's ReceiveShift, kept from one chunk to the next.
    ReceiveDisplay(const TerminalSettings& settings, ShiftState& receiveShift, ReceivePaneView& pane,
                   ContinuousCapture& capture);

    // Bytes taken from the line: decoded by the line code, then shown.
    void ShowReceivedBytes(std::string_view bytes);
    void ShowReceivedText(std::string_view text);
    void ShowEchoText(std::string_view text);

    void SetReceiveLock(bool locked);
    // Unlocks and shows what waited: held echo first, then held received text.
    void ReleaseReceiveLock();

    bool ReceiveLocked() const { return ReceiveLocked_; }
    const std::string& PendingReceiveText() const { return PendingReceiveText_; }
    const std::string& PendingEchoText() const { return PendingEchoText_; }

private:
    const TerminalSettings& settings_;
    ShiftState& receiveShift_;
    ReceivePaneView& pane_;
    ContinuousCapture& capture_;

    bool ReceiveLocked_ = false;
    std::string PendingReceiveText_;
    std::string PendingEchoText_;
    bool echoAfterCR_ = false;
};

} // namespace zorvek
