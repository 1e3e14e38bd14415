/*
 * Builds the command line that opens a text or PDF file, as a list of arguments with the program
 * first; it starts nothing itself. DesktopDirs, filled from the environment, says where to look.
 * DesktopOpenCommand asks DefaultApplicationId for the desktop's choice, reads that application's
 * desktop entry and expands its Exec line; when a step of this yields nothing, it searches the
 * PATH for the fallback programs in order. Failures travel as empty results, so an unreadable list
 * or a useless entry just moves the search on.
 */
#include "options/texteditor.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "settings/atomicfile.h"

namespace zorvek {

namespace {

// Empty parts are dropped, so the closing separator usual in these lists adds no entry: "a;;b;"
// gives "a" and "b".
std::vector<std::string> SplitList(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string Trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // The carriage return is cut at the end so that a file with CRLF line ends yields the same
    // values.
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// The desktop entry's string escapes (\s \n \t \r \\); others stay as written.
std::string Unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps its backslash, so "\;" comes out as the same two characters.
        default: out += '\\', out += value[i]; break;
        }
    }
    return out;
}

// The value of `key` in group `group` of a key file (desktop entry, mimeapps.list).
std::optional<std::string> KeyFileValue(std::string_view text, std::string_view group, std::string_view key)
{
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Each header switches the group on or off, so an Exec under another group, such as a
            // desktop action, is not mistaken for the main one.
            inGroup = line == "[" + std::string(group) + "]";
            continue;
        }
        if (!inGroup) continue;
        const std::size_t eq = line.find('=');
        // The key must match in full: "Name[de]" does not answer for "Name". The first match in
        // the group wins.
        if (eq == std::string::npos || Trimmed(std::string_view(line).substr(0, eq)) != key) continue;
        return Unescaped(Trimmed(std::string_view(line).substr(eq + 1)));
    }
    return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::string content;
    // A missing file and a failed read look alike to callers, and IdsIn turns both into an empty
    // list.
    if (ReadWholeFile(path, content) != FileReadResult::Ok) return std::nullopt;
    return content;
}

// Where the desktop entry of an id is installed: applications/<id>, or with the id's
// first "-" standing for a subfolder ("kde-kate.desktop" in applications/kde/).
std::optional<std::string> EntryPath(const DesktopDirs& dirs, const std::string& id)
{
    // An id names a file under applications/ with its folders joined by "-": one with a
    // "/" (as "../x.desktop") or a leading "." would reach outside it.
    const std::string suffix = ".desktop";
    // The size test refuses a bare ".desktop". A NUL is refused because c_str() would end the path
    // there, and access() would then check a different name from the one returned.
    if (id.size() <= suffix.size() || id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        id.find('/') != std::string::npos || id.front() == '.' || id.find('\0') != std::string::npos)
        return std::nullopt;
    // Folder order is priority: both spellings are tried in one folder before the next, so an
    // entry in the user's data folder hides a system one with the same id.
    for (const std::string& dir : dirs.DataDirs) {
        std::string path = dir + "/applications/" + id;
        if (::access(path.c_str(), R_OK) == 0) return path;
        if (const auto dash = id.find('-'); dash != std::string::npos) {
            path = dir + "/applications/" + id.substr(0, dash) + "/" + id.substr(dash + 1);
            if (::access(path.c_str(), R_OK) == 0) return path;
        }
    }
    return std::nullopt;
}

std::vector<std::string> IdsIn(const std::string& file, const char* group, const std::string& key)
{
    const auto text = ReadFile(file);
    if (!text) return {};
    const auto value = KeyFileValue(*text, group, key);
    return value ? SplitList(*value, ';') : std::vector<std::string>{};
}

bool Contains(const std::vector<std::string>& list, const std::string& id)
{
    for (const std::string& s : list)
        if (s == id) return true;
    return false;
}

