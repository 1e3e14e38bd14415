/*
 * Works out how long a character occupies the line, counting in half bits so that 1.5 stop bits
 * stay a whole number.
 */
#include "codes/linesettings.h"

namespace zorvek {

int HalfBitsPerCharacter(const LineSettings& s)
{
    int half = 2 * (1 + s.ByteSize);
    if (s.Parity != LineParity::None) half += 2;
    switch (s.StopBits) {
    case LineStopBits::One: half += 2; break;
    case LineStopBits::OneAndHalf: half += 3; break;
    case LineStopBits::Two: half += 4; break;
    }
    return half;
}

std::chrono::nanoseconds CharacterTime(const LineSettings& s)
{
    if (s.BaudRate == 0) return {};
    // 8 data bits, no parity and one stop bit at 9600: 20 * 1,000,000,000 / 19200 gives 1,041,666
    // ns, the fraction dropped.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(HalfBitsPerCharacter(s)) * 1'000'000'000LL /
                                    (2LL * s.BaudRate));
}

} // namespace zorvek
