#pragma once
// Case folding of 8-bit text: only a..z change, so Latin-1 letters and bytes from 128 up
// pass through as they are.

#include <string>
#include <string_view>

namespace zorvek {

std::string AsciiUpperCase(std::string_view text);

} // namespace zorvek
