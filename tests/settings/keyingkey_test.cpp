// Section "Keying", key "PTT": read with the other settings, and saved so that a file
// without it is written back without it, and a file with it keeps it as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "settings/settingsio.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

struct KeyingCase {
    const char* File;      // the file before loading
    const char* Loaded;    // TerminalSettings::Ptt after loading
    bool SectionAfterSave; // "[Keying]" in the saved file
};

class KeyingKey : public ::testing::TestWithParam<KeyingCase> {};

TEST_P(KeyingKey, LoadsAndSavesBackAsItWas)
{
    testkit::TempDir dir;
    const std::string ini = dir.File("zorvek.ini");
    WriteAll(ini, GetParam().File);
    TerminalSettings s = SettingsBeforeLoading();
    const SettingsLoad load = LoadSettingsFile(ini, s);
    EXPECT_EQ(s.Ptt, GetParam().Loaded);

    ASSERT_TRUE(SaveSettingsFile(ini, s, load.Geometry).Written);
    const std::string saved = ReadAll(ini);
    EXPECT_EQ(saved.find("[Keying]") != std::string::npos, GetParam().SectionAfterSave) << saved;
    if (*GetParam().Loaded) {
        EXPECT_NE(saved.find(std::string("PTT=") + GetParam().Loaded), std::string::npos) << saved;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, KeyingKey,
                         ::testing::Values(KeyingCase{"[Settings]\r\nMyCall=K9XYZ\r\n", "", false},
                                           KeyingCase{"[Keying]\r\nPTT=DTR\r\n", "DTR", true},
                                           KeyingCase{"[Keying]\r\nPTT=rigctld://127.0.0.1:4532\r\n",
                                                      "rigctld://127.0.0.1:4532", true},
                                           KeyingCase{"[Keying]\r\nPTT=\r\n", "", true},
                                           KeyingCase{"[Keying]\r\nPTT=RTS:/dev/ttyUSB1\r\n", "RTS:/dev/ttyUSB1", true},
                                           KeyingCase{"[Keying]\r\nPTT=DTR:/dev/serial/by-id/usb-radio-if00\r\n",
                                                      "DTR:/dev/serial/by-id/usb-radio-if00", true},
                                           KeyingCase{"[Keying]\r\nPTT=NONE\r\n", "NONE", true}));

} // namespace
} // namespace zorvek
