/*
 * Carries line bytes and sent text to the pane, then to capture. Received and echoed text each
 * gather in a pending string, which a display step empties unless the pane is locked. The pane
 * gets a filtered copy, capture the pending text itself.
 */
#include "receive/receivedisplay.h"

#include "receive/displayfilter.h"

namespace zorvek {

ReceiveDisplay::ReceiveDisplay(const TerminalSettings& settings, ShiftState& receiveShift,
                               ReceivePaneView& pane, ContinuousCapture& capture)
    : settings_(settings), receiveShift_(receiveShift), pane_(pane), capture_(capture)
{
}

void ReceiveDisplay::ShowReceivedBytes(std::string_view bytes)
{
    if (bytes.empty()) return;
    if (settings_.Code != "BAUDOT") {
        ShowReceivedText(AsciiReceiveText(bytes));
        return;
    }
    // The decoder lasts for one chunk, so the shift is loaded before decoding and stored back for
    // the next chunk.
    BaudotDecoder decoder;
    decoder.SetReceiveShift(receiveShift_);
    const std::string text =
        decoder.DecodeReceivedText(bytes, DecodeOptions::FromSettings(settings_.USOS, settings_.PrintShift));
    receiveShift_ = decoder.ReceiveShift();
    ShowReceivedText(text);
}

// Each step takes its pending text before it touches the pane or the capture file, so a
// step that runs while another is in progress (a message box processes events) neither
// shows nor captures anything twice.
void ReceiveDisplay::ShowReceivedText(std::string_view text)
{
    PendingReceiveText_ += text;
    if (ReceiveLocked_ || PendingReceiveText_.empty()) return;
    std::string raw;
    raw.swap(PendingReceiveText_);
    const std::string shown = ReceiveDisplayText(raw);
    const Rgb color = ColorFromName(settings_.ReceiveText);
    pane_.AppendToPane(shown, color, color);
    // Once received text follows an echoed CR, a later echoed line feed is a break of its own.
    if (!shown.empty()) echoAfterCR_ = false;
    if (capture_.ContinuousSaving()) capture_.CaptureReceived(raw, settings_.ZCZC);
}

void ReceiveDisplay::ShowEchoText(std::string_view text)
{
    // Filtered on arrival, so held echo keeps the code settings of that moment, while colours are
    // read when it is shown.
    PendingEchoText_ += EchoText(text, settings_.Code, settings_.PrintShift);
    if (ReceiveLocked_ || PendingEchoText_.empty()) return;
    std::string echo;
    echo.swap(PendingEchoText_);
    pane_.AppendToPane(EchoDisplayText(echo, echoAfterCR_), ColorFromName(settings_.EchoColor),
                       ColorFromName(settings_.ReceiveText));
    if (capture_.ContinuousSaving()) capture_.CaptureEcho(echo);
}

void ReceiveDisplay::SetReceiveLock(bool locked)
{
    ReceiveLocked_ = locked;
    pane_.ShowReceiveLock(locked);
}

void ReceiveDisplay::ReleaseReceiveLock()
{
    if (!ReceiveLocked_) return;
    // Unlocking comes first, or both calls would return early; their empty text only flushes what
    // is pending.
    SetReceiveLock(false);
    ShowEchoText({});
    ShowReceivedText({});
}

} // namespace zorvek
