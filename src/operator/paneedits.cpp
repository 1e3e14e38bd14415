/*
 * Decides on plain numbers what may happen to the transmit pane's text around the boundary between
 * taken and untaken characters. The functions share no state: the caller passes in the sent
 * position and selection and applies the answer. A character at index i counts as taken when i is
 * below the sent position.
 */
#include "operator/paneedits.h"

#include <algorithm>

#include "codes/baudot.h"
#include "transmit/endofline.h"

namespace zorvek {

// Each case asks whether the first character touched is untaken. With 3 sent, a caret at 3 may
// type or delete forward, but Backspace would remove index 2 and needs a caret at 4 or later.
// Backspace at 0 and Delete at the end touch nothing, so they pass.
bool TransmitEditAllowed(std::string_view text, int sentPosition, PaneSelection selection, TransmitEditKey key)
{
    const int from = std::min(selection.Start, selection.End);
    const int to = std::max(selection.Start, selection.End);
    if (from != to || key == TransmitEditKey::Character) return from >= sentPosition;
    if (key == TransmitEditKey::Backspace) return from == 0 || from - 1 >= sentPosition;
    return from >= static_cast<int>(text.size()) || from >= sentPosition;
}

bool CaretMustLeaveSentPart(bool txEnabled, int sentPosition, int selectionStart)
{
    return txEnabled && sentPosition >= selectionStart;
}

PaneSelection SelectionAfterTake(PaneSelection selection, int sentPosition)
{
    if (selection.Start <= sentPosition) return {sentPosition + 1, sentPosition + 1};
    return selection;
}

PaneSelection SelectionAfterRemove(PaneSelection selection, int textLength, int firstLineLength)
{
    const int removed = firstLineLength + 1;
    const int remaining = std::max(0, textLength - removed);
    // With 20 characters and a first line of 7, 8 go and 12 remain: a caret at 10 moves to 2, one
    // at 5 to 0. The floor of 0 on `remaining` keeps the clamp's bounds in order when the line had
    // no break.
    auto place = [&](int position) { return std::clamp(position - removed, 0, remaining); };
    return {place(selection.Start), place(selection.End)};
}

std::vector<PaneColourRun> ColoursOfEdit(int position, int length, int sentPosition)
{
    std::vector<PaneColourRun> runs;
    const int end = position + std::max(0, length);
    // An edit of 6 characters at 4 with 7 sent splits into [4, 7) sent and [7, 10) unsent.
    const int boundary = std::clamp(sentPosition, position, end);
    if (boundary > position) runs.push_back({position, boundary, true});
    if (end > boundary) runs.push_back({boundary, end, false});
    return runs;
}

char TransmitKeyPress(std::string_view code, char c)
{
    if (code != "BAUDOT") return c;
    c = UpperAscii(c);
    return IsBaudotChar(c) ? c : '\0';
}

std::string NextTXMode(std::string_view caption)
{
    if (caption == "CHAR") return "WORD";
    if (caption == "WORD") return "LINE";
    if (caption == "LINE") return "CHAR";
    return {};
}

} // namespace zorvek
