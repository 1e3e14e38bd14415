#pragma once
// Which program edits a Here-Is file and which shows the manual: the desktop's default
// application for text/plain or application/pdf,
// found the way the desktop finds it (the MIME applications lists, then the cache of the
// installed desktop entries), and its command line built from the entry's Exec key as an
// argument list. Nothing here goes through a shell, so a file name with blanks, quotes or
// "$" reaches the editor as one argument, unchanged.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

inline constexpr const char* kTextMimeType = "text/plain";
inline constexpr const char* kPdfMimeType = "application/pdf";

// Where the desktop keeps its settings and programs, most important first.
struct DesktopDirs {
    std::vector<std::string> ConfigDirs;  // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::string> DataDirs;    // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    std::vector<std::string> Desktops;    // $XDG_CURRENT_DESKTOP, lower case
    std::string Path;                     // $PATH, for the fallback editors
};

// The folders from the environment (getenv), with the documented defaults for unset ones.
DesktopDirs DesktopDirsFrom(const std::function<std::string(const char* name)>& getenv);
// The same from this process's environment.
DesktopDirs DesktopDirsOfThisProcess();

// An Exec value split into arguments by the desktop entry's quoting rules; nothing when
// its quotes do not balance.
std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec);

// The command of a desktop entry's text for `file`, by the desktop-entry rules: %f %F %u %U
// become the file (and vanish when `file` is empty), %i "--icon" and the Icon, %c the
// Name, %k `entryPath`, %% a "%", other field codes vanish; inside a quoted argument
// field codes stay as written. An entry without a file code outside quotes gets the file
// appended. Nothing when the entry has no usable Exec, names its program by a field code
// ("Exec=%f"), or runs in a terminal.
std::optional<std::vector<std::string>> DesktopEntryCommand(std::string_view entryText, const std::string& file,
                                                            const std::string& entryPath = {});

// The id of the default application for the MIME type, installed in one of the data
// folders' applications/ (an id that would reach outside it is passed over); empty when
// none is registered.
std::string DefaultApplicationId(const DesktopDirs& dirs, const std::string& mimeType);

// The editor's command for `file` (empty: the editor starts with an empty document), the
// file made an absolute path: the default text/plain application, else the first common
// desktop editor found on the PATH. Nothing when neither exists.
std::optional<std::vector<std::string>> TextEditorCommand(const DesktopDirs& dirs, const std::string& file);

// The command that shows the PDF `file`: the default application for PDF, else the first
// known reader found on the PATH (xdg-open last). Nothing when there is none.
std::optional<std::vector<std::string>> PdfReaderCommand(const DesktopDirs& dirs, const std::string& file);

// Both of the above: the default application for `mimeType`, else the first of `fallbacks`
// found on the PATH, with `file` appended.
std::optional<std::vector<std::string>> DesktopOpenCommand(const DesktopDirs& dirs, const std::string& mimeType,
                                                           const std::string& file,
                                                           const std::vector<std::string>& fallbacks);

} // namespace zorvek
