#pragma once
// Section "Audio": what the sound-card port's modem uses. Plain values, as the file holds
// them; the sound port turns them into the modem's tones and options.

#include <string>

namespace zorvek {

inline constexpr const char* kSectionAudio = "Audio";

struct AudioSettings {
    double MarkHz = 2125.0;
    double ShiftHz = 170.0;
    bool Reverse = false;      // space below mark
    bool Afc = true;
    double Squelch = 4.0;      // signal quality below which nothing prints; 0: off
    double TransmitLevel = 0.5;  // peak amplitude of the tone, 0..1
    // Devices as the sound server names them; empty: the server's default. A port mapped
    // to "audio:INPUT,OUTPUT" names its own and these are not used for it.
    std::string InputDevice;
    std::string OutputDevice;
    // The receiver on a crowded band.
    double AfcRangeHz = 75.0;            // how far the AFC may pull the tones
    std::string AfcSpeed = "NORMAL";     // SLOW, NORMAL or FAST
    std::string FilterWidth = "NORMAL";  // the tone filters: NARROW, NORMAL or WIDE
    std::string DecodeTones = "BOTH";    // BOTH, MARK (mark only) or SPACE (space only)
    // "auto": the receiver takes the shift and rate of the signal found under the markers.
    bool AutoShiftRate = false;

    bool operator==(const AudioSettings&) const = default;
};

} // namespace zorvek
