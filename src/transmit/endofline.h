#pragma once
// The end-of-line sequence sent after each pane line and each file line.

#include <string>
#include <string_view>

#include "settings/terminalsettings.h"

namespace zorvek {

// The bytes an escape text stands for: "\n" is line feed, "\r" carriage return, any other
// backslash pair and any other character nothing; with `keepShifts` (Baudot) a "<" or ">"
// not after a backslash is kept as the shift character it is.
std::string EndOfLineBytes(std::string_view escapeText, bool keepShifts);

// The sequence of the current code: BaudotEOL when Code is "BAUDOT", ASCIIEOL otherwise.
std::string EndOfLineText(const TerminalSettings& settings);

// Whether the end-of-line setting of the current code (ASCIIEOL when Code is "ASCII",
// BaudotEOL otherwise) has a letter n or N anywhere; if not, an echoed carriage return
// shows as a line feed.
bool EndOfLineHasLineFeed(const TerminalSettings& settings);

// ASCII letters a..z to upper case; every other byte as it is.
char UpperAscii(char c);

} // namespace zorvek
