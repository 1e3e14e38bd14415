#pragma once
// The main window's port operations on top of TCommPort: choosing COM1..COM8 or none,
// which Port menu item shows it, and settling the port after a change.

#include <cstdint>
#include <functional>
#include <string>

#include "link/commport.h"

namespace zorvek {

// What SelectPort needs of the main window.
struct PortSelectHooks {
    std::function<void()> StopPump;               // StopPump(Pump)
    std::function<void()> StartPump;              // Pump = a new running IOThread
    std::function<void(int item)> CheckPortItem;  // check item CheckPortMenu(n) chose
    std::function<void(const std::string& text)> ShowError;  // title caption, exclamation, OK
    std::function<void(int ms)> SettleWait;       // SettlePort's wait
    // True where DTR keys the transmitter: then DTR is the keying's, and the port change
    // neither lowers nor raises it (the stored setting carries the keying over).
    std::function<bool()> DtrKeys;
};

// The Port menu item to check for port n: n for 1..8, 0 ("None") for anything else.
int CheckPortMenu(int n);

// "Error configuring serial port: COM" + n + "\n\n" + the code's message.
std::string PortErrorText(int n, int errorCode);

// Chooses port n (0: none, 1..8: COMn): stops the pump, moves the port to COMn and starts
// a new pump. A device error while opening is shown with ShowError and gives false; code
// 15 keeps comPort at n (the caller falls back to ASCII), any other sets it to 0.
bool SelectPort(int n, TCommPort& port, std::int32_t& comPort, const PortSelectHooks& hooks);

// When received or queued bytes wait, waits 100 ms and discards what waits in the driver.
// Swallows every error, so on a closed port it does nothing.
void SettlePort(TCommPort* port, const std::function<void(int ms)>& wait);

} // namespace zorvek
