/*
 * Pins down how single INI values are read and written, byte for byte. Tests put raw bytes into a
 * file in a temporary folder, go through Get() and Write(), and compare either the value or the
 * whole file. Reading is lenient about case, blanks and line ends, and falls back to the caller's
 * default. Writing changes one line, ends every line with CR LF and refuses text that would not
 * read back as the same key and value. The two sides depend on each other: whatever the reader
 * strips, the writer has to protect.
 */
#include "settings/inifile.h"

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace zorvek {
namespace {

using testkit::ReadBytes;
using testkit::TempDir;
using testkit::WriteBytes;

class IniFileTest : public ::testing::Test {
protected:
    // The default is a text that the test files do not contain, so a missing key cannot be
    // mistaken for an empty value.
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "<default>")
    {
        return GetStringFromIniFile(ini_, section, key, def);
    }
    bool Write(const std::string& section, const std::string& key, const std::string& value)
    {
        return WriteStringToIniFile(ini_, section, key, value);
    }

    TempDir dir_;
    std::string ini_ = dir_.File("zorvek.ini");
};

TEST_F(IniFileTest, GivesTheDefaultWhenFileSectionOrKeyIsMissing)
{
    EXPECT_EQ(Get("Settings", "MyCall"), "<default>");
    EXPECT_EQ(GetStringFromIniFile(dir_.File("no-such-folder/zorvek.ini"), "Settings", "MyCall", "d"), "d");

    WriteBytes(ini_, "[Display]\r\nMyCall=W1AW\r\n[Settings]\r\nQBF=x\r\nEmpty=\r\n");
    EXPECT_EQ(Get("Settings", "MyCall"), "<default>") << "key of another section";
    EXPECT_EQ(Get("TX Control", "MyCall"), "<default>") << "missing section";
    EXPECT_EQ(Get("Settings", "Empty"), "") << "a present empty value is a value";
}

TEST_F(IniFileTest, ReadsTheWayProfileFilesAreWrittenByHand)
{
    // Covers a key before any section, a comment line, a line without an equals sign, a repeated
    // key and a section that appears twice.
    WriteBytes(ini_,
               "Orphan=before any section\n"
               "  [ settings ]  ; trailing text ignored\n"
               ";MyCall=commented out\n"
               "   mycall   =   W1AW   \n"
               "Rate\n"
               "Quoted = \"  padded  \" \n"
               "Single='kept'\n"
               "Equals=a=b;c\n"
               "Twice=first\n"
               "Twice=second\n"
               "[Other]\n"
               "Key=other\n"
               "[SETTINGS]\n"
               "Later=from the section's second appearance\n");
    // Names match without regard to case or to blanks around them. The first of two equal keys
    // wins, and both [settings] parts count as one section. One pair of double quotes is removed
    // and keeps the blanks inside it, while single quotes are part of the value. Only the first
    // equals sign separates, so Equals gives "a=b;c".
    const struct { const char* Section; const char* Key; const char* Value; } cases[] = {
        {"Settings", "MyCall", "W1AW"},
        {"SETTINGS", "MYCALL", "W1AW"},
        {" Settings ", " MyCall ", "W1AW"},
        {"Settings", "Quoted", "  padded  "},
        {"Settings", "Single", "'kept'"},
        {"Settings", "Equals", "a=b;c"},
        {"Settings", "Twice", "first"},
        {"Settings", "Later", "from the section's second appearance"},
        {"Settings", "Rate", "<default>"},
        {"Settings", "Orphan", "<default>"},
        {"Settings", ";MyCall", "<default>"},
        {"Other", "Key", "other"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.Section, c.Key), c.Value) << c.Section << "/" << c.Key;
}

TEST_F(IniFileTest, AValueEndsAtItsFirstNulByte)
{
    using namespace std::string_literals;
    // The s suffix makes strings that know their length. Plain literals would end at the NUL byte
    // and never bring it into the file.
    const struct { std::string Line; std::string Value; } cases[] = {
        {"Key=AB\0CD"s, "AB"},
        {"Key=\0CD"s, ""},
        {"Key= AB\0 CD "s, "AB"},
        {"Key=\"AB\0CD\""s, "AB"},  // the quotes go first, then the C string ends
        {"Key=\"AB\0CD"s, "\"AB"},
    };
    for (const auto& c : cases) {
        WriteBytes(ini_, "[S]\r\n" + c.Line + "\r\n");
        EXPECT_EQ(Get("S", "Key"), c.Value) << ::testing::PrintToString(c.Line);
    }
    EXPECT_EQ(Get("S", "Missing", "de\0f"s), "de") << "a default is cut the same way";
}

TEST_F(IniFileTest, ReadsEveryLineEndStyle)
{
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        const std::string e = eol;
        WriteBytes(ini_, "[A]" + e + "One=1" + e + "[B]" + e + "Two=2");  // last line unterminated
        EXPECT_EQ(Get("A", "One"), "1");
        EXPECT_EQ(Get("B", "Two"), "2");
    }
}

