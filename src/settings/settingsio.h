#pragma once
// Reading and writing TerminalSettings with the load rules and the saved key order.

#include <cstdint>
#include <string>

#include "settings/terminalsettings.h"

namespace zorvek {

// The record as it stands before loading: PTT delays 200, PrintShift "OFF",
// BaudotSync "<", everything else empty, zero or false.
TerminalSettings SettingsBeforeLoading();

// Reads section "Ports" (cannot fail: every value is text), then every key from MyCall
// to StatusBar in table order applying the load rules. An integer key that is not a
// number throws EConvertError; the fields read before it keep their new values and the
// rest keep what they held.
void ReadSettingsFields(const std::string& iniFileName, TerminalSettings& s);

// A decimal key read through GetStringFromIniFile; throws EConvertError.
std::int32_t ReadIniInteger(const std::string& iniFileName, const std::string& section,
                            const std::string& key, std::int32_t def);

// "TXEnabled" of "TX Control": true only for "ON".
bool ReadTXEnabled(const std::string& iniFileName);

// Window geometry as it stands at exit; it is taken from the windows, not the record.
struct WindowGeometry {
    std::int32_t MainTop = 10, MainLeft = 10, MainWidth = 600, MainHeight = 460;
    std::int32_t TransmitHeight = 81;
    std::int32_t HereISTop = 0, HereISLeft = 0;
};

// Writes every key in the saved order (BaudotSync only when not empty), then "Ports",
// replacing the file once, atomically. A key that cannot be stored (a line break in a
// value) is skipped and the others are still written. True when the file was written
// with every key; the terminal itself reports no failure, so callers may ignore it.
bool WriteSettings(const std::string& iniFileName, const TerminalSettings& s,
                   const WindowGeometry& g);

} // namespace zorvek
