#include "ui/main/portlink.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <thread>
#include <utility>

#include "link/portmap.h"
#include "link/portselect.h"
#include "link/posixserialdriver.h"
#include "soundport/soundportdriver.h"
#include "ui/audio/pulsesounddevice.h"
#include "ui/main/menumarks.h"
#include "ui/receive/datareceivedevent.h"
#include "ui/support/delay.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/networkwait.h"
#include "ui/support/platform.h"
#include "ui/transmit/transmitsession.h"

namespace zorvek {

TPortLink::TPortLink(Platform& platform, QWidget* window, TerminalSettings& settings, MenuMarks& marks,
                     const MainFormSeams& seams)
    : platform_(platform), window_(window), settings_(settings), marks_(marks), seams_(seams),
      sound_(seams.Sound ? seams.Sound : std::make_shared<PulseSoundDevice>())
{
    // Every handler (mouse, keyboard, assistive action, timer, dialog) ends before the
    // event loop waits again: a change it made to what the cycle reads wakes the pump there.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { CheckPumpRest(); });
    returnTimer_ = new QTimer(this);
    returnTimer_->setSingleShot(true);
    connect(returnTimer_, &QTimer::timeout, this, [this] { Guarded(platform_, window_, [this] { TryPortReturn(); }); });
    // A sound server that stops answering must not freeze the window while a port opens.
    sound_->SetWait([this](const std::function<bool()>& ready, std::chrono::milliseconds limit) {
        return WaitForPeer(ready, limit);
    });
}

TPortLink::~TPortLink() { DestroyCommPort(); }

bool TPortLink::WaitForPeer(const std::function<bool()>& ready, std::chrono::milliseconds limit)
{
    ++networkWaits_;
    const bool done = WaitRunningEvents(ready, limit);
    if (--networkWaits_ == 0) {
        // What the operator asked of the port meanwhile, in order, now that it is free.
        for (auto& request : std::exchange(deferred_, {}))
            QMetaObject::invokeMethod(
                this, [this, request] { Guarded(platform_, window_, request); }, Qt::QueuedConnection);
    }
    return done;
}

void TPortLink::CreateCommPort()
{
    const PortDevices ports = settings_.Ports;
    std::unique_ptr<SerialDriver> driver;
    portMap_ = nullptr;
    if (seams_.MakeDriver) {
        // A test's own driver: no port map, so no sound-card port either.
        driver = seams_.MakeDriver(ports);
    } else {
        auto map = std::make_unique<PortMapDriver>(ports);
        // The sound-card port takes [Audio] as it is when the port opens; "?fsk=" sends on a
        // serial device of its own.
        map->SetSoundPortFactory([sound = sound_, this](std::function<void()> hangUp) {
            auto port = std::make_unique<SoundPortDriver>(*sound, settings_.Audio,
                                                          [] { return std::make_unique<PosixSerialDriver>(); });
            port->SetHangUpNotify(std::move(hangUp));
            return port;
        });
        // From the driver's receiving thread: the main thread shows the keying released.
        map->SetHangUpNotify([post = PostToMain(), this] {
            post([this] {
                if (session_) Guarded(platform_, window_, [this] { session_->LineHungUp(); });
            });
        });
        // A remote port's server is waited for with the window's events running; see
        // NetworkWaiting for what may not run meanwhile.
        map->SetNetworkWait([this](const std::function<bool()>& ready, std::chrono::milliseconds limit) {
            return WaitForPeer(ready, limit);
        });
        portMap_ = map.get();
        driver = std::move(map);
    }
    CommPortEvents events;
    // From the reader thread: queued to the receive side, never waited for, and only when
    // the last notification has been taken up: a fast line fills no queue with them. The
    // receiver is set before any port opens and outlives the port device.
    events.DataReceived = [receiver = receiver_, notice = receivedNotice_](std::size_t count, std::size_t total) {
        if (receiver && notice->Claim()) QCoreApplication::postEvent(receiver, new DataReceivedEvent(count, total));
    };
    events.PostToMain = PostToMain();
    events.ShowMessage = [this](const std::string& text) {
        platform_.messageBox(window_, FromLatin1(text), QString::fromLatin1(kApplicationTitle), MsgIcon::None,
                             MsgButtons::Ok);
    };
    commPort_ = std::make_unique<TCommPort>(std::move(driver), std::move(events));
    commPort_->SetWriterDrainedNotify([this] {
        std::lock_guard lock(wakeMutex_);
        if (wakePump_) wakePump_();
    });
}

void TPortLink::DestroyCommPort()
{
    StopPump();
    UpdateTuningFeed(true);
    commPort_.reset();
    portMap_ = nullptr;
}

void TPortLink::UpdateTuningFeed(bool closing)
{
    TuningFeed* feed = nullptr;
    if (!closing && portMap_ && commPort_ && commPort_->IsOpen())
        feed = portMap_->SoundPort();
    if (feed == tuning_) return;
    tuning_ = feed;
    inputLossTold_ = false;
    emit TuningFeedChanged(feed);
}

void TPortLink::CheckSoundInputLost()
{
    if (inputLossTold_ || SoundInputOverruns() == 0) return;
    inputLossTold_ = true;
    emit SoundInputLost();
}

void TPortLink::CheckSoundOutputUnderruns()
{
    SoundLineDriver* port = portMap_ ? portMap_->SoundPort() : nullptr;
    if (port && port->TakeUnderrunNotice() > 0) emit SoundOutputBrokeUp();
}

std::uint64_t TPortLink::SoundInputOverruns() const
{
    const SoundLineDriver* port = portMap_ ? portMap_->SoundPort() : nullptr;
    return port ? port->InputOverruns() : 0;
}

MainThreadPost TPortLink::PostToMain()
{
    // The threads that post here are ended before this object goes (StopPump, ClosePort);
    // routines still queued then are dropped with its events.
    return [this](std::function<void()> routine) {
        QMetaObject::invokeMethod(this, std::move(routine), Qt::QueuedConnection);
    };
}

std::string TPortLink::TakeReceived()
{
    receivedNotice_->Reopen();
    return commPort_ && commPort_->IsOpen() && commPort_->ReceivedCount() > 0 ? commPort_->TakeReceived()
                                                                               : std::string();
}

void TPortLink::StartPump()
{
    resting_ = false;
    pump_ = std::make_unique<IOThread>(
        PostToMain(),
        [this] {
            resting_ = false;
            return session_ ? session_->IoCycle() : true;
        },
        PumpSleepFunc{}, [this] { return resting_ = session_ && session_->AtRest(); });
    {
        std::lock_guard lock(wakeMutex_);
        wakePump_ = pump_->Waker();
    }
    if (session_) session_->LineInService(true);
}

void TPortLink::CheckPumpRestIfNotChecked()
{
    if (!std::exchange(checked_, false)) CheckPumpRest();
    checked_ = false;
}

void TPortLink::CheckPumpRest()
{
    checked_ = true;
    if (!resting_ || !session_ || !session_->RestDisturbed()) return;
    resting_ = false;
    {
        std::lock_guard lock(wakeMutex_);
        if (wakePump_) wakePump_();
    }
    emit PumpWoken();
}

void TPortLink::StopPump()
{
    // What the reader collected is shown before the port can close.
    if (commPort_ && commPort_->IsOpen()) emit ReceivedMustShow();
    resting_ = false;
    {
        std::lock_guard lock(wakeMutex_);
        wakePump_ = nullptr;
    }
    zorvek::StopPump(pump_);
    // No pump, nothing sent: the transmitter is released until a port sends again.
    if (session_) session_->LineInService(false);
}

void TPortLink::SuspendPump()
{
    if (pump_) pump_->Suspend();
}

void TPortLink::ResumePump()
{
    // The pump may have been replaced meanwhile; whichever runs now goes on.
    if (pump_) pump_->Resume();
}

bool TPortLink::SelectPort(int n)
{
    if (NetworkWaiting()) {
        deferred_.push_back([this, n] { SelectPort(n); });
        return false;
    }
    PortSelectHooks hooks;
    hooks.StopPump = [this] { StopPump(); };
    hooks.StartPump = [this] { StartPump(); };
    hooks.CheckPortItem = [this](int item) { CheckPortMenu(item); };
    hooks.ShowError = [this](const std::string& text) {
        if (quietErrors_) return;
        // A sound-card port says why: a malformed name, a device the server does not have.
        std::string shown = text;
        const SoundLineDriver* sound = portMap_ ? portMap_->LastSoundPort() : nullptr;
        if (sound && !sound->Refusal().empty())
            // A rate or framing its modem cannot carry: the serial port's words for it
            // ("Baudot Mode not supported") would mislead.
            shown = text.substr(0, text.find("\n\n")) + "\n\n" + sound->Refusal();
        else if (sound && !sound->OpenProblem().empty())
            shown += "\n\n" + sound->OpenProblem();
        platform_.messageBox(window_, FromLatin1(shown), QString::fromLatin1(kApplicationTitle), MsgIcon::Warning,
                             MsgButtons::Ok);
    };
    hooks.SettleWait = SettleWait();
    hooks.DtrKeys = [this] { return session_ && session_->DtrKeys(); };
    // The display lets go of a sound port's feed before the port closes or is replaced.
    UpdateTuningFeed(true);
    const bool selected = zorvek::SelectPort(n, *commPort_, settings_.ComPort, hooks);
    UpdateTuningFeed(false);
    return selected;
}

void TPortLink::PortMenuItemClick(int n)
{
    returning_ = 0;
    returnTimer_->stop();
    SelectPort(n);
}

void TPortLink::CheckPortGone()
{
    if (returning_ != 0 || settings_.ComPort == 0 || !commPort_ || !commPort_->LineGone()) return;
    returning_ = settings_.ComPort;
    // A port lost again soon after its return (a server that drops us whenever we key)
    // goes on from the longer waits, so it cannot flap, and be told, every second.
    if (!returnedAt_.isValid() || returnedAt_.elapsed() > kSteadyAfterReturnMs) backoff_.Reset();
    returnTimer_->start(backoff_.Next());
}

void TPortLink::TryPortReturn()
{
    if (returning_ == 0) return;
    if (commPort_->IsOpen() && !commPort_->LineGone()) {
        returning_ = 0;  // opened again meanwhile (a code change reopens the chosen port)
        return;
    }
    if (NetworkWaiting()) {
        returnTimer_->start(backoff_.Next());
        return;
    }
    const int n = returning_;
    quietErrors_ = true;
    const bool back = SelectPort(n);
    quietErrors_ = false;
    if (back && commPort_->IsOpen()) {
        returning_ = 0;
        returnedAt_.start();
        emit PortReturned(n);
        return;
    }
    // Still gone: the port stays the operator's choice (menu and settings), tried again later.
    settings_.ComPort = n;
    CheckPortMenu(n);
    returnTimer_->start(backoff_.Next());
}

void TPortLink::CheckPortMenu(int n) { marks_.CheckPort(zorvek::CheckPortMenu(n)); }

void TPortLink::SettlePort() { zorvek::SettlePort(commPort_.get(), SettleWait()); }

std::function<void(int)> TPortLink::SettleWait() const
{
    if (seams_.SettleWait) return seams_.SettleWait;
    // A plain wait: the user interface does not run meanwhile.
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

void TPortLink::Wait(int ms)
{
    if (seams_.Delay)
        seams_.Delay(ms);
    else
        Delay(ms);
}

void TPortLink::SetPortRate(std::int32_t rate)
{
    if (NetworkWaiting()) {
        deferred_.push_back([this, rate] { SetPortRate(rate); });
        return;
    }
    try {
        commPort_->SetBaudRate(rate);
    } catch (const ECommError& e) {
        // The rate keeps its new text even when the port refused it; the operator hears
        // once that the line runs at another rate.
        const SoundLineDriver* sound = portMap_ ? portMap_->SoundPort() : nullptr;
        const std::string why = sound && !sound->Refusal().empty() ? sound->Refusal() : std::string(e.what());
        if (commPort_->ClaimRateRefusalReport()) ShowErrorBox(platform_, window_, FromLatin1(why));
    }
}

void TPortLink::ApplyLineCode(const std::string& code, const LineCodeHooks& displays)
{
    if (NetworkWaiting()) {
        deferred_.push_back([this, code, displays] { ApplyLineCode(code, displays); });
        return;
    }
    LineCodeHooks hooks = displays;
    hooks.SuspendPump = [this] { SuspendPump(); };
    hooks.ResumePump = [this] { ResumePump(); };
    hooks.Wait = [this](int ms) { Wait(ms); };
    hooks.OpenChosenPort = [this] { SelectPort(settings_.ComPort); };
    hooks.SettlePort = [this] { SettlePort(); };
    codeSelector_.Apply(code, *commPort_, hooks);
}

void TPortLink::ReleasePortLines(bool rtsRestsHigh)
{
    if (!commPort_ || !commPort_->IsOpen()) return;
    // Best effort: a port that fails here (a vanished adapter) must not keep the
    // operator from leaving; whatever the line can still be told, it is told.
    try {
        commPort_->SetDTRControl(false);
    } catch (const ECommError&) {
    }
    try {
        commPort_->SetRTSControl(rtsRestsHigh);
    } catch (const ECommError&) {
    }
    SettlePort();
}

} // namespace zorvek
