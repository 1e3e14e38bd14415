#include "operator/panerules.h"

#include "system/textfile.h"

namespace zorvek {

std::string ClipboardText(std::string_view selection)
{
    // The same lines as a text file the terminal writes.
    return FormatTextFile(selection);
}

bool TransmitSizeAllowed(int areaHeight, int newSize, int barHeight)
{
    // Compared in hundredths so the limits are exact for every whole pixel height.
    const long long h = areaHeight;
    if (15 * h > 100LL * newSize) return false;
    if (85 * h < 100LL * (newSize + barHeight)) return false;
    return true;
}

} // namespace zorvek
