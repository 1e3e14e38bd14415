/*
 * Translates between LineSettings and the kernel's termios2 record of an open port. Each change
 * reads the current record, alters chosen bits and writes it back, so flags not named here
 * survive. ApplyLine and ReadLine use the same bit meanings in opposite directions, and failed
 * ioctl calls come back as errno.
 */
#include "link/termios2line.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace zorvek::termios2 {

namespace {

// CS5 is zero, so the result only works in a c_cflag whose CSIZE bits have been cleared. The
// default would turn 9 into CS8, which is why ApplyLine checks the range first.
tcflag_t SizeFlag(std::uint8_t byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

} // namespace

int ApplyLine(int fd, const LineSettings& s)
{
    if (s.ByteSize < 5 || s.ByteSize > 8 || s.BaudRate == 0) return EINVAL;
    // CSTOPB means 1.5 stop bits with 5 data bits and 2 with more: nothing else exists.
    const bool fiveBits = s.ByteSize == 5;
    if (s.StopBits == LineStopBits::OneAndHalf && !fiveBits) return EINVAL;
    if (s.StopBits == LineStopBits::Two && fiveBits) return EINVAL;

    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return errno;

    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
    if (s.OutX) t.c_iflag |= IXON;
    if (s.InX) t.c_iflag |= IXOFF;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ECHOE | ECHOK | ICANON | ISIG | IEXTEN);
    // With ICANON off, VMIN and VTIME both 0 make a read return at once with whatever has arrived,
    // even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    // Speed and size are multi-bit fields: the old values must be cleared, or the new ones would
    // be OR-ed into a mixture.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT) | CSIZE | CSTOPB | PARENB | PARODD |
                                        CMSPAR | CRTSCTS | HUPCL);
    // HUPCL: the kernel drops RTS and DTR when the last holder closes the port, so a
    // program that dies in any way (kill -9, a crash) never leaves the transmitter keyed.
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | SizeFlag(s.ByteSize) | CREAD | CLOCAL;
    // HUPCL was cleared above, so after this call it is on only when HangUpOnClose asks for it.
    if (s.HangUpOnClose) t.c_cflag |= HUPCL;
    t.c_ospeed = t.c_ispeed = s.BaudRate;
    if (s.StopBits != LineStopBits::One) t.c_cflag |= CSTOPB;
    switch (s.Parity) {
    case LineParity::None: break;
    case LineParity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case LineParity::Even: t.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant, and PARODD then picks its level: set for mark, clear
    // for space.
    case LineParity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case LineParity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.OutxCtsFlow) t.c_cflag |= CRTSCTS;

    if (ioctl(fd, TCSETS2, &t) != 0) return errno;
    return 0;
}

// Writes the record back only when the bit is missing, so a port that already has it is not
// reconfigured.
int SetHangUpOnClose(int fd)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return errno;
    if (t.c_cflag & HUPCL) return 0;
    t.c_cflag |= HUPCL;
    return ioctl(fd, TCSETS2, &t) == 0 ? 0 : errno;
}

// False also covers a failed ioctl, so it does not prove that the flag is off.
bool HangsUpOnClose(int fd)
{
    struct termios2 t {};
    return ioctl(fd, TCGETS2, &t) == 0 && (t.c_cflag & HUPCL) != 0;
}

// Fields are filled only after the ioctl succeeds; on an error the caller's record is unchanged.
int ReadLine(int fd, LineSettings& s)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return errno;

    s.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: s.ByteSize = 5; break;
    case CS6: s.ByteSize = 6; break;
    case CS7: s.ByteSize = 7; break;
    default: s.ByteSize = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        s.Parity = LineParity::None;
    else if (t.c_cflag & CMSPAR)
        s.Parity = (t.c_cflag & PARODD) ? LineParity::Mark : LineParity::Space;
    else
        s.Parity = (t.c_cflag & PARODD) ? LineParity::Odd : LineParity::Even;
    // CSTOPB alone is ambiguous, so ByteSize must be decoded before this: 5 data bits mean 1.5
    // stop bits, more mean 2.
    if (!(t.c_cflag & CSTOPB))
        s.StopBits = LineStopBits::One;
    else
        s.StopBits = s.ByteSize == 5 ? LineStopBits::OneAndHalf : LineStopBits::Two;
    s.OutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
    s.OutX = (t.c_iflag & IXON) != 0;
    s.InX = (t.c_iflag & IXOFF) != 0;
    return 0;
}

} // namespace zorvek::termios2
