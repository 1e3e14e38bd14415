/*
 * Computes where text inserted into the transmit pane lands and where the caret stands afterwards.
 * A selection is first put in order and limited to the text, then turned into a PaneInsertion,
 * which ApplyInsertion carries out on a copy of the pane. The caret rule for sent text stands
 * apart and works on positions alone.
 */
#include "operator/paneinsert.h"

#include <algorithm>

namespace zorvek {
namespace {

struct Range {
    std::size_t From;
    std::size_t To;
};

// The selection as an ordered range inside the text, whatever stale positions came in.
Range SelectionOf(std::size_t anchor, std::size_t position, std::size_t textLength)
{
    anchor = std::min(anchor, textLength);
    position = std::min(position, textLength);
    return {std::min(anchor, position), std::max(anchor, position)};
}

} // namespace

// From equals To, so nothing is replaced. With 3 to 7 selected, the text goes in at 3 and the
// caret stays at 3; ButtonInsertion would replace those four characters instead.
PaneInsertion MacroInsertion(std::size_t anchor, std::size_t position, std::size_t textLength)
{
    const Range r = SelectionOf(anchor, position, textLength);
    return {r.From, r.From, r.From != r.To};
}

PaneInsertion ButtonInsertion(std::size_t anchor, std::size_t position, std::size_t textLength)
{
    const Range r = SelectionOf(anchor, position, textLength);
    return {r.From, r.To, false};
}

PaneText ApplyInsertion(const PaneText& pane, const PaneInsertion& insertion, std::string_view text)
{
    const std::size_t from = std::min(insertion.From, pane.Text.size());
    // `from` is limited first because clamp needs its lower bound not above the upper one. A To
    // before From becomes From, a plain insertion.
    const std::size_t to = std::clamp(insertion.To, from, pane.Text.size());
    PaneText out;
    out.Text = pane.Text.substr(0, from);
    out.Text += text;
    out.Text += pane.Text.substr(to);
    out.Position = out.Anchor = insertion.CaretBefore ? from : from + text.size();
    return out;
}

PaneText InsertMacroText(const PaneText& pane, std::string_view text)
{
    return ApplyInsertion(pane, MacroInsertion(pane.Anchor, pane.Position, pane.Text.size()), text);
}

PaneText InsertButtonText(const PaneText& pane, std::string_view text)
{
    return ApplyInsertion(pane, ButtonInsertion(pane.Anchor, pane.Position, pane.Text.size()), text);
}

std::optional<std::size_t> CaretOutOfSentText(std::size_t anchor, std::size_t position, std::size_t sentPosition,
                                              std::size_t textLength)
{
    // With 4 sent, a caret at 4 is moved and one at 5 may stay.
    if (std::min(anchor, position) > sentPosition) return std::nullopt;
    if (anchor == textLength && position == textLength) return std::nullopt;  // already there
    return textLength;
}

} // namespace zorvek
