/*
 * Checks how the program to open a text file or a PDF manual is found and turned into an argument
 * list. Associations are looked up folder by folder to get the id of a desktop entry, whose Exec
 * value is split and its field codes filled in. Without a usable association, known programs are
 * searched on the path. The result is a list of separate arguments, so a file name stays whole
 * whatever characters it holds, and nullopt means there is no command to run.
 */
#include "options/texteditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/tempdir.h"

namespace zorvek {
namespace {

using Args = std::vector<std::string>;

TEST(ExecValue, SplitsByTheDesktopEntryQuotingRules)
{
    // Runs of spaces separate arguments and add no empty ones, while a quoted "" does make an
    // empty argument. Inside quotes a backslash escapes the quote, the backslash and the dollar
    // sign.
    const std::pair<std::string, Args> cases[] = {
        {"gedit %U", {"gedit", "%U"}},
        {"  kate   -b  %U ", {"kate", "-b", "%U"}},
        {R"("/opt/my editor/bin/edit" --new "a \"b\" \\c \$d")", {"/opt/my editor/bin/edit", "--new", R"(a "b" \c $d)"}},
        {R"(edit "")", {"edit", ""}},
    };
    for (const auto& [exec, args] : cases) EXPECT_EQ(SplitExecValue(exec), args) << exec;
    // An unclosed quote makes the whole value invalid; no partial list is returned.
    EXPECT_EQ(SplitExecValue(R"(edit "open)"), std::nullopt);
}

TEST(DesktopEntry, FileCodesTakeTheFileAsOneArgument)
{
    // Spaces, a semicolon and $( ) are in the name so that any splitting or shell expansion would
    // change the result.
    const std::string file = "/home/op/here is; $(rm -rf ~).txt";
    struct Case {
        const char* Exec;
        Args WithFile;
        Args WithoutFile;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit", file}, {"gedit"}},
        {"kate -b %F", {"kate", "-b", file}, {"kate", "-b"}},
        // %i without an Icon is nothing, %c the Name, %k nothing without the entry's path.
        {"mousepad %f --icon %i %c %k", {"mousepad", file, "--icon", "Ed"}, {"mousepad", "--icon", "Ed"}},
        // Inside quotes a field code is text: the file goes last, as an argument of its own.
        {R"(sh -c "echo editing %f >> log" dummy)", {"sh", "-c", "echo editing %f >> log", "dummy", file},
         {"sh", "-c", "echo editing %f >> log", "dummy"}},
        {R"(edit "100%% %u")", {"edit", "100% %u", file}, {"edit", "100% %u"}},
        {"edit --title=100%% --file=%f", {"edit", "--title=100%", "--file=" + file}, {"edit", "--title=100%", "--file="}},
        {"leafpad", {"leafpad", file}, {"leafpad"}},  // no file code: the file is appended
    };
    for (const Case& c : cases) {
        // The action group after the main one has an Exec of its own, which must not replace the
        // first.
        const std::string entry = std::string("[Desktop Entry]\nName=Ed\nExec=") + c.Exec + "\n[Desktop Action x]\nExec=other\n";
        EXPECT_EQ(DesktopEntryCommand(entry, file), c.WithFile) << c.Exec;
        // With no file, an argument that is just a file code disappears, but one with text around
        // the code keeps that text, as "--file=" does.
        EXPECT_EQ(DesktopEntryCommand(entry, ""), c.WithoutFile) << c.Exec;
    }
    EXPECT_EQ(DesktopEntryCommand("[Desktop Entry]\nName=D-Bus only\n", file), std::nullopt);
    for (const char* terminal : {"true", "True", "TRUE"})
        EXPECT_EQ(DesktopEntryCommand(std::string("[Desktop Entry]\nExec=vim %F\nTerminal=") + terminal + "\n", file),
                  std::nullopt)
            << terminal;
    // The program is never made of a field code: the Here-Is file would run itself.
    for (const char* exec : {"%f", "%u --new", "%k", "x%f"})
        EXPECT_EQ(DesktopEntryCommand(std::string("[Desktop Entry]\nExec=") + exec + "\n", file), std::nullopt) << exec;
    // With an Icon, %i becomes two arguments, "--icon" and the icon's name, and %k becomes the
    // entry's path. Neither is a file code, so the file is still appended at the end.
    EXPECT_EQ(DesktopEntryCommand("[Desktop Entry]\nName=Ed\nIcon=ed\nExec=ed %i %k\n", file, "/usr/share/applications/ed.desktop"),
              (Args{"ed", "--icon", "ed", "/usr/share/applications/ed.desktop", file}));
    // An Exec in an action group does not count when there is no main group.
    EXPECT_EQ(DesktopEntryCommand("[Desktop Action new]\nExec=gedit\n", file), std::nullopt);
}

class DefaultEditor : public ::testing::Test {
protected:
    testkit::TempDir dir_;
    DesktopDirs dirs_;

    // Folders listed first take precedence: config before etc, local before usr. They all lie in
    // the temporary folder, so the editors and associations of the machine running the test play
    // no part.
    void SetUp() override
    {
        dirs_.ConfigDirs = {dir_.File("config"), dir_.File("etc")};
        dirs_.DataDirs = {dir_.File("local"), dir_.File("usr")};
        dirs_.Desktops = {"gnome"};
        dirs_.Path = dir_.File("bin");
        for (const char* d : {"config", "etc", "local/applications", "usr/applications/kde", "bin"})
            std::filesystem::create_directories(dir_.File(d));
    }
    void Put(const std::string& relative, const std::string& text)
    {
        std::ofstream(dir_.File(relative), std::ios::binary) << text;
    }
    void Entry(const std::string& relative, const std::string& exec)
    {
        Put(relative, "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    }
};

TEST_F(DefaultEditor, FollowsTheListsInTheirOrder)
{
    // The cache is the last source asked, so gedit wins only while no mimeapps.list names an
    // installed program.
    Entry("usr/applications/gedit.desktop", "gedit %U");
    Entry("usr/applications/kde/kate.desktop", "kate -b %U");
    Entry("local/applications/mine.desktop", "\"my edit\" %f");
    Put("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=gedit.desktop;\n");
    EXPECT_EQ(DefaultApplicationId(dirs_, "text/plain"), "gedit.desktop");

    // A default that is not installed is passed over.
    Put("etc/mimeapps.list", "[Default Applications]\ntext/plain=gone.desktop;kde-kate.desktop;\n");
    // The id "kde-kate.desktop" names kde/kate.desktop: a subfolder of applications is joined to
    // the file name with a dash.
    EXPECT_EQ(DefaultApplicationId(dirs_, "text/plain"), "kde-kate.desktop");
    EXPECT_EQ(TextEditorCommand(dirs_, "/a b.txt"), (Args{"kate", "-b", "/a b.txt"}));

    // The desktop's own list comes before the common one in the same folder.
    Put("config/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop\n");
    Put("config/gnome-mimeapps.list", "[Default Applications]\ntext/plain=mine.desktop\n");
    // The quoted "my edit" stays one argument, and %f disappears because no file is given.
    EXPECT_EQ(TextEditorCommand(dirs_, ""), (Args{"my edit"}));
}

TEST_F(DefaultEditor, RemovedAssociationsHideTheCache)
{
    Entry("usr/applications/gedit.desktop", "gedit %U");
    Put("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=gedit.desktop;\n");
    // The removal is read from the config folder but acts on the cache under usr, so gedit is not
    // chosen although it is installed.
    Put("config/mimeapps.list", "[Removed Associations]\ntext/plain=gedit.desktop;\n");
    EXPECT_EQ(DefaultApplicationId(dirs_, "text/plain"), "");
}

TEST_F(DefaultEditor, WithoutAnAssociationACommonEditorOnThePathIsUsed)
{
    EXPECT_EQ(TextEditorCommand(dirs_, "x.txt"), std::nullopt);
    const std::string mousepad = dir_.File("bin/mousepad");
    Put("bin/mousepad", "#!/bin/sh\n");
    // Put writes a plain file; the owner's permissions make it a program that can be found on the
    // path.
    std::filesystem::permissions(mousepad, std::filesystem::perms::owner_all);
    // A relative name is expected back under the current folder, so the command does not depend on
    // where the editor starts.
    const std::string here = std::filesystem::current_path().string();
    EXPECT_EQ(TextEditorCommand(dirs_, "x.txt"), (Args{mousepad, here + "/x.txt"}));
    EXPECT_EQ(TextEditorCommand(dirs_, ""), (Args{mousepad}));
    // A file name that starts with "-" goes as an absolute path, never as an option.
    EXPECT_EQ(TextEditorCommand(dirs_, "-rf.txt"), (Args{mousepad, here + "/-rf.txt"}));
}

TEST_F(DefaultEditor, AnIdThatReachesOutsideTheApplicationsFolderIsPassedOver)
{
    // An entry beside applications/, not in it.
    Entry("local/evil.desktop", "touch pwned");
    // The entry outside really exists under local, so it is passed over for its id and not because
    // its file is missing. The next id in the list is then used.
    Entry("usr/applications/gedit.desktop", "gedit %U");
    Put("config/mimeapps.list", "[Default Applications]\ntext/plain=../evil.desktop;gedit.desktop;\n"
                                "[Added Associations]\ntext/plain=../evil.desktop;\n");
    EXPECT_EQ(DefaultApplicationId(dirs_, "text/plain"), "gedit.desktop");
    EXPECT_EQ(TextEditorCommand(dirs_, "/a.txt"), (Args{"gedit", "/a.txt"}));
    // No id here is usable although gedit.desktop is installed: "gedit" without its suffix is not
    // completed. The cache names just the outside entry, so the result is empty.
    Put("config/mimeapps.list", "[Default Applications]\ntext/plain=../evil.desktop;.hidden.desktop;gedit;\n");
    Put("usr/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=../evil.desktop;\n");
    EXPECT_EQ(DefaultApplicationId(dirs_, "text/plain"), "");
}

TEST_F(DefaultEditor, APdfReaderIsTheDefaultElseAKnownReaderOnThePathWithTheOpenerLast)
{
    const std::string manual = "/usr/share/doc/zorvek/ZORVEK-WIN.pdf";
    EXPECT_EQ(PdfReaderCommand(dirs_, manual), std::nullopt);
    // Makes an executable file in the test's bin folder and returns its full path, the form in
    // which a program found on the path appears in the command.
    const auto program = [&](const char* name) {
        Put(std::string("bin/") + name, "#!/bin/sh\n");
        std::filesystem::permissions(dir_.File(std::string("bin/") + name), std::filesystem::perms::owner_all);
        return dir_.File(std::string("bin/") + name);
    };
    const std::string opener = program("xdg-open");
    EXPECT_EQ(PdfReaderCommand(dirs_, manual), (Args{opener, manual}));
    // Once a real reader exists it is preferred to xdg-open, though xdg-open was there first.
    const std::string mupdf = program("mupdf");
    EXPECT_EQ(PdfReaderCommand(dirs_, manual), (Args{mupdf, manual}));
    // A text editor is no reader.
    program("gedit");
    EXPECT_EQ(PdfReaderCommand(dirs_, manual), (Args{mupdf, manual}));
    Entry("usr/applications/org.gnome.Evince.desktop", "evince %U");
    Put("config/mimeapps.list", "[Default Applications]\napplication/pdf=org.gnome.Evince.desktop\n");
    // The associated program comes before those on the path. Its name is taken from Exec as
    // written, so "evince" is returned although bin holds no such file.
    EXPECT_EQ(PdfReaderCommand(dirs_, manual), (Args{"evince", manual}));
}

TEST(DesktopDirs, UnsetVariablesTakeTheirDefaults)
{
    // An empty answer stands for an unset variable, so the config folders come from the defaults,
    // with the home folder first.
    const DesktopDirs dirs = DesktopDirsFrom([](const char* name) -> std::string {
        if (std::string(name) == "HOME") return "/home/op";
        if (std::string(name) == "XDG_CURRENT_DESKTOP") return "ubuntu:GNOME";
        if (std::string(name) == "XDG_DATA_DIRS") return "/a:/b";
        return "";
    });
    EXPECT_EQ(dirs.ConfigDirs, (Args{"/home/op/.config", "/etc/xdg"}));
    EXPECT_EQ(dirs.DataDirs, (Args{"/home/op/.local/share", "/a", "/b"}));
    // Desktop names are lowered, since they become file name prefixes such as the one in
    // "gnome-mimeapps.list".
    EXPECT_EQ(dirs.Desktops, (Args{"ubuntu", "gnome"}));
}

} // namespace
} // namespace zorvek
