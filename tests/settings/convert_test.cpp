/*
 * Pins StrToInt to decimal digits with an optional sign and blanks around them, within 32 bits;
 * other text throws EConvertError.
 */
#include "settings/convert.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(StrToInt, AcceptsDecimalWholeNumbers)
{
    // The lowest value is written as a subtraction because 2147483648 does not fit an int.
    const struct { const char* Text; std::int32_t Value; } cases[] = {
        {"0", 0}, {"12", 12}, {"-5", -5}, {"+7", 7}, {" 20 ", 20}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

TEST(StrToInt, RejectsOtherTextWithTheOperatorsMessage)
{
    for (const char* text : {"abc", "", " ", "12a", "1 2", "0x10", "2147483648", "--1", "+-1", "1.5"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace zorvek
