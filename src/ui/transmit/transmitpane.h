#pragma once
// The transmit pane's behaviour, built like the receive pane: the main window owns the
// widget (TransmitMemo) and hands its events here. For now: the pane's own edit commands
// (Cut, Copy, Paste, Delete: copy and cut put whole CR LF lines on the clipboard), how
// far it has been sent, and mouse movement over it, which releases the receive lock.
// Typing, the transmit modes and taking characters for sending arrive with the transmit
// engine and live here too.

#include <QObject>

#include <functional>

class QMenu;

namespace zorvek {

class Platform;
class TRxBuffer;

class TTransmitPane : public QObject {
    Q_OBJECT
public:
    TTransmitPane(Platform& platform, TRxBuffer* memo);

    TRxBuffer* Memo() const { return memo_; }
    bool HasSelection() const;
    bool HasFocus() const;

    // TransmitPopUp's handlers: the opening one enables by selection and clipboard.
    void TransmitPopUpPopup(QMenu* popup);
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

    // Characters of the pane already taken for sending.
    int SentPosition() const { return SentPosition_; }
    void SetSentPosition(int position) { SentPosition_ = position; }
    // Clear TX's part of the pane: empty, nothing sent.
    void EmptyPane();

    // What mouse movement over the pane does (the main window releases the receive lock).
    void SetMouseMoveHandler(std::function<void()> handler) { mouseMove_ = std::move(handler); }
    void TransmitMemoMouseMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Platform& platform_;
    TRxBuffer* memo_;
    QWidget* viewport_;
    int SentPosition_ = 0;
    std::function<void()> mouseMove_;
};

} // namespace zorvek
