#pragma once
// The receive pane's behaviour: decoded traffic and echo appended in their colours, the
// receive lock (a click or scroll in the pane holds new text back, mouse movement over
// the controls around it lets it through), saving, continuous capture, printing,
// clearing and the pane's editing commands. The main window owns the widgets and hands
// the events here; the decisions live in the receive core.

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "codes/baudot.h"
#include "receive/capturefilewriter.h"
#include "receive/continuouscapture.h"
#include "receive/receivepacer.h"
#include "receive/receivedisplay.h"
#include "ui/receive/receiveediting.h"
#include "ui/receive/receivefiles.h"

class QAction;
class QLineEdit;
class QMenu;
class QTimer;
class QWidget;

namespace zorvek {

class Platform;
class TPaneEdit;
struct TerminalSettings;

class TReceivePane : public QObject, private ReceivePaneView {
    Q_OBJECT
public:
    // The pane keeps at most this many lines; the oldest go first, kTrimLines at a time.
    // Capture keeps everything.
    static constexpr int kMaxLines = 50000;
    static constexpr int kTrimLines = 1000;

    // memo: ReceiveMemo; panel: ReceivePanel, whose border releases the lock and shows it;
    // window: parent of dialogs and message boxes. settings are read at every step;
    // receiveShift is the main window's ReceiveShift.
    TReceivePane(Platform& platform, const TerminalSettings& settings, ShiftState& receiveShift, TPaneEdit* memo,
                 QWidget* panel, QWidget* window);
    ~TReceivePane() override;

    TPaneEdit* Memo() const { return memo_; }
    bool HasSelection() const;

    // Where HandleDataReceived takes the waiting bytes from (the reader's buffer). The
    // reader's notifications arrive as DataReceivedEvent, posted to this object.
    void SetReceiveSource(std::function<std::string()> takeReceived) { takeReceived_ = std::move(takeReceived); }
    void SetHisCallEdit(QLineEdit* edit) { editing_.SetHisCallEdit(edit); }
    void SetSaveContinuousItem(QAction* item) { files_.SetSaveContinuousItem(item); }
    // The context menu of the pane; its items are enabled as it opens.
    void SetReceivePopup(QMenu* popup);
    // Mouse movement over this control releases the lock (the tool bar and its controls,
    // the transmit pane, the callsign buttons). The panel's own border does so already.
    void AddReleaseControl(QWidget* control);

    // Takes every waiting byte, decodes and shows it.
    void HandleDataReceived();
    // The reader's notification: the waiting bytes are shown at once after a quiet spell,
    // else together with whatever follows them, ReceivePacer::kInterval after the last
    // showing, so a fast line costs a bounded number of appends and repaints a second.
    void ScheduleDataReceived();
    // A showing is due: the notification came and the pause before it runs.
    bool ShowingScheduled() const;
    // Where the pacing reads the time (tests stop it).
    void SetPaceClock(std::function<ReceivePacer::TimePoint()> now) { paceNow_ = std::move(now); }
    void ShowReceivedText(const std::string& text) { display_.ShowReceivedText(text); }
    // Received bytes that came before the echo are shown before it.
    void ShowEchoText(const std::string& text)
    {
        HandleDataReceived();
        display_.ShowEchoText(text);
    }
    void SetReceiveLock(bool locked)
    {
        // What came before the click goes on screen; only what follows it is held.
        if (locked && !ReceiveLocked()) HandleDataReceived();
        display_.SetReceiveLock(locked);
    }
    void ReleaseReceiveLock() { display_.ReleaseReceiveLock(); }
    bool ReceiveLocked() const { return display_.ReceiveLocked(); }
    // Text held back by the lock.
    const std::string& PendingReceiveText() const { return display_.PendingReceiveText(); }
    const std::string& PendingEchoText() const { return display_.PendingEchoText(); }

    ContinuousCapture& Capture() { return capture_; }

    // Menu handlers; file and printer errors are shown in message boxes.
    void SaveReceiveClick();
    void SaveContinuousClick();
    void PrintReceive1Click();
    // At exit: a running capture ends, its last text written or reported.
    void StopCapture();
    void ClearRXALTU1Click();
    void ReceivePopupPopup(QMenu* popup) { editing_.ReceivePopupPopup(popup); }
    void HisCallPopupClick() { editing_.HisCallPopupClick(); }
    void CutPopupClick() { editing_.CutPopupClick(); }
    void CopyPopupClick() { editing_.CopyPopupClick(); }
    void PastePopupClick() { editing_.PastePopupClick(); }
    void DeletePopupClick() { editing_.DeletePopupClick(); }
    void SelectAllPopupClick() { editing_.SelectAllPopupClick(); }
    void ReceiveMemoDblClick() { editing_.ReceiveMemoDblClick(); }
    bool ReceiveMemoKeyDown(int key, Qt::KeyboardModifiers modifiers)
    {
        return editing_.ReceiveMemoKeyDown(key, modifiers);
    }

signals:
    // The receive lock took hold or was released. With nothing connected to it, the panel's
    // background shows the lock in red instead.
    void ReceiveLockShown(bool locked);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AppendToPane(std::string_view text, Rgb color, Rgb typingColor) override;
    void ShowReceiveLock(bool locked) override;
    void DropOldestLines();
    void ReportCaptureFailure(const std::string& message);
    bool OverPanelBorder(QEvent* event) const;

    Platform& platform_;
    TPaneEdit* memo_;
    QWidget* viewport_;
    QWidget* scrollBar_;
    QWidget* panel_;
    QWidget* window_;
    std::function<std::string()> takeReceived_;
    ReceivePacer pacer_;
    std::function<ReceivePacer::TimePoint()> paceNow_ = [] { return std::chrono::steady_clock::now(); };
    QTimer* showTimer_;
    QMenu* popup_ = nullptr;
    bool redispatching_ = false;

    DiskCaptureFileWriter writer_;
    ContinuousCapture capture_{writer_};
    ReceiveDisplay display_;
    TReceiveEditing editing_;
    TReceiveFiles files_;
};

} // namespace zorvek
