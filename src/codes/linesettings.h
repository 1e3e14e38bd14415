#pragma once
// How characters go on a serial line: rate, framing, flow control and the modem outputs.
// Below the serial drivers, so the modem frames characters with the same record a port uses.

#include <chrono>
#include <cstdint>

namespace zorvek {

enum class LineParity { None, Odd, Even, Mark, Space };
enum class LineStopBits { One, OneAndHalf, Two };
// How a modem output (RTS, DTR) is driven: held off, held on, or by flow control.
enum class LineControl { Disable, Enable, Handshake };
enum class Handshaking { None, Software, Hardware };

// The device-control record: rate, framing, flow control and the modem outputs.
struct LineSettings {
    std::uint32_t BaudRate = 9600;
    std::uint8_t ByteSize = 8;
    LineParity Parity = LineParity::None;
    LineStopBits StopBits = LineStopBits::One;
    bool OutxCtsFlow = true;
    LineControl DtrControl = LineControl::Handshake;
    bool DsrSensitivity = false;
    bool OutX = false;
    bool InX = false;
    LineControl RtsControl = LineControl::Handshake;
    bool ErrorChar = false;     // replace bytes received with parity errors
    bool AbortOnError = false;
    // The kernel drops RTS and DTR at the last close (HUPCL). Off only where a low RTS keys
    // the transmitter (an inverted keying input): there the drop would key it.
    bool HangUpOnClose = true;

    bool operator==(const LineSettings&) const = default;
};

// Start, data, parity and stop bits of one character, in half bits (1.5 stop bits).
int HalfBitsPerCharacter(const LineSettings& s);
// How long one character takes on the line at the settings' rate; zero at rate 0.
std::chrono::nanoseconds CharacterTime(const LineSettings& s);

} // namespace zorvek
