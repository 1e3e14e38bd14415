#pragma once
// Every key the terminal loads and saves, once: the loader and the saver both walk this
// table, so a key cannot be read from one place and written to another.

#include <cstdint>
#include <span>
#include <string>

#include "settings/terminalsettings.h"

namespace zorvek {

// What happens to a value besides its conversion.
enum class KeyRule {
    AsRead,
    AtLeastTwo,        // below 2 becomes 2 (the idle limit)
    BelowTwentyIsSixty,  // a settle time below 20 ms becomes a safe 60 ms
    Delay,             // a wait in ms from 0 to the longest keying wait (CTSDelay)
    EmptyIsDefault,    // an empty value loads as the default (end-of-line texts)
    EmptyIsNotSaved,   // an empty value leaves the key in the file untouched (idle text)
    // Written only while the file already has the key's section or a key of that section
    // holds other than its default, so a file without the section is saved without it.
    SectionWhenUsed,
};

// One key. Exactly one of the targets is set; the kind of the key follows from it.
struct SettingKey {
    const char* Section;
    const char* Key;
    // The default as the file would hold it; nullptr where it is worked out: the port
    // devices (DefaultPortDevice) and the Here-Is bar's place (beside the main window).
    const char* Default = nullptr;
    std::string TerminalSettings::*Text = nullptr;
    std::int32_t TerminalSettings::*Integer = nullptr;
    bool TerminalSettings::*Switch = nullptr;
    std::int32_t WindowGeometry::*Geometry = nullptr;
    int Port = 0;               // 1..8: Ports[Port - 1]
    // Section "Audio": TerminalSettings::Audio's fields.
    double AudioSettings::*AudioNumber = nullptr;
    bool AudioSettings::*AudioSwitch = nullptr;
    std::string AudioSettings::*AudioText = nullptr;
    // Audio words: the values allowed, separated by '|'; nullptr: any text.
    const char* Choices = nullptr;
    // Section "Log": TerminalSettings::Log's fields; a number lies from Min to Max.
    std::string LogSettings::*LogText = nullptr;
    bool LogSettings::*LogSwitch = nullptr;
    std::int32_t LogSettings::*LogNumber = nullptr;
    const char* On = nullptr;   // switches: the one word that means true
    const char* Off = nullptr;  // switches: the word written for false
    KeyRule Rule = KeyRule::AsRead;
    // Audio and log numbers: the file's value lies from Min to Max, with at most Decimals digits
    // after the point; the field holds it divided by Scale (the level: percent in the file).
    double Min = 0, Max = 0;
    int Decimals = 0;
    double Scale = 1.0;
};

// Every key in the order it is saved (which also gives a new file its section order).
// Loading walks it in the same order: its integer keys come in the order the record
// lists them, so conversion errors are reported in that order.
std::span<const SettingKey> SettingKeys();

// The default text of a key (see SettingKey::Default); for the Here-Is place it is worked
// out from the main window's geometry g.
std::string DefaultText(const SettingKey& key, const WindowGeometry& g);

} // namespace zorvek
