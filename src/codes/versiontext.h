#pragma once
// The program's four-part file version and the line the About box shows for it.

#include <cstdint>
#include <string>

namespace zorvek {

// The four numbers of a file version, most significant first; each is a 16-bit word,
// as version resources of executables hold them.
struct FileVersion {
    std::uint16_t Part1 = 0, Part2 = 0, Part3 = 0, Part4 = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version this build carries: the CMake project version.
FileVersion ProgramVersion();

// "Version " + first "." second "." fourth; the third number is not shown
// (2.0.0.1 gives "Version 2.0.1").
std::string VersionText(const FileVersion& version);

} // namespace zorvek
