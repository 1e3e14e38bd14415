#pragma once

#include <QColor>

#include <string>

#include "codes/colors.h"

namespace zorvek {

inline QColor ToQColor(Rgb c) { return QColor(c.R, c.G, c.B); }

// The colour of one of the sixteen setting names; anything else is black.
inline QColor QColorFromName(const std::string& name) { return ToQColor(ColorFromName(name)); }

} // namespace zorvek
