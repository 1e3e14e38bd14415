#include "operator/keytable.h"

#include <array>

namespace zorvek {
namespace {

using Held = KeyBinding::Held;
using C = KeyCommand;

constexpr KeyOutcome Do(KeyCommand command) { return {command, {}, 0, false, KeyRoute::Stop}; }
constexpr KeyOutcome Text(std::string_view codes) { return {C::InsertMacros, codes, 0, false, KeyRoute::Stop}; }
constexpr KeyOutcome HereIs(int n) { return {C::InsertHereIs, {}, n, false, KeyRoute::Stop}; }

constexpr KeyBinding Alt(std::string_view name, char letter, KeyOutcome outcome)
{
    return {name, Key::Letter(letter), Held::AltOnly, outcome};
}
constexpr KeyBinding AltF(std::string_view name, int n, KeyOutcome outcome)
{
    return {name, Key::Function(n), Held::AltOnly, outcome};
}
constexpr KeyBinding F(std::string_view name, int n) { return {name, Key::Function(n), Held::Any, HereIs(n)}; }

// Every key the table acts on goes no further, so an ALT-letter never reaches a menu or a
// pane, ALT-F4 never closes the window and F10 never activates the menu bar.
constexpr std::array kTable{
    Alt("ALT-I", 'I', Text("%I")),
    Alt("ALT-Q", 'Q', Text("%Q")),
    Alt("ALT-S", 'S', Text("%S")),
    Alt("ALT-T", 'T', Text("%T")),
    Alt("ALT-D", 'D', Text("%D")),
    Alt("ALT-L", 'L', Do(C::ReceiveLetters)),
    Alt("ALT-F", 'F', Do(C::ReceiveFigures)),
    Alt("ALT-W", 'W', Text("%W")),
    Alt("ALT-Z", 'Z', Text("%Z")),
    Alt("ALT-R", 'R', Text("%R")),
    Alt("ALT-Y", 'Y', Text("%Y")),
    Alt("ALT-P", 'P', Do(C::SwitchPrintShift)),
    Alt("ALT-U", 'U', Do(C::ClearReceivePane)),
    Alt("ALT-V", 'V', Do(C::ClearTransmitPane)),
    Alt("ALT-B", 'B', Text("%T%D")),
    Alt("ALT-C", 'C', KeyOutcome{C::InsertHisCall, "%C", 0, false, KeyRoute::Stop}),
    Alt("ALT-X", 'X', Do(C::SwitchHereIsBar)),
    Alt("ALT-M", 'M', Text("%M")),
    Alt("ALT-H", 'H', Do(C::ShowHotkeys)),
    KeyBinding{"CTRL-M", Key::Letter('M'), Held::CtrlOnly, Do(C::EnterMyCall)},
    KeyBinding{"CTRL-F", Key::Letter('F'), Held::CtrlOnly, Do(C::ChooseFonts)},
    // Neither pane gives CTRL-L a meaning of its own, and no menu shortcut uses it.
    KeyBinding{"CTRL-L", Key::Letter('L'), Held::CtrlOnly, Do(C::LogQso)},
    AltF("ALT-F1", 1, Do(C::SwitchCode)),
    AltF("ALT-F2", 2, Do(C::NextRate)),
    AltF("ALT-F3", 3, Do(C::SwitchUSOS)),
    AltF("ALT-F4", 4, Do(C::None)),
    AltF("ALT-F5", 5, Do(C::None)),
    AltF("ALT-F7", 7, Do(C::NextTXMode)),
    AltF("ALT-F8", 8, Do(C::SwitchSync)),
    AltF("ALT-F9", 9, Do(C::SwitchKeying)),
    AltF("ALT-F10", 10, Do(C::SwitchTXEnabled)),
    F("F1", 1), F("F2", 2), F("F3", 3), F("F4", 4), F("F5", 5),
    F("F6", 6), F("F7", 7), F("F8", 8), F("F9", 9), F("F10", 10),
};

constexpr auto kNames = [] {
    std::array<std::string_view, kTable.size() + 1> names{"ESC"};
    for (std::size_t i = 0; i < kTable.size(); ++i) names[i + 1] = kTable[i].Name;
    return names;
}();

// The letters the window's mnemonics take with ALT, with or without SHIFT, before the menu
// bar sees them (the menus keep their other letters: E, O, G).
constexpr std::string_view kTakenAltLetters = "QTDZISWRLFPUVBXHM";

bool Matches(KeyBinding::Held held, Modifiers m)
{
    switch (held) {
    case Held::AltOnly: return m == kAltOnly;
    case Held::CtrlOnly: return m == kCtrlOnly;
    case Held::Any: return true;
    }
    return false;
}

} // namespace

KeyOutcome DecideKey(Key key, Modifiers modifiers)
{
    KeyOutcome outcome;
    if (key.Type == Key::Kind::Escape) outcome.ReleaseTransmitter = true;
    for (const KeyBinding& row : kTable) {
        if (row.Pressed == key && Matches(row.With, modifiers)) {
            outcome = row.Outcome;
            return outcome;
        }
    }
    // An ALT combination never types into a pane; those of the taken letters do not reach
    // the menu bar either. ALT with CTRL may be how the keyboard writes a character.
    if (modifiers.Alt && !modifiers.Ctrl) {
        const bool taken = key.Type == Key::Kind::Letter &&
                           kTakenAltLetters.find(static_cast<char>(key.Value)) != std::string_view::npos;
        outcome.Route = taken ? KeyRoute::Stop : KeyRoute::NotTyped;
    }
    return outcome;
}

std::span<const KeyBinding> KeyTable() { return kTable; }

std::span<const std::string_view> KeyNames() { return kNames; }

} // namespace zorvek
