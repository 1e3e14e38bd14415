#pragma once
// Where the terminal finds its viewer files and keeps its settings, in a build folder, in a
// folder of its own (the per-user install) and installed under a prefix such as /usr.

#include <functional>
#include <string>
#include <vector>

namespace zorvek {

// The files that must sit together in the data folder.
inline constexpr const char* kViewerFiles[] = {"features.dat", "hotkeys.dat"};

// <prefix>/share/zorvek for a program in <prefix>/bin (any folder: its parent's share/zorvek).
std::string InstalledDataFolder(const std::string& programDir);

// Folders searched for the viewer files, first match wins: the current folder (as always),
// the program's folder (the build folder), then the installed data folder.
std::vector<std::string> DataFolderCandidates(const std::string& currentDir, const std::string& programDir);

// The first candidate for which `holdsViewerFiles` is true; the current folder when none is,
// so that start-up reports the missing file as it always has.
std::string ChooseDataFolder(const std::string& currentDir, const std::string& programDir,
                             const std::function<bool(const std::string& folder)>& holdsViewerFiles);

// The operator's manual, under the name Setup opens from the distribution folder.
inline constexpr const char* kManualFile = "ZORVEK-WIN.pdf";

// Where the manual may be, first found wins: beside the program (the build folder), in
// MANUAL/ beside it (the distribution folder), then <prefix>/share/doc/zorvek (installed).
std::vector<std::string> ManualCandidates(const std::string& programDir);

struct IniPlaceInputs {
    std::string ProgramPath;       // absolute path of the running program
    bool ProgramDirWritable = false;
    bool Installed = false;        // the installed data folder holds the viewer files
    std::string XdgConfigHome;     // $XDG_CONFIG_HOME, empty when unset
    std::string Home;              // $HOME, empty when unset
};

struct IniPlace {
    std::string File;    // the INI file
    std::string Folder;  // its folder, to be created when missing (empty: beside the program)
};

// Beside the program (its name with ".ini") when its folder is writable and the program is
// not an installed one; otherwise <config>/zorvek/zorvek.ini, where <config> is
// $XDG_CONFIG_HOME when that is an absolute path, else $HOME/.config. With neither, beside
// the program after all: saving then fails with the usual message instead of writing to a
// relative place.
IniPlace ChooseIniPlace(const IniPlaceInputs& in);

// The folder holds every viewer file.
bool HoldsViewerFiles(const std::string& folder);

// The settings file's place for the running program at `programPath`, from what this machine
// says (its folder writable for this user, as the save at exit will ask; installed or not;
// the environment). Creates nothing. The window's start-up and the command line ask here.
IniPlace RunningIniPlace(const std::string& programPath);

} // namespace zorvek
