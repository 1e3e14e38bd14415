// Preloaded into a peer program that the receive benchmark starts on a pseudo-terminal: a
// pseudo-terminal has no modem lines (TIOCMGET and the like answer ENOTTY), and a Qt serial
// port closes itself on that answer. Here those calls succeed (RTS and DTR are accepted,
// CTS and DSR read as on), as our own driver treats a pseudo-terminal. Every other call goes
// to the C library unchanged.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdarg>

namespace {

using IoctlFunc = int (*)(int, unsigned long, void*);

bool IsPseudoTerminal(int fd)
{
    struct stat s {};
    // Unix98 pseudo-terminal slaves have the majors 136 to 143.
    return ::fstat(fd, &s) == 0 && S_ISCHR(s.st_mode) && major(s.st_rdev) >= 136 && major(s.st_rdev) <= 143;
}

} // namespace

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    static const auto real = reinterpret_cast<IoctlFunc>(::dlsym(RTLD_NEXT, "ioctl"));
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    const int result = real(fd, request, argument);
    if (result == 0 || errno != ENOTTY || !IsPseudoTerminal(fd)) return result;
    switch (request) {
    case TIOCMGET:
        *static_cast<int*>(argument) = TIOCM_CTS | TIOCM_DSR | TIOCM_RTS | TIOCM_DTR;
        return 0;
    case TIOCMSET:
    case TIOCMBIS:
    case TIOCMBIC:
        return 0;
    default:
        return result;
    }
}
