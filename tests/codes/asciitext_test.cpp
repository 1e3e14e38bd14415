/*
 * Runs all 256 byte values through AsciiUpperCase in one string and checks that only a to z
 * change.
 */
#include "codes/baudotutils.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(AsciiUpperCase, ChangesOnlyAToZ)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string upper = AsciiUpperCase(all);
    // Stops here on a wrong length, since the loop indexes up to 255.
    ASSERT_EQ(upper.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
        EXPECT_EQ(static_cast<unsigned char>(upper[b]), expected) << b;
    }
    EXPECT_EQ(AsciiUpperCase(""), "");
}

} // namespace
} // namespace zorvek
