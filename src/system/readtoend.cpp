/*
 * Collects a descriptor's bytes block by block, leaving the descriptor open for the caller.
 */
#include "system/readtoend.h"

#include <cerrno>

#include <unistd.h>

namespace zorvek {

int ReadToEnd(int fd, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            bytes.clear();
            return error;
        }
        // Checked before appending, so exactly maxBytes still passes and bytes never grows beyond
        // it.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            bytes.clear();
            return EFBIG;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace zorvek
