/*
 * Holds the colour table and searches it from the front for an exact name.
 */
#include "codes/colors.h"

namespace zorvek {

const std::array<NamedColor, 16> kNamedColors = {{
    {"Black", {0, 0, 0}},       {"Maroon", {128, 0, 0}},   {"Green", {0, 128, 0}},
    {"Olive", {128, 128, 0}},   {"Navy", {0, 0, 128}},     {"Purple", {128, 0, 128}},
    {"Teal", {0, 128, 128}},    {"Gray", {128, 128, 128}}, {"Silver", {192, 192, 192}},
    {"Red", {255, 0, 0}},       {"Lime", {0, 255, 0}},     {"Yellow", {255, 255, 0}},
    {"Blue", {0, 0, 255}},      {"Fuchsia", {255, 0, 255}}, {"Aqua", {0, 255, 255}},
    {"White", {255, 255, 255}},
}};

Rgb ColorFromName(std::string_view name)
{
    for (const NamedColor& named : kNamedColors)
        if (named.Name == name) return named.Color;
    // A default Rgb has all three parts 0, so an unknown name cannot be told from "Black".
    return {};
}

} // namespace zorvek
