#pragma once
// The terminal's command line, decided before any window or display is touched:
// --help, --version and an answering command (--decode-audio) end the program; Qt's own start-up
// options pass through to the application object; anything else is refused with exit code 2.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorvek {

// A command that answers from the command line and ends the program (--decode-audio). The
// folder that does its work describes it and the program's entry hands it over, so the
// command line itself, which everything stands on, knows no such work.
struct AnsweringCommand {
    std::string Option;  // "--decode-audio": it and everything after it are the command's
    std::string Usage;   // its usage line after the program's name
    std::string Help;    // its lines in --help
    // Both take the option and everything after it. Check says why they are refused ("" when
    // they are not); Run does the work and returns the exit code.
    std::function<std::string(const std::vector<std::string>& args)> Check;
    std::function<int(const std::vector<std::string>& args, std::FILE* out, std::FILE* err, const std::string& program)>
        Run;
};

struct CommandLine {
    enum class Action { Run, Help, Version, Refuse, Command };
    Action Do = Action::Run;
    // For Refuse: one line saying what was wrong (without the program name).
    std::string Problem;
};

// args: argv[1..], as given. Without `command` its option is refused like any unknown one.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const AnsweringCommand* command = nullptr);

// What --help prints; `program` is the name to show in the usage line.
std::string HelpText(const std::string& program, const AnsweringCommand* command = nullptr);

// What --version prints: the name and the version line the About box shows, then the
// full four-part build version.
std::string VersionOutput();

// The exit codes of the outcomes that never start the program.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;

// Answers --help, --version and `command` on `out`, refuses a bad command line on `err`;
// returns the exit code then, or nothing when the program is to start. argv[0] names the
// program. A failed write (a full disc, a closed pipe) is an error too, not a silent success.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                                     const AnsweringCommand* command = nullptr);

} // namespace zorvek
