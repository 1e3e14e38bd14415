/*
 * Sorts the arguments into one outcome and, unless the program is to start, writes the answer and
 * gives an exit code. AnswerCommandLine drops argv[0], has ParseCommandLine judge the rest and
 * acts on the Action it gets back. Parsing runs left to right and stops at the first argument that
 * settles the outcome, so order matters. Qt's options are only stepped over: the result does not
 * hold them.
 */
#include "system/commandline.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "codes/versiontext.h"

namespace zorvek {

namespace {

// Qt's generic start-up options (QGuiApplication and QApplication). Qt takes them with one
// dash or two; those in the first list consume the next argument unless written "-opt=value".
constexpr std::array<std::string_view, 12> kQtValueOptions = {
    "platform",     "platformpluginpath", "platformtheme", "plugin",   "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session",            "display",       "geometry", "style",           "stylesheet",
};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The match is exact, case included. N is deduced, so both lists share one search whatever their
// lengths.
template <std::size_t N>
bool Among(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// "-platform" and "--platform" both name "platform"; "" when arg is not an option.
std::string_view OptionName(std::string_view arg)
{
    // A lone "-" gives "" here, and "--" gives "" once its dashes are removed, so the parser
    // refuses both as unexpected arguments.
    if (arg.size() < 2 || arg[0] != '-') return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const AnsweringCommand* command)
{
    CommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return {CommandLine::Action::Help, {}};
        if (arg == "--version") return {CommandLine::Action::Version, {}};
        // Tested before the Qt lists, so the command takes the rest of the line unseen. Arguments
        // before it have already passed the checks.
        if (command && arg == command->Option) {
            const std::string problem = command->Check({args.begin() + static_cast<std::ptrdiff_t>(i), args.end()});
            if (!problem.empty()) return {CommandLine::Action::Refuse, problem};
            return {CommandLine::Action::Command, {}};
        }

        const std::string_view name = OptionName(arg);
        if (name.empty())
            return {CommandLine::Action::Refuse, "unexpected argument '" + arg + "' (the program takes none)"};
        const auto equals = name.find('=');
        if (equals != std::string_view::npos) {
            // For "-style=Fusion" the name is "style=Fusion" and equals is 5, so "style" is looked
            // up. A flag with a value, such as "-sync=1", is refused, because only the value
            // options are searched here.
            if (Among(kQtValueOptions, name.substr(0, equals))) continue;
            return {CommandLine::Action::Refuse, "unknown option '" + arg + "'"};
        }
        if (Among(kQtFlags, name)) continue;
        if (Among(kQtValueOptions, name)) {
            if (i + 1 == args.size())
                return {CommandLine::Action::Refuse, "option '" + arg + "' needs a value"};
            // Steps over the value without looking at it: in "-style --help" the second word is
            // the style's value and shows no help.
            ++i;
            continue;
        }
        return {CommandLine::Action::Refuse, "unknown option '" + arg + "'"};
    }
    return result;
}

std::string HelpText(const std::string& program, const AnsweringCommand* command)
{
    // The command's usage line gets its line break here, but its Help is put in as it stands and
    // must bring its own.
    return "Usage: " + program + " [--help | --version] [Qt options]\n" +
           (command ? "       " + program + " " + command->Usage + "\n" : std::string()) +
           "ZORVEK-Win: a terminal for radioteletype (RTTY) and ASCII radio traffic on a serial port.\n"
           "\n"
           "  -h, --help     show this text and exit\n"
           "      --version  show the program's version and exit\n" +
           (command ? command->Help : std::string()) +
           "\n"
           "Qt's own start-up options are accepted, for example -platform offscreen or -style Fusion.\n"
           "\n"
           "Settings are kept in zorvek.ini beside the program when its folder is writable,\n"
           "otherwise in $XDG_CONFIG_HOME/zorvek/zorvek.ini (default ~/.config/zorvek/zorvek.ini).\n"
           "The viewer files features.dat and hotkeys.dat are read from the current folder,\n"
           "the program's folder or <prefix>/share/zorvek, the first that holds them.\n";
}

std::string VersionOutput()
{
    const FileVersion v = ProgramVersion();
    return "ZORVEK-Win " + VersionText(v) + " (build " + std::to_string(v.Part1) + "." + std::to_string(v.Part2) +
           "." + std::to_string(v.Part3) + "." + std::to_string(v.Part4) + ")\n";
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                                     const AnsweringCommand* command)
{
    // argv[0] may be absent, null or empty, and the messages still need a name. Only the part
    // after the last slash is kept, so "/usr/bin/zorvek" shows as "zorvek"; a name ending in a
    // slash stays whole.
    std::string program = argc > 0 && argv[0] && *argv[0] ? argv[0] : "zorvek";
    if (const auto slash = program.rfind('/'); slash != std::string::npos && slash + 1 < program.size())
        program.erase(0, slash + 1);
    // With argc 0 both ends are argv and the list is empty; a fixed argv + 1 would start the range
    // past its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine cl = ParseCommandLine(args, command);

    switch (cl.Do) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Refuse:
        std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(), cl.Problem.c_str(),
                     program.c_str());
        return kExitUsage;
    case CommandLine::Action::Command: {
        // command cannot be null here, since the parser returns Command only when it was given
        // one.
        const auto from = std::find(args.begin(), args.end(), command->Option);
        return command->Run({from, args.end()}, out, err, program);
    }
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        break;
    }
    const std::string text = cl.Do == CommandLine::Action::Help ? HelpText(program, command) : VersionOutput();
    // fputs may only fill the buffer, so a full disc can first show at the flush. The flush comes
    // first in the test and therefore runs even when fputs has failed.
    const bool written = std::fputs(text.c_str(), out) >= 0;
    if (std::fflush(out) != 0 || !written || std::ferror(out)) {
        std::fprintf(err, "%s: cannot write the answer to standard output\n", program.c_str());
        return kExitWriteFailed;
    }
    return kExitAnswered;
}

} // namespace zorvek
