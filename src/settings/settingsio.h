#pragma once
// Reading and writing TerminalSettings and the window geometry: every key of the table in
// settingskeys.h, with the load rules and the saved key order. The file is parsed once per
// load and once per save.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/inidocument.h"
#include "settings/terminalsettings.h"

namespace zorvek {

// The record as it stands before loading: PTT delays 200, PrintShift "OFF",
// BaudotSync "<", everything else empty, zero or false.
TerminalSettings SettingsBeforeLoading();

// What a load found besides the record's fields.
struct SettingsLoad {
    // Where the windows go. Its Here-Is place is also stored in the record.
    WindowGeometry Geometry;
    // "TXEnabled": kept out of the record so the transmitter is enabled only when it is
    // applied, after the modes.
    bool TXEnabled = false;
    // "'<value>' is not a valid integer value" for each number key whose value is no
    // number, and "[Audio] <key>: ..." for an audio value that is no number in its range,
    // in reading order. Such a key takes its default; every other key is read as
    // usual, so a save afterwards writes back everything the file held.
    std::vector<std::string> Errors;
};

// Every key of the table from doc: the record's fields (the load rules applied, the Ports
// section included), the Here-Is place, and the rest in the result.
SettingsLoad ReadSettings(const IniDocument& doc, TerminalSettings& s);
// The same from the file, read once. A file that is missing or cannot be read gives every
// default.
SettingsLoad LoadSettingsFile(const std::string& iniFileName, TerminalSettings& s);

// The geometry keys alone, with the same rule for a value that is no number.
struct GeometryLoad {
    WindowGeometry Geometry;
    std::vector<std::string> Errors;
};
GeometryLoad ReadWindowGeometry(const IniDocument& doc);

// What a save did.
struct SettingsSave {
    bool Written = false;                  // the file holds the new content
    std::vector<std::string> SkippedKeys;  // keys whose value a line cannot hold (a line break)
    // For the operator, once: why the file or some keys were not saved, naming the file.
    // Empty when every key was saved.
    std::string Failure;
};

// Writes every key in the saved order (BaudotSync only when not empty), then "Ports",
// saving the file once (SaveIniFile: atomically, or in place in a folder that refuses a
// new file). A file that exists but cannot be read is never overwritten.
SettingsSave SaveSettingsFile(const std::string& iniFileName, const TerminalSettings& s, const WindowGeometry& g);

} // namespace zorvek
