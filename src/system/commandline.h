#pragma once
// The terminal's command line, decided before any window or display is touched:
// --help, --version and --decode-audio answer and end the program; Qt's own start-up
// options pass through to the application object; anything else is refused with exit code 2.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zorvek {

struct CommandLine {
    enum class Action { Run, Help, Version, Refuse, DecodeAudio };
    Action Do = Action::Run;
    // For Refuse: one line saying what was wrong (without the program name).
    std::string Problem;
};

// args: argv[1..], as given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints; `program` is the name to show in the usage line.
std::string HelpText(const std::string& program);

// What --version prints: the name and the version line the About box shows, then the
// full four-part build version.
std::string VersionOutput();

// The exit codes of the outcomes that never start the program.
inline constexpr int kExitAnswered = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitUsage = 2;

// Answers --help and --version on `out`, refuses a bad command line on `err`; returns the
// exit code then, or nothing when the program is to start. argv[0] names the program.
// A failed write (a full disc, a closed pipe) is an error too, not a silent success.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

} // namespace zorvek
