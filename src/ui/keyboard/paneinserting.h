#pragma once
// Carries a PaneInsertion (operator/paneinsert.h) out on a pane widget. The pane holds one
// break per line; the CR LF of a macro's text becomes that break.

#include <string_view>

#include "operator/paneinsert.h"

class QPlainTextEdit;

namespace zorvek {

// A hot key's text in front of the selection (MacroInsertion).
void InsertMacroIntoPane(QPlainTextEdit* pane, std::string_view text);
// A callsign button's text in place of the selection (ButtonInsertion).
void InsertButtonIntoPane(QPlainTextEdit* pane, std::string_view text);
// Text at the pane's end, in one step; the caret and the selection stay where they were.
void AppendToPane(QPlainTextEdit* pane, std::string_view text);

} // namespace zorvek
