#pragma once
// The "»" button Qt shows at the end of a tool bar that does not fit its window opens the
// buttons that are cut off. Qt gives it no name, so assistive tools announce an unnamed check
// box; this names it. (Every button of our tool bars is in a menu too, so the keyboard needs
// it not.)

class QToolBar;

namespace zorvek {

inline constexpr const char* kToolBarOverflowName = "More buttons";

void NameToolBarOverflow(QToolBar* bar);

} // namespace zorvek
