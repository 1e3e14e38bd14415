/*
 * Checks the version text shown to the user and that the program carries the version number set by
 * its build.
 */
#include "codes/versiontext.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(VersionText, ShowsFirstSecondAndFourthNumber)
{
    struct Case { FileVersion V; const char* Text; };
    // The third number is left out: 3, 1, 4, 1 shows as 3.1.1.
    const Case cases[] = {
        {{2, 0, 0, 1}, "Version 2.0.1"},
        {{3, 1, 4, 1}, "Version 3.1.1"},
        {{0, 0, 0, 0}, "Version 0.0.0"},
        {{65535, 10, 7, 65535}, "Version 65535.10.65535"},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionText(c.V), c.Text);
}

// The version the build was configured with reaches the program, all four parts.
TEST(ProgramVersion, IsTheProjectVersionOfTheBuild)
{
    const FileVersion v = ProgramVersion();
    // Joined by hand, because VersionText would hide a wrong third part.
    const std::string four = std::to_string(v.Part1) + "." + std::to_string(v.Part2) + "." +
                             std::to_string(v.Part3) + "." + std::to_string(v.Part4);
    EXPECT_EQ(four, ZORVEK_PROJECT_VERSION);
}

} // namespace
} // namespace zorvek
