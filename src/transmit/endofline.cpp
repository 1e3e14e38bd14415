/*
 * Turns the end-of-line setting, kept as escape text, into the characters to send, and answers
 * questions about it without any state.
 */
#include "transmit/endofline.h"

namespace zorvek {

std::string EndOfLineBytes(std::string_view text, bool keepShifts)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            // A lone backslash at the end has no partner and gives nothing.
            if (i + 1 >= text.size()) break;
            // Steps past the pair's second character, so a shift after a backslash is dropped too:
            // with keepShifts, "\r\<<" gives a carriage return and one "<".
            const char next = text[++i];
            if (next == 'n') out += '\n';
            if (next == 'r') out += '\r';
        } else if (keepShifts && (c == '<' || c == '>')) {
            out += c;
        }
    }
    return out;
}

std::string EndOfLineText(const TerminalSettings& settings)
{
    const bool baudot = settings.Code == "BAUDOT";
    return EndOfLineBytes(baudot ? settings.BaudotEOL : settings.ASCIIEOL, baudot);
}

bool EndOfLineHasLineFeed(const TerminalSettings& settings)
{
    const std::string& eol = settings.Code == "ASCII" ? settings.ASCIIEOL : settings.BaudotEOL;
    return eol.find_first_of("nN") != std::string::npos;
}

char UpperAscii(char c)
{
    // Plain range test, so the locale plays no part and negative char values pass through.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace zorvek
