#include "link/portselect.h"

namespace zorvek {

namespace {

constexpr int kSettleMs = 100;

template <class F, class... Args>
void Call(const F& f, Args&&... args)
{
    if (f) f(std::forward<Args>(args)...);
}

} // namespace

int CheckPortMenu(int n)
{
    return n >= 1 && n <= 8 ? n : 0;
}

std::string PortErrorText(int n, int errorCode)
{
    return "Error configuring serial port: COM" + std::to_string(n) + "\n\n" + CommErrorMessage(errorCode);
}

bool SelectPort(int n, TCommPort& port, std::int32_t& comPort, const PortSelectHooks& hooks)
{
    comPort = n;
    Call(hooks.StopPump);
    if (n == 0) {
        // The port stays open and keeps receiving; without a pump nothing is sent.
        Call(hooks.CheckPortItem, CheckPortMenu(0));
        return true;
    }
    const bool dtrKeys = hooks.DtrKeys && hooks.DtrKeys();
    if (port.IsOpen()) {
        // A vanished adapter refuses DTR off; it must still be closed, or choosing the
        // port again after replugging it would fail the same way for ever.
        try {
            if (!dtrKeys) port.SetDTRControl(false);
        } catch (const ECommError&) {
        }
        port.ClosePort();
    }
    try {
        port.SetPortNumber(n);
        port.OpenPort();
        SettlePort(&port, hooks.SettleWait);
    } catch (const ECommError& e) {
        if (e.ErrorCode != ceBaudotMode) {
            comPort = 0;
            Call(hooks.CheckPortItem, CheckPortMenu(0));
        }
        Call(hooks.ShowError, PortErrorText(n, e.ErrorCode));
        return false;
    }
    // Any other failure reaches the caller: going on would start a pump and check the
    // menu item of a port that did not open.
    if (!dtrKeys) port.SetDTRControl(true);
    Call(hooks.StartPump);
    Call(hooks.CheckPortItem, CheckPortMenu(n));
    return true;
}

void SettlePort(TCommPort* port, const std::function<void(int ms)>& wait)
{
    if (!port) return;
    try {
        if (port->ReceivedCount() == 0 && port->PendingWriteCount() == 0) return;
        if (wait) wait(kSettleMs);
        port->PurgePort();
    } catch (...) {
        // Settling is a courtesy to the line: a closed or failing port is left as it is.
    }
}

} // namespace zorvek
