#pragma once
// Decisions of the transmit pane that need no widget: which edits may touch the text, where
// the caret goes while characters are taken and lines removed, what a key press enters, and
// the transmit mode button's cycle. Positions count characters of the pane's text, the
// first line starting at 0; its first SentPosition characters are the taken ones.

#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

struct PaneSelection {
    int Start = 0;
    int End = 0;  // == start: a caret
    bool operator==(const PaneSelection&) const = default;
};

enum class TransmitEditKey {
    Character,  // typing, Enter, paste: replaces the selection or inserts at the caret
    Backspace,  // deletes the selection or the character before the caret
    Delete,     // deletes the selection or the character after the caret (also Cut)
};

// Whether the edit may go ahead: no edit may change, remove or push aside a character
// already taken for sending.
bool TransmitEditAllowed(std::string_view text, int sentPosition, PaneSelection selection, TransmitEditKey key);

// While TX is enabled, a selection starting in or just after the sent part sends the caret
// to the end of the text; with TX disabled the operator may place it anywhere.
bool CaretMustLeaveSentPart(bool txEnabled, int sentPosition, int selectionStart);

// The selection to restore after the character at `sentPosition` was marked taken: a caret
// in or just after the sent part moves just past the taken character.
PaneSelection SelectionAfterTake(PaneSelection selection, int sentPosition);

// The selection after the first line (`firstLineLength` characters and a one-character
// line break) was deleted from a text `textLength` long: it keeps its place in the text
// that remains, limited to that text.
PaneSelection SelectionAfterRemove(PaneSelection selection, int textLength, int firstLineLength);

// A stretch of the pane [start, end) shown taken for sending (the highlight colour) or not
// (the text colour).
struct PaneColourRun {
    int Start = 0;
    int End = 0;
    bool Sent = false;
    bool operator==(const PaneColourRun&) const = default;
};

// The colours of the characters [position, position + length) that an edit has just put
// in the pane. Only the first sentPosition characters show as sent; whatever was typed,
// pasted or inserted takes the text colour, never the colour of the character beside the
// caret it came from. Empty runs are left out.
std::vector<PaneColourRun> ColoursOfEdit(int position, int length, int sentPosition);

// The character a key press enters: in Baudot a..z become capitals and characters outside
// the Baudot alphabet give 0 (nothing is entered); in ASCII every character as typed.
char TransmitKeyPress(std::string_view code, char c);

// The mode after a click on the mode button: CHAR, WORD, LINE, CHAR; empty for any other caption.
std::string NextTXMode(std::string_view caption);

} // namespace zorvek
