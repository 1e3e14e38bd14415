#pragma once
// The Linux termios2 calls (any rate as a whole number). Kept apart because the kernel's
// termios headers clash with the C library's <termios.h>.

#include "link/serialdriver.h"

namespace zorvek::termios2 {

// Raw 8-bit-clean mode with the rate, framing and flow control of `settings`, always with
// HUPCL; other flags stay as the device had them. Returns 0 or errno.
// Framings a UART cannot express (1.5 stop bits other than with 5 data bits, 2 stop bits
// with 5, fewer than 5 or more than 8 data bits) give EINVAL.
int ApplyLine(int fd, const LineSettings& settings);

// Rate, data bits, parity, stop bits and flow control as the device reports them;
// the other fields of `settings` are left alone.
int ReadLine(int fd, LineSettings& settings);

// Asks the kernel to drop RTS and DTR when the port is last closed, however the program ends.
int SetHangUpOnClose(int fd);
// Whether the port drops its modem lines on the last close.
bool HangsUpOnClose(int fd);

} // namespace zorvek::termios2
