#include "codes/versiontext.h"

#include "codes/buildversion.h"

namespace zorvek {

namespace {
// A missing part of the project version is empty in the generated header; it counts as 0.
constexpr long kParts[] = {ZORVEK_VERSION_1 + 0, ZORVEK_VERSION_2 + 0, ZORVEK_VERSION_3 + 0, ZORVEK_VERSION_4 + 0};
constexpr bool FitsInWords()
{
    for (long p : kParts)
        if (p < 0 || p > 0xFFFF) return false;
    return true;
}
static_assert(FitsInWords(), "each part of the project version must fit in 16 bits");
} // namespace

FileVersion ProgramVersion()
{
    return {static_cast<std::uint16_t>(kParts[0]), static_cast<std::uint16_t>(kParts[1]),
            static_cast<std::uint16_t>(kParts[2]), static_cast<std::uint16_t>(kParts[3])};
}

std::string VersionText(const FileVersion& version)
{
    return "Version " + std::to_string(version.Part1) + "." + std::to_string(version.Part2) + "." +
           std::to_string(version.Part4);
}

} // namespace zorvek
