// The main window's side of the serial link: the port device with its notifications
// bound to the Qt event loop, the pump, choosing a port and releasing it at exit.
#include <QAction>
#include <QCoreApplication>
#include <QMetaObject>

#include <thread>

#include "link/portmap.h"
#include "link/portselect.h"
#include "settings/inifile.h"
#include "ui/main/datareceivedevent.h"
#include "ui/main/mainform.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"

namespace zorvek {

namespace {

// COM1..COM8 as section "Ports" names them; the device is created before the settings
// are loaded, and this is the one section it needs.
PortDevices ReadPortDevices(const std::string& iniFileName)
{
    PortDevices ports;
    for (int n = 1; n <= kPortCount; ++n)
        ports[n - 1] = GetStringFromIniFile(iniFileName, kSectionPorts, "COM" + std::to_string(n), DefaultPortDevice(n));
    return ports;
}

} // namespace

void TMainForm::CreateCommPort()
{
    const auto ports = ReadPortDevices(Latin1(IniFileName));
    std::unique_ptr<SerialDriver> driver =
        seams_.MakeDriver ? seams_.MakeDriver(ports) : std::make_unique<PortMapDriver>(ports);
    CommPortEvents events;
    // From the reader thread: queued to this window, never waited for.
    events.DataReceived = [this](std::size_t count, std::size_t total) {
        QCoreApplication::postEvent(this, new DataReceivedEvent(count, total));
    };
    events.PostToMain = PostToMain();
    events.ShowMessage = [this](const std::string& text) {
        platform_.messageBox(this, QString::fromLatin1(text), QString::fromLatin1(kApplicationTitle), MsgIcon::None,
                             MsgButtons::Ok);
    };
    CommPort = std::make_unique<TCommPort>(std::move(driver), std::move(events));
}

MainThreadPost TMainForm::PostToMain()
{
    // The threads that post here are ended before the window goes (StopPump, ClosePort);
    // routines still queued then are dropped with the window's events.
    return [this](std::function<void()> routine) {
        QMetaObject::invokeMethod(this, std::move(routine), Qt::QueuedConnection);
    };
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == DataReceivedEvent::EventType()) {
        const auto* e = static_cast<DataReceivedEvent*>(event);
        Handle([this, e] { HandleDataReceived(e->Count, e->Total); });
        return true;
    }
    return QMainWindow::event(event);
}

bool TMainForm::IoCycle()
{
    // Nothing to send until the transmit engine takes over the cycle: always idle.
    return true;
}

void TMainForm::StartPump()
{
    Pump = std::make_unique<IOThread>(PostToMain(), [this] { return IoCycle(); });
}

void TMainForm::StopPump() { zorvek::StopPump(Pump); }

bool TMainForm::SelectPort(int n)
{
    PortSelectHooks hooks;
    hooks.StopPump = [this] { StopPump(); };
    hooks.StartPump = [this] { StartPump(); };
    hooks.CheckPortItem = [this](int item) { CheckPortMenu(item); };
    hooks.ShowError = [this](const std::string& text) {
        platform_.messageBox(this, QString::fromLatin1(text), QString::fromLatin1(kApplicationTitle), MsgIcon::Warning,
                             MsgButtons::Ok);
    };
    hooks.SettleWait = SettleWait();
    return zorvek::SelectPort(n, *CommPort, Settings.ComPort, hooks);
}

void TMainForm::CheckPortMenu(int n)
{
    const int item = zorvek::CheckPortMenu(n);
    for (int i = 0; i <= kPortCount; ++i) PortMenuItems[i]->setChecked(i == item);
}

void TMainForm::PortMenuItemClick(int n) { SelectPort(n); }

void TMainForm::SettlePort() { zorvek::SettlePort(CommPort.get(), SettleWait()); }

std::function<void(int)> TMainForm::SettleWait() const
{
    if (seams_.SettleWait) return seams_.SettleWait;
    // A plain wait: the user interface does not run meanwhile.
    return [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

void TMainForm::SetPortRate(std::int32_t rate)
{
    try {
        CommPort->SetBaudRate(rate);
    } catch (const ECommError&) {
        // The rate keeps its new text even when the port refused it.
    }
}

void TMainForm::ReleasePortLines()
{
    if (!CommPort || !CommPort->IsOpen()) return;
    // Best effort: a port that fails here (a vanished adapter) must not keep the
    // operator from leaving; whatever the line can still be told, it is told.
    for (auto step : {+[](TCommPort& p) { p.SetDTRControl(false); }, +[](TCommPort& p) { p.SetRTSControl(false); }}) {
        try {
            step(*CommPort);
        } catch (const ECommError&) {
        }
    }
    SettlePort();
}

} // namespace zorvek
