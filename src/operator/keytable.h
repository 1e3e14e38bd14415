#pragma once
// The main window's keyboard commands as data: which key, with exactly which modifiers,
// does what. The window's key handler only carries out the command decided here; the
// switches it applies are ToggledSwitch and ToggledCode of settings/moderules.h.

#include <span>
#include <string_view>

namespace zorvek {

// A key as the table knows it: a letter A..Z, a function key F1..F24, Escape, or any other.
struct Key {
    enum class Kind { Other, Letter, Function, Escape };
    Kind Type = Kind::Other;
    int Value = 0;  // the capital letter, or the function key's number

    static constexpr Key Letter(char capital) { return {Kind::Letter, capital}; }
    static constexpr Key Function(int number) { return {Kind::Function, number}; }
    static constexpr Key Escape() { return {Kind::Escape, 0}; }
    static constexpr Key Other() { return {}; }
    bool operator==(const Key&) const = default;
};

// The modifiers held with a key (a keypad flag is not a modifier here).
struct Modifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool Meta = false;
    bool operator==(const Modifiers&) const = default;
};
inline constexpr Modifiers kNoModifiers{};
inline constexpr Modifiers kAltOnly{.Alt = true};
inline constexpr Modifiers kCtrlOnly{.Ctrl = true};

enum class KeyCommand {
    None,
    InsertMacros,         // insert ExpandMacros(Macros) into the transmit pane
    InsertHisCall,        // insert ExpandMacro(Macros); when that is empty, focus the HisCall box instead
    ReceiveLetters,       // the receive shift to LTRS
    ReceiveFigures,       // the receive shift to FIGS
    SwitchPrintShift,     // PrintShift = ToggledSwitch(PrintShift)
    ClearReceivePane,
    ClearTransmitPane,    // sent position to 0, empty the pane, then Delay(kClearTransmitDelayMs);
                          // the text waiting to be sent is left alone
    SwitchHereIsBar,      // ShowHereIsBar(!visible)
    ShowHotkeys,          // Hotkeys1Click
    EnterMyCall,
    ChooseFonts,          // the font dialog, modal
    SwitchCode,           // Code = ToggledCode(Code), then ApplyCode(Code)
    NextRate,             // RateSpeedButtonClick
    SwitchUSOS,           // USOSSpeedButtonClick
    NextTXMode,           // TXModeSpeedButtonClick
    SwitchSync,           // SyncSpeedButtonClick
    SwitchKeying,         // TXCONTSpeedButtonClick
    SwitchTXEnabled,      // TXDisableSpeedButtonClick
    InsertHereIs,         // InsertHereIs(HereIs), 1..10
    LogQso,               // write the contact in the HisCall box to the log
};

inline constexpr int kClearTransmitDelayMs = 300;

// How far a key travels after the handler.
enum class KeyRoute {
    PassOn,    // as usual: to the focused control, shortcuts and the menu bar
    NotTyped,  // the menu bar may take its mnemonic, but no pane takes the key as typing
    Stop,      // nowhere: no typing, no menu, no window default (closing, menu activation)
};

struct KeyOutcome {
    KeyCommand Command = KeyCommand::None;
    std::string_view Macros;          // InsertMacros, InsertHisCall: two-character codes in order
    int HereIs = 0;                   // InsertHereIs: the entry number
    bool ReleaseTransmitter = false;  // Escape: TXEnabled off, SetPTT(off), ApplyTXEnabled(off) first
    KeyRoute Route = KeyRoute::PassOn;
    bool operator==(const KeyOutcome&) const = default;
};

// What a key press does. ALT means the ALT key alone, CTRL the CTRL key alone; any other
// combination is not an ALT or CTRL command. Whatever the outcome, the handler then inserts
// the text (if any) and applies CaretOutOfSentText.
KeyOutcome DecideKey(Key key, Modifiers modifiers);

// One row of the key table, in the order the rows are tried.
struct KeyBinding {
    std::string_view Name;  // as the operator reads it: "ALT-I", "CTRL-M", "F3"
    Key Pressed;
    enum class Held { AltOnly, CtrlOnly, Any } With = Held::Any;
    KeyOutcome Outcome;
};
std::span<const KeyBinding> KeyTable();

// Every key the handler knows, named as the operator's lists name them: "ESC" first, then
// the table's keys in its order ("ALT-I" ... "ALT-F10", "F1" ... "F10").
std::span<const std::string_view> KeyNames();

} // namespace zorvek
