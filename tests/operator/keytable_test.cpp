/*
 * Checks the mapping from a pressed key and its modifiers to a KeyOutcome from three sides.
 * DecideKey is run against a long list of hand-written key presses, including ones that must do
 * nothing. Each row of KeyTable is then checked against itself: its printed name is parsed back
 * into a key, which must be the row's key and must lead DecideKey to the row's outcome. Last,
 * KeyNames must give the names in one fixed order. A change to a binding therefore usually needs a
 * change to the press list, and a new, renamed or moved row also needs one to the name list.
 */
#include "operator/keytable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zorvek {

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// KeyOutcome; inside the unnamed namespace below it would not be found from there. The enums are
// cast to int because scoped enums have no stream output, so a failure shows their numbers.
void PrintTo(const KeyOutcome& o, std::ostream* os)
{
    *os << "{command " << static_cast<int>(o.Command) << ", macros \"" << o.Macros << "\", here-is " << o.HereIs
        << ", release " << o.ReleaseTransmitter << ", route " << static_cast<int>(o.Route) << "}";
}

namespace {

using C = KeyCommand;

// Members left out of the initializer keep their defaults. The designators must follow the order
// in which Modifiers declares its members, here Shift, Ctrl, Alt, Meta as far as these constants
// show it.
constexpr Modifiers kShift{.Shift = true};
constexpr Modifiers kAltShift{.Shift = true, .Alt = true};
constexpr Modifiers kCtrlShift{.Shift = true, .Ctrl = true};
constexpr Modifiers kCtrlAlt{.Ctrl = true, .Alt = true};
constexpr Modifiers kAltMeta{.Alt = true, .Meta = true};

// A key that carries out a command is also stopped, so it goes no further. Does(C::None) is thus a
// key that is swallowed without effect, which is what ALT-F4 and ALT-F5 expect.
KeyOutcome Does(KeyCommand c) { return {c, {}, 0, false, KeyRoute::Stop}; }
KeyOutcome Inserts(std::string_view codes) { return {C::InsertMacros, codes, 0, false, KeyRoute::Stop}; }
KeyOutcome HereIs(int n) { return {C::InsertHereIs, {}, n, false, KeyRoute::Stop}; }
// No command, but the route still matters: PassOn by default, NotTyped for ALT keys left to the
// menus, Stop for swallowed ones. Passes(KeyRoute::Stop) equals Does(C::None).
KeyOutcome Passes(KeyRoute route = KeyRoute::PassOn) { return {C::None, {}, 0, false, route}; }
// Releasing the transmitter does not use up the key: the route stays PassOn. ALT-ESC needs its own
// outcome in the table because it releases too but is NotTyped.
KeyOutcome Releases() { return {C::None, {}, 0, true, KeyRoute::PassOn}; }

Key L(char c) { return Key::Letter(c); }
Key F(int n) { return Key::Function(n); }

TEST(DecideKey, KeyTable)
{
    // Near misses stand beside the real bindings because modifiers decide so much. Plain ALT with
    // F6 falls to Here-Is 6 while its neighbours F5 and F7 do not, and F1 to F10 with SHIFT, CTRL
    // or a mix of modifiers are still Here-Is keys.
    const struct { const char* What; Key KeyPressed; Modifiers Mods; KeyOutcome Outcome; } cases[] = {
        {"ALT-I", L('I'), kAltOnly, Inserts("%I")},
        {"ALT-Q", L('Q'), kAltOnly, Inserts("%Q")},
        {"ALT-S", L('S'), kAltOnly, Inserts("%S")},
        {"ALT-T", L('T'), kAltOnly, Inserts("%T")},
        {"ALT-D", L('D'), kAltOnly, Inserts("%D")},
        {"ALT-L", L('L'), kAltOnly, Does(C::ReceiveLetters)},
        {"ALT-F", L('F'), kAltOnly, Does(C::ReceiveFigures)},
        {"ALT-W", L('W'), kAltOnly, Inserts("%W")},
        {"ALT-Z", L('Z'), kAltOnly, Inserts("%Z")},
        {"ALT-R", L('R'), kAltOnly, Inserts("%R")},
        {"ALT-Y", L('Y'), kAltOnly, Inserts("%Y")},
        {"ALT-P", L('P'), kAltOnly, Does(C::SwitchPrintShift)},
        {"ALT-U", L('U'), kAltOnly, Does(C::ClearReceivePane)},
        {"ALT-V", L('V'), kAltOnly, Does(C::ClearTransmitPane)},
        {"ALT-B", L('B'), kAltOnly, Inserts("%T%D")},
        {"ALT-C", L('C'), kAltOnly, {C::InsertHisCall, "%C", 0, false, KeyRoute::Stop}},
        {"ALT-X", L('X'), kAltOnly, Does(C::SwitchHereIsBar)},
        {"ALT-M", L('M'), kAltOnly, Inserts("%M")},
        {"ALT-H", L('H'), kAltOnly, Does(C::ShowHotkeys)},
        {"CTRL-M", L('M'), kCtrlOnly, Does(C::EnterMyCall)},
        {"CTRL-F", L('F'), kCtrlOnly, Does(C::ChooseFonts)},
        {"CTRL-L", L('L'), kCtrlOnly, Does(C::LogQso)},
        {"CTRL-SHIFT-L", L('L'), kCtrlShift, Passes()},
        {"ALT-F1", F(1), kAltOnly, Does(C::SwitchCode)},
        {"ALT-F2", F(2), kAltOnly, Does(C::NextRate)},
        {"ALT-F3", F(3), kAltOnly, Does(C::SwitchUSOS)},
        {"ALT-F4 does nothing, closes nothing", F(4), kAltOnly, Does(C::None)},
        {"ALT-F5", F(5), kAltOnly, Does(C::None)},
        {"ALT-F6 is Here-Is 6", F(6), kAltOnly, HereIs(6)},
        {"ALT-F7", F(7), kAltOnly, Does(C::NextTXMode)},
        {"ALT-F8", F(8), kAltOnly, Does(C::SwitchSync)},
        {"ALT-F9", F(9), kAltOnly, Does(C::SwitchKeying)},
        {"ALT-F10", F(10), kAltOnly, Does(C::SwitchTXEnabled)},
        {"F1", F(1), kNoModifiers, HereIs(1)},
        {"F3", F(3), kNoModifiers, HereIs(3)},
        {"SHIFT-F3", F(3), kShift, HereIs(3)},
        {"CTRL-F3", F(3), kCtrlOnly, HereIs(3)},
        {"ALT-SHIFT-F4 is no ALT-F4", F(4), kAltShift, HereIs(4)},
        {"CTRL-ALT-F1", F(1), kCtrlAlt, HereIs(1)},
        {"F9", F(9), kNoModifiers, HereIs(9)},
        {"F10 never reaches the menu bar", F(10), kNoModifiers, HereIs(10)},
        {"SHIFT-F10", F(10), kShift, HereIs(10)},
        {"CTRL-F10", F(10), kCtrlOnly, HereIs(10)},
        {"F11", F(11), kNoModifiers, Passes()},
        {"ESC", Key::Escape(), kNoModifiers, Releases()},
        {"SHIFT-ESC", Key::Escape(), kShift, Releases()},
        {"ALT-ESC", Key::Escape(), kAltOnly, {C::None, {}, 0, true, KeyRoute::NotTyped}},
        // Modifiers compared exactly.
        {"ALT-SHIFT-I inserts nothing", L('I'), kAltShift, Passes(KeyRoute::Stop)},
        {"ALT-SHIFT-F opens no menu", L('F'), kAltShift, Passes(KeyRoute::Stop)},
        {"ALT-META-I", L('I'), kAltMeta, Passes(KeyRoute::Stop)},
        {"CTRL-ALT-I may write a character", L('I'), kCtrlAlt, Passes()},
        {"CTRL-I", L('I'), kCtrlOnly, Passes()},
        {"CTRL-SHIFT-M", L('M'), kCtrlShift, Passes()},
        {"ALT-CTRL-M", L('M'), kCtrlAlt, Passes()},
        {"I typed", L('I'), kNoModifiers, Passes()},
        {"SHIFT-M typed", L('M'), kShift, Passes()},
        // The menus keep their own letters, but nothing is typed.
        {"ALT-E opens Edit", L('E'), kAltOnly, Passes(KeyRoute::NotTyped)},
        {"ALT-O opens Options", L('O'), kAltOnly, Passes(KeyRoute::NotTyped)},
        {"ALT-G opens Configure", L('G'), kAltOnly, Passes(KeyRoute::NotTyped)},
        {"ALT-SHIFT-C", L('C'), kAltShift, Passes(KeyRoute::NotTyped)},
        {"ALT with another key", Key::Other(), kAltOnly, Passes(KeyRoute::NotTyped)},
        {"another key", Key::Other(), kNoModifiers, Passes()},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and What names the
    // row that failed.
    for (const auto& c : cases) EXPECT_EQ(DecideKey(c.KeyPressed, c.Mods), c.Outcome) << c.What;
}

// The key a name such as "ALT-F10" or "CTRL-M" stands for.
std::pair<Key, Modifiers> Parse(std::string_view name)
{
    // A name without a prefix, such as "F1" or "ESC", keeps these default modifiers.
    Modifiers mods;
    // The comma operator sets the modifiers and cuts the prefix in one statement: "CTRL-M" loses
    // five characters and leaves "M".
    if (name.starts_with("ALT-")) mods = kAltOnly, name.remove_prefix(4);
    else if (name.starts_with("CTRL-")) mods = kCtrlOnly, name.remove_prefix(5);
    // This must come before the function-key case, which would hand "SC" to std::stoi and throw.
    if (name == "ESC") return {Key::Escape(), mods};
    // Function keys have at least two characters, so "F" alone is the letter and "F1" goes on to
    // the next line.
    if (name.size() == 1) return {Key::Letter(name[0]), mods};
    // "F10" without its first character is "10", giving function key 10. Any other longer name
    // would make std::stoi throw or give a wrong key, so a new kind of key name needs a case of
    // its own above.
    return {Key::Function(std::stoi(std::string(name.substr(1)))), mods};
}

TEST(KeyTable, EachRowsNameIsTheKeyThatTriggersIt)
{
    // Going through DecideKey as well as the row itself also catches a row that can't be reached
    // because another rule answers its key differently.
    for (const KeyBinding& row : KeyTable()) {
        const auto [key, mods] = Parse(row.Name);
        EXPECT_EQ(key, row.Pressed) << row.Name;
        EXPECT_EQ(DecideKey(key, mods), row.Outcome) << row.Name;
    }
}

TEST(KeyNames, EveryKeyInTheTablesOrder)
{
    // ALT-F6 is absent although DecideKey answers it as Here-Is 6: the list holds the table's
    // names, not every press that has an effect.
    const std::vector<std::string_view> expected = {
        "ESC",    "ALT-I",  "ALT-Q",  "ALT-S",  "ALT-T",  "ALT-D",  "ALT-L",  "ALT-F",  "ALT-W",   "ALT-Z",
        "ALT-R",  "ALT-Y",  "ALT-P",  "ALT-U",  "ALT-V",  "ALT-B",  "ALT-C",  "ALT-X",  "ALT-M",   "ALT-H",
        "CTRL-M", "CTRL-F", "CTRL-L", "ALT-F1", "ALT-F2", "ALT-F3", "ALT-F4", "ALT-F5", "ALT-F7", "ALT-F8",
        "ALT-F9", "ALT-F10", "F1",    "F2",     "F3",     "F4",     "F5",     "F6",     "F7",     "F8",
        "F9",     "F10",
    };
    // Copied into a vector so that the comparison covers number, order and text, and a failure
    // prints both lists.
    const auto names = KeyNames();
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
}

} // namespace
} // namespace zorvek
