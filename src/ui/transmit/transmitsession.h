#pragma once
// The transmit side of the running terminal: the keying output the settings choose, the
// transmit line on the port, the Transmitter, the TransmitCycle and the dead-man timer,
// made together when the port device is made. The port link asks it for each cycle and
// whether the pump may rest; the panes, the mode controls and the status bar hear what it
// reports through its signals. Everything runs on the main thread, except rigctld's loss,
// which comes back here as a queued call.

#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "transmit/iocycle.h"
#include "transmit/keyingoutput.h"
#include "transmit/transmitter.h"

class QTimer;
class QWidget;

namespace zorvek {

class CommPortLine;
class Platform;
class TPortLink;
struct TerminalSettings;
struct TransmitState;
class TransmitSource;

class TTransmitSession : public QObject {
    Q_OBJECT
public:
    // window: the parent of the session (tests find its timer there) and of its message
    // boxes. source: the transmit pane. expandMacro: the text a "%" code stands for.
    TTransmitSession(Platform& platform, QWidget* window, TerminalSettings& settings, TransmitState& state,
                    TPortLink& port, TransmitSource& source,
                    std::function<std::string(const std::string& code)> expandMacro);
    ~TTransmitSession() override;

    // Makes the port device (closed, on the devices the settings name, flow control off),
    // then the line, the transmitter and the cycle on it; nothing keyed, sent or waiting;
    // the keying output the settings choose.
    void CreateDevices();
    // Puts the keying output [Keying] PTT names in place; the old one lets go first.
    void UseKeyingSetting();
    // Another port was chosen: a keying on the port's own lines follows it (a sound-card
    // port has none).
    void PortChanged();
    // Start-up, once the loaded settings were applied: RTS and DTR go to rest, except the
    // keying line of a transmitter the settings keyed (CONT with TX enabled).
    void SettleOutputsAtStartUp();

    // One turn of the cycle for the pump: true when it wrote nothing (also without a cycle).
    bool IoCycle();
    // The pump may wait for a wake; something the cycle reads changed since it rested.
    bool AtRest() const;
    bool RestDisturbed();
    // DTR keys the transmitter: it belongs to the transmitter, not to the port's rest.
    bool DtrKeys() const { return keying_.DtrKeys(); }
    // A network port's connection dropped: the keying shows released, reported once.
    void LineHungUp();
    // A pump runs on an open port, or no longer: the keying follows (TPortLink).
    void LineInService(bool inService);
    // Exit: stops the pump (stopPump) before the output is released, then the port's lines rest.
    void ReleaseForExit();
    // The window goes: the dead-man timer stops.
    void Stop();

    // The keying output the settings chose.
    const KeyingOutput& Keying() const { return keying_; }
    // The keying; null before CreateDevices.
    Transmitter* TransmitterPtr() { return transmitter_.get(); }
    TransmitCycle* Cycle() { return cycle_.get(); }

signals:
    // What the keying shows (TransmitterDisplays), for the mode controls.
    void TXEnabledShown(bool enabled);
    void ContPictureShown(bool keyed);
    void TXModeApplied(const std::string& mode);
    void CTSModeShown(const std::string& cts);
    // The status bar has something new to show.
    void StatusChanged();
    // A keying device that was lost has been opened again under its name.
    void KeyingBack(const QString& device);
    // Sent text for the receive pane, in the echo colour.
    void EchoSent(const std::string& text);
    // A file being sent: one character more taken; finished (the button's caption).
    void FileProgressAdvanced();
    void FileProgressFinished(const QString& caption);

private:
    TransmitterDisplays MakeDisplays();
    // `what` was lost: "The connection to rigctld", "The keying device /dev/ttyUSB1".
    void KeyingLost(const QString& what);

    Platform& platform_;
    QWidget* window_;
    TerminalSettings& settings_;
    TransmitState& state_;
    TPortLink& port_;
    TransmitSource& source_;
    std::function<std::string(const std::string&)> expandMacro_;
    KeyingOutput keying_;
    std::unique_ptr<CommPortLine> line_;
    std::unique_ptr<Transmitter> transmitter_;
    std::unique_ptr<TransmitCycle> cycle_;
    QTimer* deadManTimer_ = nullptr;
};

} // namespace zorvek
