/*
 * Three independent character filters, each building a new string; the only state kept between
 * calls is the caller's afterCR flag.
 */
#include "receive/displayfilter.h"

#include "codes/baudot.h"

namespace zorvek {

std::string ReceiveDisplayText(std::string_view received)
{
    std::string shown;
    shown.reserve(received.size());
    for (const char c : received) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 32 && b <= 126) || b == '\n') shown += c;
    }
    return shown;
}

std::string EchoText(std::string_view sent, std::string_view code, std::string_view printShift)
{
    if (code != "BAUDOT") return std::string(sent);
    const bool showShifts = printShift == "ON";
    std::string echo;
    for (const char c : sent) {
        // The condition picks the test: shift signs depend on showShifts alone, every other
        // character on IsBaudotChar.
        if (c == '<' || c == '>' ? showShifts : IsBaudotChar(c)) echo += c;
    }
    return echo;
}

std::string EchoDisplayText(std::string_view echo, bool& afterCR)
{
    std::string shown;
    shown.reserve(echo.size());
    for (const char c : echo) {
        if (afterCR) {
            afterCR = false;
            // The break was already added at the carriage return, so CR ending one call and LF
            // opening the next give one break.
            if (c == '\n') continue;
        }
        if (c == '\r') {
            shown += '\n';
            afterCR = true;
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace zorvek
