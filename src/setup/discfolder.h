#pragma once
// Setup finds the disc's files by paths relative to the current directory. A disc's autorun
// starts it in the disc's top folder, a terminal anywhere: Setup makes its own folder the
// current directory first.
#include <QString>

namespace zorvek {

// Makes `programFolder` (the folder Setup's program file is in) the current directory;
// false when it cannot be entered.
bool EnterDiscFolder(const QString& programFolder);

} // namespace zorvek
