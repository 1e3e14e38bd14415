#pragma once
// The main window's side of the serial link: the port device with its notifications
// bound to the Qt event loop, the pump, choosing a port, settling it and releasing its
// lines at exit. The reader's "bytes received" notification is posted straight to the
// receive side; the pump's requests and the writer's error box are queued to this
// object on the main thread, whose waits the core can cancel.

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "link/commport.h"
#include "link/iothread.h"
#include "link/notifyonce.h"
#include "link/reopenbackoff.h"
#include "modem/tuningfeed.h"
#include "link/linecode.h"
#include "ui/main/mainformseams.h"

class QTimer;
class QWidget;

namespace zorvek {

class MenuMarks;
class Platform;
class PortMapDriver;
class TTransmitSession;
struct TerminalSettings;

class TPortLink : public QObject {
    Q_OBJECT
public:
    // window: parent of the message boxes. settings.ComPort follows the chosen port.
    TPortLink(Platform& platform, QWidget* window, TerminalSettings& settings, MenuMarks& marks,
              const MainFormSeams& seams);
    ~TPortLink() override;

    // Creates the port device, closed, on the devices the settings name (section "Ports").
    void CreateCommPort();
    // Ends the pump, then the port device (which ends reader and writer).
    void DestroyCommPort();
    TCommPort& Port() { return *commPort_; }
    const TCommPort& Port() const { return *commPort_; }
    bool HasPort() const { return commPort_ != nullptr; }
    // The pump while one runs, else null.
    const IOThread* Pump() const { return pump_.get(); }

    // Where the reader's notifications are posted (a DataReceivedEvent); set before a
    // port opens. Null: nowhere.
    void SetReceiver(QObject* receiver) { receiver_ = receiver; }
    // Every byte waiting in the reader's buffer; empty without an open port. Only one
    // notification is in flight at a time: taking lets the reader announce again.
    std::string TakeReceived();
    // The transmit session whose cycle the pump asks the main thread to run, which says
    // after an idle cycle whether the pump may wait for a wake, owns the keying line (DTR)
    // and hears of a dropped network connection. Without one the pump runs no cycle and
    // never rests.
    void SetTransmitSession(TTransmitSession* session) { session_ = session; }
    // Wakes a resting pump when what its cycle reads has changed; cheap otherwise. Runs
    // each time the main thread's event loop goes idle, and wherever a change must reach
    // the line without waiting for that (a key typed into the transmit pane).
    void CheckPumpRest();
    // The same, unless a check ran since the last call: the status refresh's catch-all for
    // loops that run events without ever waiting (Delay, tests), where the check on the
    // event loop's idle never comes.
    void CheckPumpRestIfNotChecked();
    // The pump waits for a wake.
    bool PumpResting() const { return resting_; }

