#pragma once
// Colours the tests name, written out as the palette has them.

#include "codes/colors.h"

namespace zorvek::testkit {

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kLime{0, 255, 0};

} // namespace zorvek::testkit
