#pragma once
// The sound-card port as section "Ports" names it:
//   audio                      the devices of [Audio], else the server's defaults
//   audio:INPUT                capture from INPUT, play on the default output
//   audio:INPUT,OUTPUT         both named (the sound server's source and sink names)
//   audio:INPUT?fsk=/dev/tty.. receive from INPUT, send the codes on that serial device
// "audio:" is the same as "audio"; an empty INPUT (as in "audio:,OUTPUT") is the default.

#include <string>

namespace zorvek {

struct AudioPortName {
    std::string Input;      // empty: [Audio] InputDevice, else the server's default
    std::string Output;     // empty: [Audio] OutputDevice, else the server's default
    std::string FskDevice;  // set: transmit as a UART on this device, no audio out
    bool operator==(const AudioPortName&) const = default;
};

// Whether a port's device is a sound card at all (may still be malformed).
bool IsAudioPortName(const std::string& device);

// Whether the port's own RTS and DTR key nothing: a sound-card port, unless "?fsk=" gives
// it a serial device (whose lines it then drives).
bool PortLinesKeyNothing(const std::string& device);

// The parts of a sound-card port's name; false with a reason in `problem` for a bad one.
bool ParseAudioPortName(const std::string& device, AudioPortName& name, std::string& problem);

} // namespace zorvek
