#pragma once
// The transmit pane's behaviour, built like the receive pane: the main window owns the
// widget (TransmitMemo) and hands its events here. It is the transmit engine's source
// (TransmitSource): the first line is what goes out, taken characters turn the highlight
// colour one at a time, and a sent line is removed with caret and selection kept. It also
// guards the text already taken against edits, keeps the caret out of the sent part while
// TX is enabled, filters Baudot typing, and holds the pane's own edit commands (Cut,
// Copy, Paste, Delete: copy and cut put whole CR LF lines on the clipboard).

#include <QObject>

#include <functional>
#include <string>

#include "operator/cleartransmit.h"
#include "operator/paneedits.h"
#include "transmit/transmitsource.h"

class QKeyEvent;
class QMenu;

namespace zorvek {

class Platform;
class TPaneEdit;
struct TerminalSettings;
struct TransmitState;

class TTransmitPane : public QObject, public TransmitSource {
    Q_OBJECT
public:
    TTransmitPane(Platform& platform, TPaneEdit* memo);

    // The settings (code, TX enable, highlight colour) and the engine's state the pane
    // follows; both outlive the pane. Without them the pane is a plain editor.
    void Bind(const TerminalSettings& settings, TransmitState& state);

    TPaneEdit* Memo() const { return memo_; }
    bool HasSelection() const;
    bool HasFocus() const;

    // TransmitPopUp's handlers: the opening one enables by selection and clipboard.
    void TransmitPopUpPopup(QMenu* popup);
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();

    // Characters of the pane's first line already taken for sending.
    int SentPosition() const;
    void SetSentPosition(int position);
    // Clear TX's part of the pane: empty, nothing sent and nothing waiting to be sent.
    void EmptyPane();
    // What clearing needs of the pump; its EmptySendSide is this pane's own.
    void SetClearing(TransmitClearing clearing);
    // Clear TX from the menu: the pane empties while the pump is held, with the hourglass.
    void ClearTX1Click();
    // Clear TX from the keyboard (ALT-V): the pane empties at once, then a short wait.
    void ClearByKey();

    // Emits MouseMoved (the receive pane lets held text through on it).
    void TransmitMemoMouseMove();

    // TransmitSource
    bool IsEmpty() const override;
    std::string FirstLine() const override;
    bool PaneHasCompleteLine() const override;
    void MarkTaken(int position) override;
    void RemoveSentLine() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The mouse moved over the pane.
    void MouseMoved();

private:
    // True when the key press was handled here (refused or entered in its place).
    bool TransmitMemoKeyPress(QKeyEvent* key);
    bool EditAllowed(TransmitEditKey key) const;
    PaneSelection Selection() const;
    void Select(PaneSelection selection);
    void KeepCaretOutOfSentPart();
    // The characters an edit added take the colours the pane's rules give them.
    void ShowEditColours(int position, int added);

    Platform& platform_;
    TPaneEdit* memo_;
    QWidget* viewport_;
    const TerminalSettings* settings_ = nullptr;
    TransmitState* state_ = nullptr;
    int sentPosition_ = 0;  // while unbound
    bool ownChange_ = false;
    TransmitClearing clearing_;
};

} // namespace zorvek
