/*
 * Maps Here-Is entry numbers to INI section names, reads and writes their keys, and holds the
 * table of bar layouts. The caption and file functions first check the section through
 * HereIsEntry, so a foreign name never reaches the INI file. Resizing works in two steps:
 * SnappedDimension picks a layout name, FindHereIsLayout turns it into positions.
 */
#include "options/hereis.h"

#include "settings/inifile.h"

namespace zorvek {

namespace {

constexpr std::string_view kSectionPrefix = "HERE-IS #";

// Rows 25 apart side by side; stacked columns overlap their neighbours by one pixel.
constexpr HereIsLayout kLayouts[] = {
    {"5X2",
     {{{0, 16}, {75, 16}, {150, 16}, {225, 16}, {300, 16}, {0, 41}, {75, 41}, {150, 41}, {225, 41}, {300, 41}}},
     375, 354, 375, 65},
    {"2X5",
     {{{0, 16}, {0, 40}, {0, 64}, {0, 88}, {0, 112}, {75, 16}, {75, 40}, {75, 64}, {75, 88}, {75, 112}}},
     150, 129, 150, 136},
    {"1X10",
     {{{0, 16}, {0, 40}, {0, 64}, {0, 88}, {0, 112}, {0, 136}, {0, 160}, {0, 184}, {0, 208}, {0, 232}}},
     75, 54, 74, 256},
};

} // namespace

std::string HereIsSection(int entry)
{
    if (entry < 1 || entry > kHereIsCount) return {};
    return std::string(kSectionPrefix) + std::to_string(entry);
}

// Compares against the names HereIsSection builds, so the two cannot drift apart; "HERE-IS #01"
// gives 0.
int HereIsEntry(std::string_view section)
{
    for (int k = 1; k <= kHereIsCount; ++k)
        if (section == HereIsSection(k)) return k;
    return 0;
}

std::string GetHereIsCaption(const std::string& iniFile, const std::string& section)
{
    if (HereIsEntry(section) == 0) return {};
    return GetStringFromIniFile(iniFile, section, "Caption", section);
}

std::string GetHereIsFile(const std::string& iniFile, const std::string& section)
{
    if (HereIsEntry(section) == 0) return {};
    return GetStringFromIniFile(iniFile, section, "File", "");
}

bool SetHereIsCaption(const std::string& iniFile, const std::string& section, const std::string& caption)
{
    if (HereIsEntry(section) == 0) return false;
    return WriteStringToIniFile(iniFile, section, "Caption", caption);
}

std::string EditCaptionTitle(const std::string& section) { return "Edit " + section + " Button Caption"; }

std::string EditCaptionPrompt(const std::string& section) { return "Enter a new Caption for " + section; }

const HereIsLayout* FindHereIsLayout(std::string_view name)
{
    // The result points into the constant table: it stays valid for the whole run and is not the
    // caller's to free.
    for (const HereIsLayout& layout : kLayouts)
        if (name == layout.Name) return &layout;
    return nullptr;
}

std::string SnappedDimension(const std::string& current, int width, int height)
{
    // The ranges overlap, so order decides: 100 x 200 fits the first two rules and gives "1X10",
    // 270 x 95 fits the last two and gives "2X5". A layout's own client size leads back to itself,
    // as 150 x 136 does to "2X5".
    if (width < 112 && height > 196) return "1X10";
    if (width > 90 && width < 275 && height > 90 && height < 215) return "2X5";
    if (width > 262 && height < 100) return "5X2";
    return current;
}

} // namespace zorvek
