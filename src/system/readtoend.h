#pragma once
// Reading an open file to its end, for the whole-file reads of settings, Here-Is and send
// files.

#include <cstddef>
#include <limits>
#include <string>

namespace zorvek {

// Reads `fd` to its end into `bytes` (replacing what it held). Returns 0; EFBIG as soon as
// more than maxBytes came (the file may grow while it is read); or the error of a read
// that failed (a folder, an I/O error). On failure `bytes` is left empty: never part of a file.
int ReadToEnd(int fd, std::string& bytes, std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

} // namespace zorvek
