#pragma once
// The menu bar's dividers: disabled items captioned "I" that the window draws between groups
// of the bar. Seen they are a bar; heard they must be one too, not a menu item called "I".

class QAction;

namespace zorvek {

// Makes assistive tools see `action` as a separator with no name. The caption stays as drawn.
void MarkAsMenuDivider(QAction* action);

} // namespace zorvek
