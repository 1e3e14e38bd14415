#pragma once
// Where inserted text goes in the transmit pane and where the caret ends, decided on plain
// positions so the pane widget only carries the decision out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorvek {

// A pane's text with its selection: Anchor is where the selection began, Position is the
// caret; equal when nothing is selected. Positions count characters from 0.
struct PaneText {
    std::string Text;
    std::size_t Anchor = 0;
    std::size_t Position = 0;

    bool operator==(const PaneText&) const = default;
};

// One insertion: the characters [From, To) are replaced by the text; afterwards the caret
// stands at From (CaretBefore) or after the inserted text, with nothing selected.
struct PaneInsertion {
    std::size_t From = 0;
    std::size_t To = 0;
    bool CaretBefore = false;

    bool operator==(const PaneInsertion&) const = default;
};

// A hot key's text goes in front of the selection, which stays in the pane; with a
// selection the caret is left before the inserted text, without one after it.
PaneInsertion MacroInsertion(std::size_t anchor, std::size_t position, std::size_t textLength);
// The callsign buttons' text replaces the selection; the caret ends after it.
PaneInsertion ButtonInsertion(std::size_t anchor, std::size_t position, std::size_t textLength);

// The insertion carried out on plain text.
PaneText ApplyInsertion(const PaneText& pane, const PaneInsertion& insertion, std::string_view text);

// MacroInsertion applied.
PaneText InsertMacroText(const PaneText& pane, std::string_view text);
// ButtonInsertion applied.
PaneText InsertButtonText(const PaneText& pane, std::string_view text);

// After every key: a caret (the selection's start) at or before the sent position moves to
// the end of the text, so what is typed next lands behind what was sent. The new caret
// position, or nothing when the caret may stay.
std::optional<std::size_t> CaretOutOfSentText(std::size_t anchor, std::size_t position, std::size_t sentPosition,
                                              std::size_t textLength);

} // namespace zorvek
