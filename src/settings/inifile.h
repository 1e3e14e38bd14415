#pragma once
// Profile-file access: the only way the terminal touches its INI file.

#include <string>

namespace zorvek {

// Longest value returned; longer values are cut to their first kIniValueMax characters.
inline constexpr std::size_t kIniValueMax = 2047;

// The value of key in section, or def when the file, the section or the key is missing.
// Never throws.
std::string GetStringFromIniFile(const std::string& fileName, const std::string& section,
                                 const std::string& key, const std::string& def);

// Sets key in section, creating the file, the section and the key as needed and keeping
// every other line in its place. The file is replaced atomically (temporary file in the
// same folder, then rename), so a failure leaves the old file whole. True on success.
bool WriteStringToIniFile(const std::string& fileName, const std::string& section,
                          const std::string& key, const std::string& value);

} // namespace zorvek
