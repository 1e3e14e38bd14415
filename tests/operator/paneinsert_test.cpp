#include "operator/paneinsert.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvek {
namespace {

// A pane written as text with "|" for the caret and "[" for the selection's anchor (at the
// caret when missing): "AB[CD|" has CD selected, the caret after it.
PaneText Pane(std::string_view marked)
{
    PaneText pane;
    bool anchored = false;
    for (const char c : marked) {
        if (c == '|') pane.Position = pane.Text.size();
        else if (c == '[') {
            pane.Anchor = pane.Text.size();
            anchored = true;
        } else pane.Text += c;
    }
    if (!anchored) pane.Anchor = pane.Position;
    return pane;
}

std::string Marked(const PaneText& pane)
{
    std::string out = pane.Text;
    if (pane.Anchor == pane.Position) return out.insert(pane.Position, "|");
    out.insert(std::max(pane.Anchor, pane.Position), pane.Anchor > pane.Position ? "[" : "|");
    out.insert(std::min(pane.Anchor, pane.Position), pane.Anchor > pane.Position ? "|" : "[");
    return out;
}

TEST(InsertMacroText, GoesInFrontOfTheSelectionAndKeepsIt)
{
    const struct { std::string_view Before; std::string_view Text; std::string_view After; } cases[] = {
        {"AB|CD", "XY", "ABXY|CD"},
        {"|", "XY", "XY|"},
        {"SENT|", "QBF\r\n", "SENTQBF\r\n|"},
        {"[ABC|", "QBF\r\n", "|QBF\r\nABC"},  // the caret stays before the inserted line
        {"[ABC|", "", "|ABC"},
        {"X|ABC[Y", "QBF", "X|QBFABCY"},       // selected from right to left
        {"X[A|Y", "-", "X|-AY"},
    };
    for (const auto& c : cases) EXPECT_EQ(Marked(InsertMacroText(Pane(c.Before), c.Text)), c.After) << c.Before;
}

TEST(InsertButtonText, ReplacesTheSelection)
{
    const struct { std::string_view Before; std::string_view Text; std::string_view After; } cases[] = {
        {"[ABC|", "N0QRS DE K9XYZ", "N0QRS DE K9XYZ|"},
        {"X|ABC[Y", " DE K9XYZ", "X DE K9XYZ|Y"},
        {"AB|CD", "DE K9XYZ", "ABDE K9XYZ|CD"},
        {"|", "DE K9XYZ", "DE K9XYZ|"},
    };
    for (const auto& c : cases) EXPECT_EQ(Marked(InsertButtonText(Pane(c.Before), c.Text)), c.After) << c.Before;
}

TEST(PaneInsertion, PositionsBeyondTheTextLandAtItsEnd)
{
    const PaneText stale{"AB", 9, 7};
    EXPECT_EQ(MacroInsertion(stale.Anchor, stale.Position, stale.Text.size()), (PaneInsertion{2, 2, false}));
    EXPECT_EQ(Marked(InsertMacroText(stale, "XY")), "ABXY|");
    EXPECT_EQ(Marked(InsertButtonText(stale, "XY")), "ABXY|");
    EXPECT_EQ(Marked(ApplyInsertion(stale, PaneInsertion{5, 3, true}, "XY")), "AB|XY");
}

TEST(CaretOutOfSentText, MovesACaretAtOrBeforeTheSentPositionToTheEnd)
{
    const struct {
        std::size_t Anchor, Position, Sent, Length;
        std::optional<std::size_t> Caret;
    } cases[] = {
        {2, 2, 5, 10, 10},              // inside sent text
        {5, 5, 5, 10, 10},              // right at its end
        {6, 6, 5, 10, std::nullopt},    // in the text still to send
        {7, 3, 5, 10, 10},              // a selection that starts in sent text
        {3, 7, 5, 10, 10},
        {0, 0, 0, 4, 4},
        {0, 0, 0, 0, std::nullopt},     // empty pane
        {10, 10, 10, 10, std::nullopt}, // already at the end
        {2, 10, 5, 10, 10},             // selected up to the end: collapsed there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretOutOfSentText(c.Anchor, c.Position, c.Sent, c.Length), c.Caret)
            << c.Anchor << " " << c.Position << " sent " << c.Sent;
    }
}

} // namespace
} // namespace zorvek
