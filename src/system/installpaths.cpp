/*
 * Works out where the settings, the viewer files and the manual belong. The choices are made on
 * path text and on facts passed in, so they can be followed without a disc. RunningIniPlace
 * collects those facts from the file system and the environment and hands them to ChooseIniPlace.
 * InstalledDataFolder serves both the search for viewer files and the test for an installed
 * program.
 */
#include "system/installpaths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace zorvek {

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Works on the text only: "/usr/bin/" gives "/usr", "/zorvek" gives "/", and a name without a
// slash gives ".".
std::string ParentOf(const std::string& dir)
{
    const std::string d = WithoutTrailingSlashes(dir);
    const auto slash = d.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return d.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name)
{
    // Keeps the root folder from yielding a double slash: "/" and "share" give "/share".
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The program's path with its extension replaced by ".ini" (only the last component's).
std::string IniBesideProgram(const std::string& programPath)
{
    const auto slash = programPath.rfind('/');
    const auto dot = programPath.rfind('.');
    // The dot must lie in the last component and not begin it, so neither "/opt/v1.2/zorvek" nor
    // "/opt/.zorvek" has an extension to replace.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".ini";
}

} // namespace

std::string InstalledDataFolder(const std::string& programDir)
{
    return Join(ParentOf(programDir), "share/zorvek");
}

std::vector<std::string> ManualCandidates(const std::string& programDir)
{
    const std::string dir = WithoutTrailingSlashes(programDir);
    return {Join(dir, kManualFile), Join(dir, std::string("MANUAL/") + kManualFile),
            Join(ParentOf(dir), std::string("share/doc/zorvek/") + kManualFile)};
}

std::vector<std::string> DataFolderCandidates(const std::string& currentDir, const std::string& programDir)
{
    std::vector<std::string> folders;
    for (const std::string& f : {currentDir, programDir, InstalledDataFolder(programDir)}) {
        const std::string tidy = WithoutTrailingSlashes(f);
        bool seen = false;
        // Folders are compared as text, so one folder spelled in two ways is searched twice.
        // Trailing slashes make no difference, as they are gone by now.
        for (const std::string& g : folders) seen = seen || g == tidy;
        if (!seen && !tidy.empty()) folders.push_back(tidy);
    }
    return folders;
}

std::string ChooseDataFolder(const std::string& currentDir, const std::string& programDir,
                             const std::function<bool(const std::string& folder)>& holdsViewerFiles)
{
    for (const std::string& folder : DataFolderCandidates(currentDir, programDir))
        if (holdsViewerFiles(folder)) return folder;
    return currentDir;
}

IniPlace ChooseIniPlace(const IniPlaceInputs& in)
{
    if (in.ProgramDirWritable && !in.Installed) return {IniBesideProgram(in.ProgramPath), {}};
    std::string config;
    // A relative XDG_CONFIG_HOME is passed over as if unset, and HOME is tried next.
    if (!in.XdgConfigHome.empty() && in.XdgConfigHome.front() == '/')
        config = in.XdgConfigHome;
    else if (!in.Home.empty() && in.Home.front() == '/')
        config = Join(in.Home, ".config");
    else
        return {IniBesideProgram(in.ProgramPath), {}};
    const std::string folder = Join(WithoutTrailingSlashes(config), "zorvek");
    return {Join(folder, "zorvek.ini"), folder};
}

bool HoldsViewerFiles(const std::string& folder)
{
    std::error_code ec;
    // With the error code argument a failed lookup gives false instead of throwing, so a file that
    // cannot be examined counts as missing.
    for (const char* name : kViewerFiles)
        if (!std::filesystem::is_regular_file(Join(folder, name), ec)) return false;
    return true;
}

IniPlace RunningIniPlace(const std::string& programPath)
{
    const auto environment = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        // A std::string must not be built from null, so an unset variable becomes "", the same as
        // an empty one.
        return value ? value : "";
    };
    const std::string programDir = ParentOf(programPath);
    IniPlaceInputs in;
    in.ProgramPath = programPath;
    // access asks for the real user, and about the folder, not about an INI file already in it.
    in.ProgramDirWritable = ::access(programDir.c_str(), W_OK) == 0;
    in.Installed = HoldsViewerFiles(InstalledDataFolder(programDir));
    in.XdgConfigHome = environment("XDG_CONFIG_HOME");
    in.Home = environment("HOME");
    return ChooseIniPlace(in);
}

} // namespace zorvek
