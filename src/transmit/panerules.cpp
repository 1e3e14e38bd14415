/*
 * Normalises selected text to CRLF line ends and checks the limits of a pane's size.
 */
#include "transmit/panerules.h"

namespace zorvek {

std::string ClipboardText(std::string_view selection)
{
    std::string out;
    out.reserve(selection.size() + 2);
    std::size_t i = 0;
    while (i < selection.size()) {
        const std::size_t end = selection.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            out.append(selection.substr(i));
            out += "\r\n";
            break;
        }
        out.append(selection.substr(i, end - i));
        out += "\r\n";
        i = end + 1;
        // A CR and LF pair counts as one break, so "a\r\nb" gives no empty line between.
        if (selection[end] == '\r' && i < selection.size() && selection[i] == '\n') ++i;
    }
    return out;
}

bool TransmitSizeAllowed(int areaHeight, int newSize, int barHeight)
{
    // Compared in hundredths so the limits are exact for every whole pixel height.
    const long long h = areaHeight;
    // With areaHeight 200 and barHeight 10, newSize may run from 30 to 160, both included.
    if (15 * h > 100LL * newSize) return false;
    if (85 * h < 100LL * (newSize + barHeight)) return false;
    return true;
}

} // namespace zorvek
