#pragma once
// Where a window of the program may stand: wholly on the screen's available area, whatever
// the INI file says (a height of 100000, a Here-Is bar left on a screen that is gone).

namespace zorvek {

struct ScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The window no larger than the area and moved the least distance needed to lie inside it.
ScreenRect KeptOnScreen(ScreenRect window, const ScreenRect& area);

// The window no larger than the area, centred on it.
ScreenRect CentredOnScreen(ScreenRect window, const ScreenRect& area);

} // namespace zorvek
