#pragma once
// The sound server's devices, as an operator picks them in the audio settings and names them
// in the Ports section ("audio:INPUT,OUTPUT").

#include <chrono>
#include <string>
#include <vector>

namespace zorvek {

struct SoundDeviceName {
    std::string Id;           // the server's name for it: what the settings store
    std::string Description;  // what the operator reads
    bool operator==(const SoundDeviceName&) const = default;
};

struct SoundDeviceLists {
    std::vector<SoundDeviceName> Inputs;
    std::vector<SoundDeviceName> Outputs;
};

// Asks the sound server now (libpulse), waiting at most `limit`; empty lists when there is
// none or it does not answer in time.
SoundDeviceLists SoundDevicesWithin(std::chrono::milliseconds limit);
// The same within two seconds: what the audio dialog waits at most.
SoundDeviceLists SoundDevices();

} // namespace zorvek
