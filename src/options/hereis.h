#pragma once
// The Here-Is entries and the bar's layouts, without a screen. Entry k (1..10) is the INI
// section "HERE-IS #k" with the keys "Caption" and "File"; the section name is the
// entry's only identifier. The layouts place ten 75 x 25 buttons under a 16-pixel title
// strip, and a resize of the bar snaps to the layout its new size suggests.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

inline constexpr int kHereIsCount = 10;

// "HERE-IS #k"; empty for k outside 1..10.
std::string HereIsSection(int entry);
// 1..10 for one of the ten section names (exactly, with case), else 0.
int HereIsEntry(std::string_view section);

// Key "Caption" of the section, default the section name; empty for any other name, which
// is not read. Read from the file at every call.
std::string GetHereIsCaption(const std::string& iniFile, const std::string& section);
// Key "File" of the section, default empty; same reading.
std::string GetHereIsFile(const std::string& iniFile, const std::string& section);
// Writes key "Caption" at once; false when the write failed or the section is not one of
// the ten (nothing is written then).
bool SetHereIsCaption(const std::string& iniFile, const std::string& section, const std::string& caption);

// The input box of "Edit &Caption".
std::string EditCaptionTitle(const std::string& section);
std::string EditCaptionPrompt(const std::string& section);

struct HereIsPoint {
    int Left = 0;
    int Top = 0;
    bool operator==(const HereIsPoint&) const = default;
};

struct HereIsLayout {
    const char* Name;
    std::array<HereIsPoint, kHereIsCount> Buttons;
    int StripWidth;
    int CloseLeft;  // the "X" button's left; its top is always kCloseTop
    int ClientWidth;
    int ClientHeight;
};

inline constexpr int kHereIsButtonWidth = 75;
inline constexpr int kHereIsButtonHeight = 25;
inline constexpr int kStripHeight = 16;
inline constexpr int kCloseWidth = 19;
inline constexpr int kCloseHeight = 14;
inline constexpr int kCloseTop = 1;

// The layout of that name ("5X2", "2X5", "1X10", compared byte for byte), or null.
const HereIsLayout* FindHereIsLayout(std::string_view name);

// The layout a client size of width x height asks for; `current` when no rule matches.
std::string SnappedDimension(const std::string& current, int width, int height);

} // namespace zorvek
