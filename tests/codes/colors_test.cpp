/*
 * Checks that the sixteen colour names give their stored numbers and that other text gives black,
 * with case and blanks counting.
 */
#include "codes/colors.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

TEST(ColorFromName, TheSixteenNamesAndTheirStoredValues)
{
    // The number is red + 256 * green + 65536 * blue: Navy has blue 128, so 128 * 65536 = 8388608.
    const struct { const char* Name; std::uint32_t Value; } cases[] = {
        {"Black", 0},          {"Maroon", 128},       {"Green", 32768},       {"Olive", 32896},
        {"Navy", 8388608},     {"Purple", 8388736},   {"Teal", 8421376},      {"Gray", 8421504},
        {"Silver", 12632256},  {"Red", 255},          {"Lime", 65280},        {"Yellow", 65535},
        {"Blue", 16711680},    {"Fuchsia", 16711935}, {"Aqua", 16776960},     {"White", 16777215},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorFromName(c.Name).Value(), c.Value) << c.Name;
    EXPECT_EQ(ColorFromName("Silver"), (Rgb{192, 192, 192}));
    EXPECT_EQ(ColorFromName("Fuchsia"), (Rgb{255, 0, 255}));
}

TEST(ColorFromName, AnyOtherTextIsBlack)
{
    for (const char* name : {"", "red", "RED", "Grey", "black", " Red", "Red ", "Whitesmoke", "Re"})
        EXPECT_EQ(ColorFromName(name), (Rgb{0, 0, 0})) << name;
    // The length of 5 keeps the zero byte and the x, so the name is not plain Red.
    EXPECT_EQ(ColorFromName(std::string("Red\0x", 5)), (Rgb{0, 0, 0}));
}

} // namespace
} // namespace zorvek
