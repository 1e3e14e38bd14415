/*
 * Checks the rules that protect text already taken for sending while the operator goes on editing
 * the transmit pane. Positions are character offsets from the start of the pane, and the sent
 * count marks the boundary: offsets below it are taken. The tests cover which keys may edit around
 * that boundary, where the caret or selection goes when a character is taken or the first line is
 * removed, and which stretches of an edit show as sent. Two smaller tests cover the filtering of
 * typed characters by code and the cycle of transmit modes.
 */
#include "operator/paneedits.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

using Key = TransmitEditKey;

// Sent counts the taken characters from the start of Text, and Selection holds two offsets that
// are equal when nothing is selected. They may come in either order, as the backwards case shows.
struct EditCase {
    const char* Text;
    int Sent;
    PaneSelection Selection;
    Key KeyPressed;
    bool Allowed;
    const char* Why;
};

class EditGuard : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditGuard, NoEditTouchesTakenText)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(TransmitEditAllowed(c.Text, c.Sent, c.Selection, c.KeyPressed), c.Allowed) << c.Why;
}

// Without a selection, Backspace hits the character before the caret, so with 3 sent it needs a
// caret of at least 4, while Delete and typing are allowed from 3 on. With a selection the lower
// end decides: {2, 4} and {4, 2} both hold offset 2, which is sent. In "ABC\nDE" offset 3 is the
// line break, which is unsent, so Backspace at 4 may remove it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditGuard,
    ::testing::Values(
        EditCase{"ABC", 3, {3, 3}, Key::Backspace, false, "everything on the line was sent"},
        EditCase{"ABCD", 3, {4, 4}, Key::Backspace, true, "D is unsent"},
        EditCase{"ABCD", 3, {1, 1}, Key::Backspace, false, "after A with TX disabled: would delete sent A"},
        EditCase{"ABCD", 3, {3, 3}, Key::Backspace, false, "would delete sent C"},
        EditCase{"ABCD", 3, {3, 3}, Key::Delete, true, "deletes unsent D"},
        EditCase{"ABCD", 3, {2, 2}, Key::Delete, false, "would delete sent C"},
        EditCase{"ABC", 3, {3, 3}, Key::Delete, true, "nothing after the caret"},
        EditCase{"ABCD", 3, {1, 1}, Key::Character, false, "typing inside the sent part"},
        EditCase{"ABCD", 3, {3, 3}, Key::Character, true, "typing right after it"},
        EditCase{"ABCD", 3, {2, 4}, Key::Character, false, "replacing a selection that holds sent text"},
        EditCase{"ABCD", 3, {4, 2}, Key::Delete, false, "a selection made backwards"},
        EditCase{"ABC\nDE", 3, {5, 6}, Key::Backspace, true, "a later line"},
        EditCase{"ABC\nDE", 3, {4, 4}, Key::Backspace, true, "joining the next line on"},
        EditCase{"", 0, {0, 0}, Key::Backspace, true, "an empty pane"}));

TEST(CaretRule, OnlyWhileEnabledAndOnlyInOrJustAfterTheSentPart)
{
    // A caret at 3 is just behind the last sent character and still has to leave; 4 is the first
    // place where it may stay.
    EXPECT_TRUE(CaretMustLeaveSentPart(true, 3, 1));
    EXPECT_TRUE(CaretMustLeaveSentPart(true, 3, 3));
    EXPECT_FALSE(CaretMustLeaveSentPart(true, 3, 4));
    EXPECT_FALSE(CaretMustLeaveSentPart(false, 3, 1));
}

TEST(CaretRule, ACaretAtTheTakenCharacterMovesPastItAndOthersStay)
{
    // The second argument is the offset just taken. A caret on it steps to 3, and a selection
    // reaching across it, {0, 5}, collapses there too, while {4, 6} lies wholly behind it and
    // stays.
    EXPECT_EQ(SelectionAfterTake({2, 2}, 2), (PaneSelection{3, 3}));
    EXPECT_EQ(SelectionAfterTake({0, 5}, 2), (PaneSelection{3, 3}));
    EXPECT_EQ(SelectionAfterTake({4, 6}, 2), (PaneSelection{4, 6}));
}

