#pragma once
// One exchange with rigctld on a connected socket: its set commands are answered by one
// line, "RPRT <code>", 0 for done and a small negative number for a refusal.

#include <chrono>
#include <optional>
#include <string_view>

namespace zorvek {

// The exchange failed: no answer in time, the connection closed, or an answer that is
// no reply at all. Beyond any of rigctld's codes.
inline constexpr int kRigctldLost = -1'000'000;
// rigctld's codes lie in -kRigctldMaxCode .. 0; anything further out is no reply.
inline constexpr int kRigctldMaxCode = 9999;

// The code of a reply line (without its newline): a whole number in range after
// "RPRT ", nothing for any other text.
std::optional<int> ParseRigctldReply(std::string_view line);

// Discards whatever rigctld sent unasked (a late or doubled reply, which would otherwise
// be read as the answer to this command), sends `command` and reads its reply line within
// `timeout`. Gives up early, as lost, once `cancelFd` (when not -1) is readable. Returns
// the reply's code or kRigctldLost.
int RigctldCommand(int fd, std::string_view command, std::chrono::milliseconds timeout, int cancelFd = -1);

// What a rigctld code means, as Hamlib names it ("feature not available" for -11); empty
// for a code it does not name.
std::string_view RigctldCodeMeaning(int code);

} // namespace zorvek
