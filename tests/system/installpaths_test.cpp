#include "system/installpaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zorvek {
namespace {

TEST(DataFolder, InstalledFolderIsBesideTheProgramsBin)
{
    const struct { const char* ProgramDir; const char* Data; } cases[] = {
        {"/usr/bin", "/usr/share/zorvek"},
        {"/usr/local/bin/", "/usr/local/share/zorvek"},
        {"/opt/zorvek/bin", "/opt/zorvek/share/zorvek"},
        {"/bin", "/share/zorvek"},
        {"/", "/share/zorvek"},
    };
    for (const auto& c : cases) EXPECT_EQ(InstalledDataFolder(c.ProgramDir), c.Data) << c.ProgramDir;
}

TEST(ManualPlaces, BuildFolderThenDistributionFolderThenInstalledDocs)
{
    EXPECT_EQ(ManualCandidates("/usr/bin"),
              (std::vector<std::string>{"/usr/bin/ZORVEK-WIN.pdf", "/usr/bin/MANUAL/ZORVEK-WIN.pdf",
                                        "/usr/share/doc/zorvek/ZORVEK-WIN.pdf"}));
    EXPECT_EQ(ManualCandidates("/media/disc/"),
              (std::vector<std::string>{"/media/disc/ZORVEK-WIN.pdf", "/media/disc/MANUAL/ZORVEK-WIN.pdf",
                                        "/media/share/doc/zorvek/ZORVEK-WIN.pdf"}));
}

TEST(DataFolder, CandidatesInOrderWithoutRepeats)
{
    EXPECT_EQ(DataFolderCandidates("/home/op", "/usr/bin"),
              (std::vector<std::string>{"/home/op", "/usr/bin", "/usr/share/zorvek"}));
    // `make run`: the current folder is the build folder itself.
    EXPECT_EQ(DataFolderCandidates("/src/build", "/src/build/"),
              (std::vector<std::string>{"/src/build", "/src/share/zorvek"}));
    EXPECT_EQ(DataFolderCandidates("/usr/share/zorvek", "/usr/bin"),
              (std::vector<std::string>{"/usr/share/zorvek", "/usr/bin"}));
}

TEST(DataFolder, FirstFolderHoldingTheFilesWinsAndTheCurrentOneOtherwise)
{
    const struct {
        std::set<std::string> Holding;
        const char* Chosen;
    } cases[] = {
        {{"/home/op", "/usr/bin", "/usr/share/zorvek"}, "/home/op"},
        {{"/usr/bin", "/usr/share/zorvek"}, "/usr/bin"},
        {{"/usr/share/zorvek"}, "/usr/share/zorvek"},
        {{}, "/home/op"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const std::string chosen = ChooseDataFolder("/home/op", "/usr/bin", [&](const std::string& f) {
            asked.push_back(f);
            return c.Holding.count(f) > 0;
        });
        EXPECT_EQ(chosen, c.Chosen);
        // The search stops at the first match; with none, every folder was asked.
        EXPECT_EQ(asked.back(), c.Holding.empty() ? "/usr/share/zorvek" : chosen);
    }
}

TEST(IniPlace, BesideAWritableBuildButInTheConfigFolderWhenInstalled)
{
    const struct {
        IniPlaceInputs In;
        const char* File;
        const char* Folder;
    } cases[] = {
        // The build folder and the per-user install: beside the program, as always.
        {{"/src/build/zorvek", true, false, "/x/cfg", "/home/op"}, "/src/build/zorvek.ini", ""},
        {{"/home/op/.local/share/zorvek/zorvek", true, false, "", "/home/op"},
         "/home/op/.local/share/zorvek/zorvek.ini", ""},
        {{"/src/build/zorvek.bin", true, false, "", "/home/op"}, "/src/build/zorvek.ini", ""},
        // Installed under /usr: not writable, so the user's configuration folder.
        {{"/usr/bin/zorvek", false, true, "", "/home/op"}, "/home/op/.config/zorvek/zorvek.ini",
         "/home/op/.config/zorvek"},
        {{"/usr/bin/zorvek", false, true, "/home/op/cfg/", "/home/op"}, "/home/op/cfg/zorvek/zorvek.ini",
         "/home/op/cfg/zorvek"},
        // Root may write /usr/bin, but an installed program still keeps settings per user.
        {{"/usr/bin/zorvek", true, true, "", "/root"}, "/root/.config/zorvek/zorvek.ini", "/root/.config/zorvek"},
        // A read-only copy that is not installed (a mounted disc).
        {{"/media/disc/INSTALL/zorvek", false, false, "", "/home/op/"}, "/home/op/.config/zorvek/zorvek.ini",
         "/home/op/.config/zorvek"},
        // A relative XDG_CONFIG_HOME is not valid and is ignored.
        {{"/usr/bin/zorvek", false, true, "cfg", "/home/op"}, "/home/op/.config/zorvek/zorvek.ini",
         "/home/op/.config/zorvek"},
        // Nowhere to go: beside the program, where saving reports its error.
        {{"/usr/bin/zorvek", false, true, "", ""}, "/usr/bin/zorvek.ini", ""},
        {{"/usr/bin/zorvek", false, true, "rel", "rel"}, "/usr/bin/zorvek.ini", ""},
    };
    for (const auto& c : cases) {
        const IniPlace place = ChooseIniPlace(c.In);
        EXPECT_EQ(place.File, c.File) << c.In.ProgramPath << " " << c.In.XdgConfigHome;
        EXPECT_EQ(place.Folder, c.Folder) << c.In.ProgramPath << " " << c.In.XdgConfigHome;
    }
}

} // namespace
} // namespace zorvek