TEST_F(IniFileTest, ReturnsAtMost2047Characters)
{
    // 2047 times a and then 953 times b, 3000 in all, so a cut one character too late would show a
    // b.
    const std::string longValue = std::string(2047, 'a') + std::string(953, 'b');
    WriteBytes(ini_, "[Settings]\r\nQBF=" + longValue + "\r\n");
    EXPECT_EQ(Get("Settings", "QBF"), longValue.substr(0, 2047));

    // Written in full, read back cut, like the profile functions.
    ASSERT_TRUE(Write("Settings", "Macro", longValue));
    EXPECT_NE(ReadBytes(ini_).find("Macro=" + longValue + "\r\n"), std::string::npos);
    EXPECT_EQ(Get("Settings", "Macro"), longValue.substr(0, 2047));
}

TEST_F(IniFileTest, CreatesFileSectionAndKeyWithCrLfLines)
{
    ASSERT_TRUE(Write("Settings", "MyCall", "W1AW"));
    EXPECT_EQ(ReadBytes(ini_), "[Settings]\r\nMyCall=W1AW\r\n");
    // A new section goes to the end of the file, with an empty line before it.
    ASSERT_TRUE(Write("HERE-IS #3", "Caption", "CQ DX"));
    // The file ends in another section by now, so this key has to go in after MyCall and before
    // the empty line, not at the end.
    ASSERT_TRUE(Write("Settings", "Rate", "45"));
    EXPECT_EQ(ReadBytes(ini_),
              "[Settings]\r\nMyCall=W1AW\r\nRate=45\r\n"
              "\r\n[HERE-IS #3]\r\nCaption=CQ DX\r\n");
    EXPECT_EQ(Get("HERE-IS #3", "Caption"), "CQ DX");
    EXPECT_EQ(Get("HERE-IS #1", "Caption"), "<default>");
}

TEST_F(IniFileTest, ReplacesOneLineAndKeepsEverythingElse)
{
    // The input has bare line feeds, while the expected result ends every line with CR LF, also
    // the lines that were not changed.
    WriteBytes(ini_,
               "; ZORVEK settings\n"
               "[Settings]\n"
               "  mycall = OLD\n"
               "Rate=45\n"
               "\n"
               "; the transmitter\n"
               "[TX Control]\n"
               "ComPort=1\n"
               "[settings]\n"
               "Code=BAUDOT\n");
    // Only the spelling of the key survives: the indent and the blanks around the equals sign go,
    // so "  mycall = OLD" becomes "mycall=NEW".
    ASSERT_TRUE(Write("SETTINGS", "MyCall", "NEW"));  // replaced in place, name kept as spelt
    ASSERT_TRUE(Write("Settings", "QBF", "fox"));     // after the section's last key
    // The search has to cover every part of the section before a key is added. A second Code line
    // in the first part would hide this one, since the first match wins.
    ASSERT_TRUE(Write("Settings", "Code", "ASCII"));  // found in the second appearance
    ASSERT_TRUE(Write("tx control", "CTS", "IGNORE"));
    EXPECT_EQ(ReadBytes(ini_),
              "; ZORVEK settings\r\n"
              "[Settings]\r\n"
              "mycall=NEW\r\n"
              "Rate=45\r\n"
              "QBF=fox\r\n"
              "\r\n"
              "; the transmitter\r\n"
              "[TX Control]\r\n"
              "ComPort=1\r\n"
              "CTS=IGNORE\r\n"
              "[settings]\r\n"
              "Code=ASCII\r\n");
}

