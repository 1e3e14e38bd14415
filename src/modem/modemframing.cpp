/*
 * Works out character framing from serial line settings, computes parity bits and tells whether a
 * set of tones, framing and sample rate is usable. The functions keep no state, so they may be
 * called in any order; ModemSettingsProblem only reports, and nothing else here calls it.
 */
#include "modem/modemframing.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zorvek {

// Dividing by 2.0 keeps the half bit: Baudot gives 1 + 5 + 0 + 1.5 = 7.5 bits, about 165 ms at
// 45.45 Bd.
double ModemFraming::BitsPerCharacter() const { return 1 + DataBits + ParityBits() + StopHalfBits / 2.0; }

ModemFraming ModemFraming::Baudot(double baud) { return {baud, 5, LineParity::None, 3}; }

ModemFraming ModemFraming::Ascii(double baud, int dataBits) { return {baud, dataBits, LineParity::None, 2}; }

ModemFraming ModemFraming::FromLine(const LineSettings& line)
{
    ModemFraming f;
    f.Baud = LineRateBaud(line.BaudRate);
    f.DataBits = line.ByteSize;
    f.Parity = line.Parity;
    f.StopHalfBits = line.StopBits == LineStopBits::One ? 2 : line.StopBits == LineStopBits::OneAndHalf ? 3 : 4;
    return f;
}

double LineRateBaud(double rate)
{
    if (rate == 45) return 45.45;
    if (rate == 57) return 56.88;
    return rate;
}

int ParityBit(unsigned value, int dataBits, LineParity parity)
{
    // Bits above the data bits must not count towards parity: 0xC1 with 7 data bits becomes 0x41,
    // two ones, so Even gives 0 and Odd gives 1.
    const unsigned data = value & ((1u << dataBits) - 1);
    const int ones = std::popcount(data);
    switch (parity) {
    case LineParity::None: return 0;
    case LineParity::Odd: return ones % 2 == 0 ? 1 : 0;
    case LineParity::Even: return ones % 2;
    case LineParity::Mark: return 1;
    case LineParity::Space: return 0;
    }
    return 0;
}

std::string ModemSettingsProblem(const ModemTones& tones, const ModemFraming& framing, double sampleRate)
{
    // The negated range tests also reject NaN, which fails every ordered comparison.
    if (!(sampleRate >= 8000 && sampleRate <= 384000)) return "the sample rate must be 8000 Hz or more";
    if (!(framing.Baud >= 10 && framing.Baud <= 600)) return "the rate must be between 10 and 600 Bd";
    if (framing.DataBits < 5 || framing.DataBits > 8) return "the data bits must be 5 to 8";
    if (framing.StopHalfBits < 2 || framing.StopHalfBits > 4) return "the stop bits must be 1, 1.5 or 2";
    if (!(tones.ShiftHz >= 50 && tones.ShiftHz <= 1000)) return "the shift must be between 50 and 1000 Hz";
    const double low = std::min(tones.MarkHz, tones.SpaceHz()), high = std::max(tones.MarkHz, tones.SpaceHz());
    if (!(low >= 100 && high <= 3900)) return "the tones must lie between 100 and 3900 Hz";
    return {};
}

} // namespace zorvek