TEST(CaretRule, RemovingTheFirstLineKeepsTheSelectionOnTheSameText)
{
    // "ABC\nDEF": the caret between D and E stays between D and E in "DEF".
    EXPECT_EQ(SelectionAfterRemove({5, 5}, 7, 3), (PaneSelection{1, 1}));
    // The pane shrinks from 7 characters to 3, so each end moves back by 4: 5 becomes 1 and 7
    // becomes 3. An end inside the removed part would turn negative and stops at 0.
    EXPECT_EQ(SelectionAfterRemove({5, 7}, 7, 3), (PaneSelection{1, 3}));
    EXPECT_EQ(SelectionAfterRemove({7, 7}, 7, 3), (PaneSelection{3, 3}));
    EXPECT_EQ(SelectionAfterRemove({1, 1}, 7, 3), (PaneSelection{0, 0})) << "inside the removed line";
}

// ---- colours of what an edit put in the pane -------------------------------------------------

struct ColourCase {
    const char* Why;
    int Position;
    int Length;
    int Sent;
    // Each run is a start, an end that is not included, and whether it shows as sent: 5 characters
    // at position 6 give {6, 11, false}.
    std::vector<PaneColourRun> Runs;
};

class EditColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EditColours, OnlyTakenCharactersShowAsSent)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(ColoursOfEdit(c.Position, c.Length, c.Sent), c.Runs) << c.Why;
}

// Position 2 with length 6 covers 2 up to 8; with 4 sent it splits at 4 into a sent and an unsent
// run. A stretch on one side of the boundary gives a single run, and an edit that added nothing
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditColours,
    ::testing::Values(
        ColourCase{"typed just after the sent part, beside a sent character", 6, 5, 6, {{6, 11, false}}},
        ColourCase{"typed at the start of a pane with nothing taken", 0, 1, 0, {{0, 1, false}}},
        ColourCase{"typed on a later line", 12, 3, 4, {{12, 15, false}}},
        ColourCase{"a stretch across the sent boundary keeps the taken part sent", 2, 6, 4,
                   {{2, 4, true}, {4, 8, false}}},
        ColourCase{"wholly inside the sent part", 1, 2, 5, {{1, 3, true}}},
        ColourCase{"nothing added", 3, 0, 1, {}}));

TEST(KeyPress, BaudotUpperCasesAndDropsWhatItCannotSend)
{
    struct Case {
        const char* Code;
        char Typed;
        char Entered;
    };
    // An entered '\0' means that the key is dropped. Baudot keeps the bell but not the tab, while
    // ASCII passes its characters unchanged. The typed character is printed as a number because
    // some of these can't be shown.
    for (const Case& c : {Case{"BAUDOT", 'a', 'A'}, Case{"BAUDOT", '7', '7'}, Case{"BAUDOT", '{', '\0'},
                          Case{"BAUDOT", '\xe9', '\0'}, Case{"BAUDOT", '\t', '\0'}, Case{"BAUDOT", '\a', '\a'},
                          Case{"ASCII", 'a', 'a'}, Case{"ASCII", '{', '{'}, Case{"ASCII", '\t', '\t'}})
        EXPECT_EQ(TransmitKeyPress(c.Code, c.Typed), c.Entered) << c.Code << " " << int(c.Typed);
}

TEST(ModeButton, CyclesCharWordLine)
{
    EXPECT_EQ(NextTXMode("CHAR"), "WORD");
    EXPECT_EQ(NextTXMode("WORD"), "LINE");
    EXPECT_EQ(NextTXMode("LINE"), "CHAR");
    // The match is exact, and an unknown mode gives an empty string rather than falling back to
    // the first.
    EXPECT_EQ(NextTXMode("char"), "");
}

} // namespace
} // namespace zorvek
