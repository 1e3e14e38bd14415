#pragma once
// The sixteen colour names the settings store for the panes' colours.

#include <array>
#include <cstdint>
#include <string_view>

namespace zorvek {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
    // Red in the lowest byte, blue in the highest, as the settings of old installations count.
    std::uint32_t Value() const { return R + 256u * G + 65536u * B; }
};

struct NamedColor {
    std::string_view Name;
    Rgb Color;
};

// "Black" .. "White" in the order the colour choices list them.
extern const std::array<NamedColor, 16> kNamedColors;

// The colour of an exact, case-sensitive name; any other text gives black.
Rgb ColorFromName(std::string_view name);

} // namespace zorvek
