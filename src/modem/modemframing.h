#pragma once
// What the modem puts on the air and expects from it: the tones and the character framing
// a UART at the same settings would use. The sound-card port takes the framing from the
// line settings the terminal programs; the tones come from the operator.

#include <string>

#include "codes/linesettings.h"

namespace zorvek {

struct ModemTones {
    double MarkHz = 2125.0;
    double ShiftHz = 170.0;  // 50..1000
    bool Reverse = false;    // space below mark

    double SpaceHz() const { return Reverse ? MarkHz - ShiftHz : MarkHz + ShiftHz; }
    bool operator==(const ModemTones&) const = default;
};

struct ModemFraming {
    double Baud = 45.45;
    int DataBits = 5;  // 5..8
    LineParity Parity = LineParity::None;
    int StopHalfBits = 3;  // 2, 3 or 4: one, one and a half or two stop bits

    // Start, data, parity and stop bits of one character, in bits (1.5 stop bits count 1.5).
    double BitsPerCharacter() const;
    int ParityBits() const { return Parity == LineParity::None ? 0 : 1; }
    bool operator==(const ModemFraming&) const = default;

    // Baudot at 45.45 Bd, 5 data bits, 1.5 stop bits.
    static ModemFraming Baudot(double baud = 45.45);
    // ASCII, 8 data bits unless told, no parity, one stop bit.
    static ModemFraming Ascii(double baud = 110.0, int dataBits = 8);
    // The framing a port programmed with these line settings sends. The terminal's rates 45
    // and 57 stand for the teleprinter speeds 45.45 and 56.88 Bd.
    static ModemFraming FromLine(const LineSettings& line);
};

// The bit rate of a rate as the terminal names it (45 -> 45.45, 57 -> 56.88, others as they are).
double LineRateBaud(double rate);

// The even/odd/mark/space bit for a character of the given data bits; 0 for no parity.
int ParityBit(unsigned value, int dataBits, LineParity parity);

// A readable reason when the tones or framing cannot be used, empty when they can.
std::string ModemSettingsProblem(const ModemTones& tones, const ModemFraming& framing, double sampleRate);

} // namespace zorvek