TEST_F(IniFileTest, EveryStorableValueReadsBackUnchanged)
{
    std::string allBytes;
    // All byte values but NUL, CR and LF, the three that a line cannot hold. That makes 253
    // characters, well below the reading limit of 2047.
    for (int b = 1; b <= 255; ++b)
        if (b != '\r' && b != '\n') allBytes += static_cast<char>(b);
    std::string reversed(allBytes.rbegin(), allBytes.rend());
    // Many of these have blanks or quotes at their ends, which the reader would strip. They come
    // back whole only if the writer puts its own quotes around them, as in Value=" leading".
    const std::string values[] = {
        "", " ", "\t", " leading", "trailing ", "\t tabs \t", "\"quoted\"", "\"", "\"\"", "\" \"",
        "\"half", "half\"", " \"both\" ", "'single'", "a = b ; c [d]", ";not a comment", "[not a section]",
        "\\r\\n<", "\x7f\x80\xff", allBytes, reversed,
    };
    for (const std::string& v : values) {
        ASSERT_TRUE(Write("Settings", "Value", v)) << v;
        EXPECT_EQ(Get("Settings", "Value"), v) << v;
    }
    // Also in a file holding many keys, each with its own value.
    for (std::size_t i = 0; i < std::size(values); ++i)
        ASSERT_TRUE(Write("Values", "K" + std::to_string(i), values[i]));
    // Read back only after all keys are written, so a write that damaged a neighbouring key shows
    // up here.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(Get("Values", "K" + std::to_string(i)), values[i]) << i;
}

TEST_F(IniFileTest, RefusesWhatALineCannotHoldAndChangesNothing)
{
    // Each row would be read back as something else: a line break starts a new line, here even a
    // section header; an equals sign ends the key early; a leading semicolon or bracket makes the
    // line a comment or a header; a closing bracket ends the section name. A NUL byte cuts the
    // value, and blank names cannot be found again.
    const struct { const char* Section; const char* Key; std::string Value; } cases[] = {
        {"Settings", "MyCall", "W1AW\r\n[Settings]"},
        {"Settings", "MyCall", "line\nbreak"},
        {"Settings", "MyCall", "carriage\rreturn"},
        {"Settings", "MyCall", std::string("nul\0byte", 8)},
        {"Settings", "My=Call", "x"},
        {"Settings", ";MyCall", "x"},
        {"Settings", "[MyCall", "x"},
        {"Settings", "  ", "x"},
        {"Set]tings", "MyCall", "x"},
        {"", "MyCall", "x"},
    };
    for (const auto& c : cases) EXPECT_FALSE(Write(c.Section, c.Key, c.Value)) << c.Section << "/" << c.Key;
    EXPECT_FALSE(std::filesystem::exists(ini_)) << "a refused write must not create the file";

    // Bare line feeds on purpose: a refused write that still rewrote the file would turn them into
    // CR LF and fail the comparison.
    const std::string before = "[Settings]\nMyCall=W1AW\n";
    WriteBytes(ini_, before);
    for (const auto& c : cases) EXPECT_FALSE(Write(c.Section, c.Key, c.Value)) << c.Section << "/" << c.Key;
    EXPECT_EQ(ReadBytes(ini_), before);
}

} // namespace
} // namespace zorvek
