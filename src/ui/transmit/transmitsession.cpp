#include "ui/transmit/transmitsession.h"

#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstring>

#include "link/portmap.h"
#include "settings/terminalsettings.h"
#include "soundport/soundportname.h"
#include "transmit/commportline.h"
#include "transmit/keyingconfig.h"
#include "transmit/pttfactory.h"
#include "transmit/transmitstate.h"
#include "ui/main/portlink.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"

namespace zorvek {

TTransmitSession::TTransmitSession(Platform& platform, QWidget* window, TerminalSettings& settings,
                                 TransmitState& state, TPortLink& port, TransmitSource& source,
                                 std::function<std::string(const std::string& code)> expandMacro)
    : QObject(window), platform_(platform), window_(window), settings_(settings), state_(state), port_(port),
      source_(source), expandMacro_(std::move(expandMacro))
{
    setObjectName(QStringLiteral("TTransmitSession"));
    deadManTimer_ = new QTimer(this);
    deadManTimer_->setObjectName(QStringLiteral("DeadManTimer"));
    deadManTimer_->setInterval(Transmitter::kDeadManIntervalMs);
    connect(deadManTimer_, &QTimer::timeout, this, [this] {
        Guarded(platform_, window_, [this] {
            if (transmitter_) transmitter_->DeadManTimerTimer();
        });
    });
}

TTransmitSession::~TTransmitSession() { port_.SetTransmitSession(nullptr); }

TransmitterDisplays TTransmitSession::MakeDisplays()
{
    TransmitterDisplays d;
    d.ShowTXEnabled = [this](bool on) { emit TXEnabledShown(on); };
    d.ShowContPicture = [this](bool keyed) { emit ContPictureShown(keyed); };
    d.ApplyTXMode = [this](const std::string& mode) {
        emit TXModeApplied(mode);
        if (const auto keyed = transmitter_->ContPictureKeyed()) emit ContPictureShown(*keyed);
        emit StatusChanged();
    };
    d.ShowCTSMode = [this](const std::string& cts) { emit CTSModeShown(cts); };
    d.EnableDeadManTimer = [this](bool on) {
        if (on)
            deadManTimer_->start();
        else
            deadManTimer_->stop();
    };
    d.ShowMessage = [this](const std::string& text) {
        platform_.messageBox(window_, FromLatin1(text), QString::fromLatin1(kApplicationTitle), MsgIcon::Warning,
                             MsgButtons::Ok);
    };
    d.ShowError = [this](const std::string& text) { ShowErrorBox(platform_, window_, FromLatin1(text)); };
    d.StatusUpdate = [this] { emit StatusChanged(); };
    return d;
}

void TTransmitSession::CreateDevices()
{
    // The port device is made on the devices just read, closed. The defaults hand RTS to
    // handshaking, which would key the transmitter from the moment a mode opens the port
    // until flow control is switched off after loading: "none" is recorded first.
    port_.CreateCommPort();
    TCommPort& port = port_.Port();
    port.SetHandshaking(Handshaking::None);
    keying_.Use(std::make_unique<LinePtt>(port, PttLine::Rts));
    line_ = std::make_unique<CommPortLine>(port, port_.SettleWait());
    auto delay = [this](int ms) { port_.Wait(ms); };
    transmitter_ = std::make_unique<Transmitter>(settings_, state_, keying_, *line_, delay, MakeDisplays());
    CycleHooks hooks;
    hooks.ShowEchoText = [this](const std::string& text) { emit EchoSent(text); };
    hooks.ExpandMacro = expandMacro_;
    hooks.AdvanceFileProgress = [this] { emit FileProgressAdvanced(); };
    hooks.FinishFileProgress = [this](const std::string& caption) { emit FileProgressFinished(FromLatin1(caption)); };
    cycle_ = std::make_unique<TransmitCycle>(settings_, state_, *transmitter_, *line_, source_, delay,
                                             std::move(hooks));
    state_ = TransmitState{};  // nothing keyed, sent or waiting; shift LTRS
    UseKeyingSetting();
}

void TTransmitSession::UseKeyingSetting()
{
    if (!port_.HasPort()) return;
    const PttSetting setting = ParsePttSetting(settings_.Ptt).value_or(PttSetting{});
    // The old output lets go before another takes over.
    if (state_.PTTApplied) {
        try {
            keying_.SetKeyed(false);
        } catch (const ECommError&) {
        }
        state_.PTTApplied = false;
        state_.PTTKeyed = false;
    }
    const bool device = setting.Kind == PttKind::DeviceRts || setting.Kind == PttKind::DeviceDtr;
    const QString what = device ? QStringLiteral("The keying device %1").arg(FromLatin1(setting.Device))
                                : QStringLiteral("The connection to rigctld");
    auto lost = [this, what] {
        // From the output's watching thread: the main thread shows the keying released.
        QMetaObject::invokeMethod(this, [this, what] { Guarded(platform_, window_, [this, what] { KeyingLost(what); }); },
                                  Qt::QueuedConnection);
    };
    // rigctld answers on its own thread; the window serves its events while it waits.
    RigctldPttOptions rigctld;
    rigctld.Wait = [this](const std::function<bool()>& done) {
        while (!done()) port_.Wait(1);
    };
    // rigctld's thread released a radio left unknown: the status bar says so.
    rigctld.Released = [this] {
        QMetaObject::invokeMethod(this, [this] { emit StatusChanged(); }, Qt::QueuedConnection);
    };
    // A device of its own is let go before it is opened again.
    keying_.Use(nullptr);
    const bool portLine = setting.Kind == PttKind::Rts || setting.Kind == PttKind::Dtr ||
                          setting.Kind == PttKind::RtsInverted;
    const std::string portName = "COM" + std::to_string(settings_.ComPort);
    if (portLine && settings_.ComPort >= 1 && settings_.ComPort <= kPortCount &&
        PortLinesKeyNothing(PortDevice(settings_.Ports, portName))) {
        // The display must not show a transmitter keyed by a line that goes nowhere.
        keying_.Use(std::make_unique<UnavailablePtt>(ceRTSControl, ENOTSUP));
        ShowErrorBox(platform_, window_,
                     QStringLiteral("%1 is a sound card: it has no RTS or DTR to key the transmitter. Set [Keying] PTT "
                                    "to rigctld://host:port, to RTS: or DTR: of a serial device, or to NONE (VOX).")
                         .arg(FromLatin1(portName)));
        return;
    }
    try {
        keying_.Use(MakePttOutput(setting, port_.Port(), lost, std::move(rigctld)));
        // A keying device plugged back under its name: the status bar says so.
        if (auto* keyingDevice = dynamic_cast<DevicePtt*>(keying_.Output())) {
            const QString name = FromLatin1(setting.Device);
            keyingDevice->SetBackNotify([this, name] {
                QMetaObject::invokeMethod(this, [this, name] { emit KeyingBack(name); }, Qt::QueuedConnection);
            });
        }
    } catch (const ECommError& e) {
        // No other keying takes over: the operator chose this device, and a transmitter keyed
        // by something else would surprise. It stays unkeyed until the setting is put right.
        keying_.Use(std::make_unique<UnavailablePtt>(setting.Kind == PttKind::DeviceDtr ? ceDTRControl : ceRTSControl,
                                                     e.SystemError));
        ShowErrorBox(platform_, window_,
                     QStringLiteral("The keying device %1 cannot be opened (%2): the transmitter will not be keyed.")
                         .arg(FromLatin1(setting.Device), QString::fromLocal8Bit(std::strerror(static_cast<int>(e.SystemError)))));
    }
    // An inverted input keys on a low RTS: the kernel's drop of the lines at close would
    // key it after the program ended.
    try {
        port_.Port().SetHangUpOnClose(!keying_.RtsRestsHigh());
    } catch (const ECommError&) {
        // The port failing here shows when it is next used.
    }
}

void TTransmitSession::PortChanged()
{
    // Only a keying on the port's own lines depends on which port that is.
    const PttKind kind = ParsePttSetting(settings_.Ptt).value_or(PttSetting{}).Kind;
    if (kind == PttKind::Rts || kind == PttKind::Dtr || kind == PttKind::RtsInverted) UseKeyingSetting();
}

void TTransmitSession::SettleOutputsAtStartUp()
{
    // Flow control has been off since the port device was made, so RTS and DTR are plain
    // outputs: both go to rest (off; RTS up where the modem's PTT input is wired that way,
    // or an inverted keying rests high). A transmitter the loaded settings keyed (CONT with
    // TX enabled) keeps its keying line as it is: lowering it and keying again would drop
    // the transmitter for a moment while its idle characters already run.
    const bool heldUp = transmitter_->RtsHeldUp();
    const bool keyed = state_.PTTApplied && !heldUp;
    try {
        if (!(keyed && keying_.DtrKeys())) port_.Port().SetDTRControl(false);
        if (!(keyed && keying_.RtsKeys())) port_.Port().SetRTSControl(settings_.RTSPulledUp || keying_.RtsRestsHigh());
        if (!keyed && !heldUp) keying_.SetKeyed(false);
    } catch (const ECommError&) {
        // A failing output shows when the transmitter next keys.
    }
    if (heldUp) transmitter_->BringOutputInStep();
}

void TTransmitSession::KeyingLost(const QString& what)
{
    const bool wasKeyed = state_.PTTApplied || state_.PTTKeyed;
    state_.PTTKeyed = false;
    state_.PTTApplied = false;
    if (transmitter_)
        if (const auto keyed = transmitter_->ContPictureKeyed()) emit ContPictureShown(*keyed);
    emit StatusChanged();
    // Say what is known: a device that vanished took its lines down with it, but a radio
    // keyed over CAT stays keyed until rigctld answers a release again.
    QString text = what + QStringLiteral(" was lost.");
    if (keying_.KeyingUnknown())
        text = what + QStringLiteral(" was lost while the transmitter may be keyed: the radio may still be "
                                     "transmitting. It is released as soon as rigctld answers again; the status "
                                     "bar shows TX ??? until then.");
    else if (wasKeyed)
        text = what + QStringLiteral(" was lost: the transmitter is released.");
    ShowErrorBox(platform_, window_, text);
}

bool TTransmitSession::IoCycle() { return cycle_ ? cycle_->IoCycle() : true; }

bool TTransmitSession::AtRest() const { return cycle_ && cycle_->AtRest(); }

bool TTransmitSession::RestDisturbed() { return cycle_ && cycle_->RestDisturbed(); }

void TTransmitSession::LineHungUp()
{
    if (transmitter_) transmitter_->LineUsable();
    emit StatusChanged();
}

void TTransmitSession::LineInService(bool inService)
{
    if (transmitter_) transmitter_->SetLineInService(inService);
}

void TTransmitSession::ReleaseForExit()
{
    // The pump stops before the lines go to rest, so no cycle keys again in between.
    if (transmitter_)
        transmitter_->ReleaseForExit([this] { port_.StopPump(); });
    else
        port_.StopPump();
    deadManTimer_->stop();
    port_.ReleasePortLines(keying_.RtsRestsHigh());
}

void TTransmitSession::Stop() { deadManTimer_->stop(); }

} // namespace zorvek
