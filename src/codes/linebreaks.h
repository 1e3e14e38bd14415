#pragma once
// Line-break texts shared by every unit.

namespace zorvek {

inline constexpr const char* CRLF = "\r\n";
inline constexpr const char* CR = "\r";
inline constexpr const char* LF = "\n";

} // namespace zorvek