    // Chooses port n (0: none, 1..8: COMn); false after a reported device error.
    bool SelectPort(int n);
    void CheckPortMenu(int n);
    // The operator's choice: a port still being waited for after a loss is given up.
    void PortMenuItemClick(int n);
    // Run on the status refresh: a chosen port whose device or server has gone (a pulled
    // USB adapter, a restarted sound server, a remote port's server gone) is opened again,
    // with back-off (ReopenBackoff), through SelectPort: the path the Port menu takes, so
    // every keying rule of an opening applies and the reopening keys nothing by itself.
    // The tries fail quietly (the loss was told already); the return emits PortReturned.
    void CheckPortGone();
    void SettlePort();
    void StartPump();
    void StopPump();
    // Hold and release the pump (Clear TX, code changes); no-ops without one.
    void SuspendPump();
    void ResumePump();
    // The rate keeps its new text even when the port refuses it.
    void SetPortRate(std::int32_t rate);
    // Applies a line code ("BAUDOT" or "ASCII") with its framing; read is asked for the
    // settings at the moment they are needed; fellBack runs when Baudot cannot be had.
    void ApplyLineCode(const std::string& code, const LineCodeHooks& displays);
    // DTR and RTS at rest and settle, best effort: a failing port must not keep the operator
    // in. RTS stays up where the keying rests on a high RTS.
    void ReleasePortLines(bool rtsRestsHigh = false);
    // The port waits for a remote server (opening, line settings) with the window's events
    // running. Meanwhile the port is not chosen, opened again or reprogrammed: such a
    // request from the menu or the tool bar (it would pull the port from under the wait)
    // runs once the wait is over; keying goes on, since it never waits on the server.
    bool NetworkWaiting() const { return networkWaits_ > 0; }
    // The main thread's wait that keeps handling events (Delay, or the tests' own).
    void Wait(int ms);
    std::function<void(int)> SettleWait() const;
    // The open sound-card port's tuning feed, else null.
    TuningFeed* Tuning() const { return tuning_; }
    // Received text the sound-card port had to drop since it opened (0 for other ports).
    std::uint64_t SoundInputOverruns() const;
    // Emits SoundInputLost the first time the open sound-card port has dropped received
    // text; run on the status refresh.
    void CheckSoundInputLost();
    // Emits SoundOutputBrokeUp once for each transmission during which the sound server ran
    // out of the open sound-card port's audio; run on the status refresh.
    void CheckSoundOutputUnderruns();

signals:
    // The open sound-card port's feed, or null when none is open: before a port closes or
    // changes (its driver goes with it), and after a new one has opened.
    void TuningFeedChanged(zorvek::TuningFeed* feed);
    // The open sound-card port had to drop received text: once per opening.
    void SoundInputLost();
    // The transmitted audio had gaps (the machine was too busy): once per transmission.
    void SoundOutputBrokeUp();
    // The pump is about to stop while the port is open: what waits in the reader's buffer
    // must be shown now (connected directly), or it would be dropped with the port.
    void ReceivedMustShow();
    // A resting pump was woken on the main thread because its cycle has work.
    void PumpWoken();
    // Port n, lost, has been opened again (CheckPortGone).
    void PortReturned(int n);

private:
    void UpdateTuningFeed(bool closing);
    void TryPortReturn();
    // The wait for a peer (a remote port's server, the sound server), the window's events
    // running; counted for NetworkWaiting.
    bool WaitForPeer(const std::function<bool()>& ready, std::chrono::milliseconds limit);

    MainThreadPost PostToMain();

    Platform& platform_;
    QWidget* window_;
    TerminalSettings& settings_;
    MenuMarks& marks_;
    const MainFormSeams& seams_;
    QObject* receiver_ = nullptr;
    std::shared_ptr<SoundDevice> sound_;
    PortMapDriver* portMap_ = nullptr;  // inside commPort_, when the port device is the map
    TuningFeed* tuning_ = nullptr;
    bool inputLossTold_ = false;  // this opening's dropped input was told
    // Shared with the reader thread's notification, which may outlive nothing here but
    // must not reach into a released object.
    std::shared_ptr<NotifyOnce> receivedNotice_ = std::make_shared<NotifyOnce>();
    TTransmitSession* session_ = nullptr;
    bool resting_ = false;  // main thread only
    int networkWaits_ = 0;  // main thread only: waits for a remote server under way
    std::vector<std::function<void()>> deferred_;  // port requests made during such a wait
    // A lost port being opened again: its number (0: none), the next try's timer, the waits.
    int returning_ = 0;
    QTimer* returnTimer_ = nullptr;
    ReopenBackoff backoff_;
    QElapsedTimer returnedAt_;  // since the last return
    static constexpr qint64 kSteadyAfterReturnMs = 60000;
    bool quietErrors_ = false;  // a try's failure is not shown
    bool checked_ = false;  // CheckPumpRest ran since the last CheckPumpRestIfNotChecked
    LineCodeSelector codeSelector_;
    // Declared last: destroyed first, while what their callbacks use still exists.
    // The writer wakes the pump through this; set while a pump runs. Before the port, so
    // the writer thread has ended before it goes.
    std::mutex wakeMutex_;
    std::function<void()> wakePump_;
    std::unique_ptr<TCommPort> commPort_;
    std::unique_ptr<IOThread> pump_;
};

} // namespace zorvek
