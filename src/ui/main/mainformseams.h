#pragma once
// What the main window takes from the machine; tests put their own in place.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "link/serialdriver.h"
#include "settings/terminalsettings.h"
#include "soundport/sounddevice.h"

namespace zorvek {

struct MainFormSeams {
    // The driver of the port device, given the devices of COM1..COM8 (section "Ports").
    // Empty: the real ports, pseudo-terminals and the "loop" plug.
    std::function<std::unique_ptr<SerialDriver>(const std::array<std::string, kPortCount>& ports)> MakeDriver;
    // The main thread's wait that keeps handling events. Empty: Delay.
    std::function<void(int ms)> Delay;
    // The port's settle wait, which handles nothing meanwhile. Empty: a plain sleep.
    std::function<void(int ms)> SettleWait;
    // The sound server behind "audio..." ports. Empty: libpulse.
    std::shared_ptr<SoundDevice> Sound;
};

} // namespace zorvek
