// The hot-key list the operator reads must name every key the key table knows.
#include "codes/richtext.h"
#include "operator/keytable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zorvek {
namespace {

TEST(HotkeyList, NamesEveryKeyOfTheTable)
{
    std::ifstream in(std::filesystem::path(ZORVEK_DATA_DIR) / "hotkeys.dat", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string plain = PlainTextOf(ReadRichText(bytes.str()));
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(KeyNames().empty());
    for (std::string_view name : KeyNames())
        EXPECT_NE(plain.find(name), std::string::npos) << name << " is missing from the hot-key list";
}

} // namespace
} // namespace zorvek