std::optional<std::string> OnPath(const std::string& path, const std::string& program)
{
    // SplitList drops empty parts, so an empty PATH element, which shells read as the current
    // folder, is not searched.
    for (const std::string& dir : SplitList(path, ':')) {
        const std::string candidate = dir + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

} // namespace

// Takes the lookup as a parameter, so the result depends on nothing but its answers; it must
// return an empty string for an unset variable. Empty and unset are treated alike and give the
// default folders. The user's own folder goes in first, which gives it precedence in the searches
// that walk these lists.
DesktopDirs DesktopDirsFrom(const std::function<std::string(const char* name)>& getenv)
{
    DesktopDirs dirs;
    const std::string home = getenv("HOME");
    const std::string configHome = getenv("XDG_CONFIG_HOME");
    dirs.ConfigDirs.push_back(!configHome.empty() ? configHome : home + "/.config");
    const std::string configDirs = getenv("XDG_CONFIG_DIRS");
    for (const std::string& d : SplitList(configDirs.empty() ? "/etc/xdg" : configDirs, ':'))
        dirs.ConfigDirs.push_back(d);
    const std::string dataHome = getenv("XDG_DATA_HOME");
    dirs.DataDirs.push_back(!dataHome.empty() ? dataHome : home + "/.local/share");
    const std::string dataDirs = getenv("XDG_DATA_DIRS");
    for (const std::string& d : SplitList(dataDirs.empty() ? "/usr/local/share:/usr/share" : dataDirs, ':'))
        dirs.DataDirs.push_back(d);
    // The names become part of a file name, "gnome-mimeapps.list" for "GNOME", hence lower case.
    // Only A to Z are changed, so the locale has no say.
    for (std::string desktop : SplitList(getenv("XDG_CURRENT_DESKTOP"), ':')) {
        for (char& c : desktop)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        dirs.Desktops.push_back(desktop);
    }
    dirs.Path = getenv("PATH");
    return dirs;
}

DesktopDirs DesktopDirsOfThisProcess()
{
    return DesktopDirsFrom([](const char* name) {
        // getenv returns null for an unset variable, and a std::string must not be built from
        // null.
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
}

namespace {

struct ExecArg {
    std::string Text;
    bool Quoted = false;  // written in double quotes, in part or whole: field codes stay as written
};

// Splits at blanks outside double quotes and keeps whether quotes were used, which the later
// expansion needs. Quoted and bare pieces that touch form one argument: a"b c"d gives "ab cd",
// marked Quoted as a whole. An unclosed quote makes the whole value unusable.
std::optional<std::vector<ExecArg>> SplitExec(std::string_view exec)
{
    std::vector<ExecArg> args;
    ExecArg current;
    bool inArg = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                // Second round of unescaping, after the one in KeyFileValue: four backslashes in
                // the file are two here and one in the argument. Outside quotes a backslash is an
                // ordinary character.
                current.Text += exec[++i];
            } else {
                current.Text += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArg) args.push_back(current), current = {}, inArg = false;
        } else if (c == '"') {
            quoted = true;
            current.Quoted = true;
            // Set at the opening quote, so that "" still counts as an argument, an empty one.
            inArg = true;
        } else {
            current.Text += c;
            inArg = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inArg) args.push_back(current);
    return args;
}

bool IsFileCode(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }

// True when the argument holds a field code other than "%%".
bool HasFieldCode(const std::string& arg)
{
    for (std::size_t i = 0; i + 1 < arg.size(); ++i) {
        if (arg[i] != '%') continue;
        if (arg[i + 1] != '%') return true;
        // Steps over the second "%" of a pair; otherwise "%%f" would be read as a literal "%"
        // followed by the code "%f".
        ++i;
    }
    return false;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::vector<std::string>> SplitExecValue(std::string_view exec)
{
    const auto split = SplitExec(exec);
    if (!split) return std::nullopt;
    std::vector<std::string> args;
    for (const ExecArg& arg : *split) args.push_back(arg.Text);
    return args;
}

// Turns an entry's Exec value into arguments for `file`. An empty result means the entry cannot be
// used, and DesktopOpenCommand then goes on to its fallbacks. Codes are expanded after splitting,
// so a file name with blanks stays one argument.
std::optional<std::vector<std::string>> DesktopEntryCommand(std::string_view entryText, const std::string& file,
                                                            const std::string& entryPath)
{
    const auto exec = KeyFileValue(entryText, "Desktop Entry", "Exec");
    if (!exec) return std::nullopt;
    // A program that needs a terminal would start unseen, without one.
    if (const auto terminal = KeyFileValue(entryText, "Desktop Entry", "Terminal");
        terminal && EqualsIgnoringCase(*terminal, "true"))
        return std::nullopt;
    const auto split = SplitExec(*exec);
    if (!split || split->empty()) return std::nullopt;
    // The program is named, never made of a field code: "Exec=%f" would run the file itself.
    if (!split->front().Quoted && HasFieldCode(split->front().Text)) return std::nullopt;
    const std::string icon = KeyFileValue(entryText, "Desktop Entry", "Icon").value_or("");
    const std::string name = KeyFileValue(entryText, "Desktop Entry", "Name").value_or("");
    std::vector<std::string> command;
    bool tookFile = false;
    for (const ExecArg& arg : *split) {
        const std::string& text = arg.Text;
        // A file code standing alone becomes an argument of its own, or none when there is no
        // file.
        if (!arg.Quoted && text.size() == 2 && text[0] == '%' && IsFileCode(text[1])) {
            if (!file.empty()) command.push_back(file);
            tookFile = true;
            continue;
        }
        if (!arg.Quoted && text == "%i") {
            // Two separate arguments, possible only when "%i" stands alone; inside a longer
            // argument it falls to the dropped codes below.
            if (!icon.empty()) command.insert(command.end(), {"--icon", icon});
            continue;
        }
        std::string out;
        bool dropped = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A "%" at the very end has no code after it and is kept as written.
            if (text[i] != '%' || i + 1 == text.size()) {
                out += text[i];
                continue;
            }
            const char code = text[++i];
            if (code == '%') {
                out += '%';
            } else if (arg.Quoted) {
                // Field codes have no meaning inside quotes: a shell script there must not
                // get a file name spliced into its text.
                out += '%';
                out += code;
            } else if (code == 'f' || code == 'u') {
                // The name joins the text around it: "--open=%f" with "/tmp/a b.txt" gives the
                // single argument "--open=/tmp/a b.txt".
                out += file;
                tookFile = true;
            } else if (code == 'c') {
                out += name;
            } else if (code == 'k') {
                out += entryPath;
            } else {
                dropped = true;  // a list code inside an argument, a deprecated or unknown one
            }
        }
        // An argument that was nothing but a field code without a value goes altogether.
        if (!(dropped && out.empty()) && !(!arg.Quoted && out.empty() && !text.empty())) command.push_back(out);
    }
    // Catches a program given as "": a quoted empty argument is kept by the loop, but it names
    // nothing to run.
    if (command.empty() || command.front().empty()) return std::nullopt;
    // An entry without a file code still gets the file, as its last argument. A code inside quotes
    // does not count as one, so sh -c "edit %f" keeps that text and the file follows it.
    if (!tookFile && !file.empty()) command.push_back(file);
    return command;
}

// Looks in three rounds: the set defaults of every list, then added associations, then the cache
// of what installed entries declare. An id without a readable desktop entry is passed over, so a
// default left behind by an uninstalled program does not end the search. Empty when no round finds
// one.
std::string DefaultApplicationId(const DesktopDirs& dirs, const std::string& mimeType)
{
    // mimeapps.list in the config folders, then (deprecated place) in the data folders,
    // the desktop-specific list before the common one.
    std::vector<std::string> lists;
    auto addLists = [&](const std::string& dir) {
        for (const std::string& desktop : dirs.Desktops) lists.push_back(dir + "/" + desktop + "-mimeapps.list");
        lists.push_back(dir + "/mimeapps.list");
    };
    for (const std::string& dir : dirs.ConfigDirs) addLists(dir);
    for (const std::string& dir : dirs.DataDirs) addLists(dir + "/applications");

    for (const std::string& list : lists)
        for (const std::string& id : IdsIn(list, "Default Applications", mimeType))
            if (EntryPath(dirs, id)) return id;
    std::vector<std::string> removed;
    for (const std::string& list : lists) {
        // Additions are checked before this list's own removals are recorded, so a removal affects
        // only later lists and the cache. An id the user's list removes stays removed although a
        // system list adds it; defaults, handled above, ignore removals.
        for (const std::string& id : IdsIn(list, "Added Associations", mimeType))
            if (!Contains(removed, id) && EntryPath(dirs, id)) return id;
        for (const std::string& id : IdsIn(list, "Removed Associations", mimeType)) removed.push_back(id);
    }
    for (const std::string& dir : dirs.DataDirs)
        for (const std::string& id : IdsIn(dir + "/applications/mimeinfo.cache", "MIME Cache", mimeType))
            if (!Contains(removed, id) && EntryPath(dirs, id)) return id;
    return {};
}

namespace {

// A file handed to a program as an absolute path: a file named "-rf.txt" must reach it as a
// file, not an option.
std::string AbsoluteFile(const std::string& file)
{
    // An empty name stays empty, which later means "no file argument" rather than the current
    // folder.
    if (file.empty() || file.front() == '/') return file;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(file, ec);
    // Normalising works on the text alone: "/a/./b" becomes "/a/b" without following links. If the
    // current folder cannot be determined, the name is passed on as it came.
    return ec ? file : absolute.lexically_normal().string();
}

} // namespace

std::optional<std::vector<std::string>> DesktopOpenCommand(const DesktopDirs& dirs, const std::string& mimeType,
                                                           const std::string& relativeFile,
                                                           const std::vector<std::string>& fallbacks)
{
    const std::string file = AbsoluteFile(relativeFile);
    const std::string id = DefaultApplicationId(dirs, mimeType);
    // Only the one id is tried: if its entry is unusable, for instance because it needs a
    // terminal, the fallbacks come next, not another associated application. The path is looked up
    // again since the id alone does not tell which folder matched, and "%k" needs it too.
    if (!id.empty())
        if (const auto path = EntryPath(dirs, id))
            if (const auto text = ReadFile(*path))
                if (auto command = DesktopEntryCommand(*text, file, *path)) return command;
    // Earlier names win, whatever their place in the PATH; the command carries the full path
    // found.
    for (const std::string& fallback : fallbacks) {
        if (const auto program = OnPath(dirs.Path, fallback)) {
            std::vector<std::string> command{*program};
            if (!file.empty()) command.push_back(file);
            return command;
        }
    }
    return std::nullopt;
}

// Without a usable default, list order is preference: with gedit and kate both on the PATH, gedit
// is chosen.
std::optional<std::vector<std::string>> TextEditorCommand(const DesktopDirs& dirs, const std::string& file)
{
    return DesktopOpenCommand(dirs, kTextMimeType, file,
                              {"gnome-text-editor", "gedit", "kwrite", "kate", "mousepad", "pluma", "xed",
                               "featherpad", "leafpad", "geany"});
}

std::optional<std::vector<std::string>> PdfReaderCommand(const DesktopDirs& dirs, const std::string& file)
{
    // The desktop's opener comes last: it may be there with nothing behind it for PDF.
    return DesktopOpenCommand(dirs, kPdfMimeType, file,
                              {"evince", "okular", "atril", "xreader", "qpdfview", "mupdf", "zathura",
                               "epdfview", "xpdf", "xdg-open"});
}

} // namespace zorvek
