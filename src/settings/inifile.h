#pragma once
// Profile-file access: the only way the terminal touches its INI file.
// The line, name and value rules are those of IniDocument (inidocument.h).

#include <string>
#include <system_error>

#include "settings/inidocument.h"

namespace zorvek {

// Longest value returned; longer values are cut to their first kIniValueMax characters.
inline constexpr std::size_t kIniValueMax = 2047;

// The value of key in section, or def when the file, the section or the key is missing.
// Never throws.
std::string GetStringFromIniFile(const std::string& fileName, const std::string& section,
                                 const std::string& key, const std::string& def);

// Sets key in section, creating the file, the section and the key as needed and keeping
// every other line in its place. The file is saved as SaveIniFile does. True on success;
// false also for a value holding a line break or NUL, which a line cannot carry.
bool WriteStringToIniFile(const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& value);

// Batch access for many keys at once, with the same file result as one call per key.
// LoadIniFile: a missing file gives an empty document and true; a file that exists but
// cannot be read gives false (so that it is never overwritten by a save).
bool LoadIniFile(const std::string& fileName, IniDocument& doc);
// Replaces the file atomically (temporary file in the same folder, then rename), so a
// failure leaves the old file whole; in a folder that refuses that, rewrites the file in
// place (SaveFileContent). An empty error code on success, else the system's reason.
std::error_code SaveIniFile(const std::string& fileName, const IniDocument& doc);

} // namespace zorvek
