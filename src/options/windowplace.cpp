/*
 * Fits a window's rectangle into a screen area: the size is cut down first, and the position is
 * then worked out from the reduced size.
 */
#include "options/windowplace.h"

#include <algorithm>

namespace zorvek {

namespace {

void FitSize(ScreenRect& window, const ScreenRect& area)
{
    window.Width = std::clamp(window.Width, 0, std::max(area.Width, 0));
    window.Height = std::clamp(window.Height, 0, std::max(area.Height, 0));
}

} // namespace

ScreenRect KeptOnScreen(ScreenRect window, const ScreenRect& area)
{
    // Comes before the position limits, which use the reduced width: 1000 wide on an 800 area
    // becomes 800, leaving area.Left as the one place allowed.
    FitSize(window, area);
    // In 64 bits: a position read from the INI file may be near the integer limits.
    const long long left = std::clamp<long long>(window.Left, area.Left,
                                                 static_cast<long long>(area.Left) + area.Width - window.Width);
    const long long top = std::clamp<long long>(window.Top, area.Top,
                                                static_cast<long long>(area.Top) + area.Height - window.Height);
    window.Left = static_cast<int>(left);
    window.Top = static_cast<int>(top);
    return window;
}

ScreenRect CentredOnScreen(ScreenRect window, const ScreenRect& area)
{
    FitSize(window, area);
    // An odd pixel goes to the right: 400 in 801 leaves 200 before it, 201 after.
    window.Left = area.Left + (area.Width - window.Width) / 2;
    window.Top = area.Top + (area.Height - window.Height) / 2;
    return window;
}

} // namespace zorvek
