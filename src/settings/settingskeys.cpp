/*
 * Builds the table of setting keys as constants and supplies the default text of each row. A small
 * helper for each kind of row fills in the section, one pointer-to-member target and the rule that
 * kind needs, so a row states just what differs. The rows meet in kKeys, which SettingKeys() hands
 * out as a read-only view. DefaultText() then takes a row from that view and returns its fixed
 * default, or computes one for the ports and the Here-Is place.
 */
#include "settings/settingskeys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zorvek {

namespace {

using TS = TerminalSettings;
using WG = WindowGeometry;

constexpr const char* S = kSectionSettings;
constexpr const char* TX = kSectionTXControl;
constexpr const char* D = kSectionDisplay;
constexpr const char* P = kSectionPersistant;
constexpr const char* PORTS = kSectionPorts;

// Section is a parameter here because text keys are spread over several sections. The target must
// be a member of TerminalSettings itself; texts inside its Audio or Log part go through AudioText,
// AudioChoice or LogText.
constexpr SettingKey Text(const char* section, const char* key, const char* def, std::string TS::*field,
                          KeyRule rule = KeyRule::AsRead)
{
    // Designated initializers have to follow the order in which SettingKey declares its members,
    // so reordering that struct stops these helpers compiling. Members not named keep their
    // defaults, which leaves the other targets null and makes the one set here identify the kind.
    return {.Section = section, .Key = key, .Default = def, .Text = field, .Rule = rule};
}

// The section is fixed to "TX Control", so an integer key of another section needs a different
// helper.
constexpr SettingKey Integer(const char* key, const char* def, std::int32_t TS::*field,
                             KeyRule rule = KeyRule::AsRead)
{
    return {.Section = TX, .Key = key, .Default = def, .Integer = field, .Rule = rule};
}

// Both words come from the row because they differ: RTSPulledUp is stored as ENABLED or DISABLED,
// the others as ON or OFF. The default has to be spelt as one of the row's own two words.
constexpr SettingKey Switch(const char* section, const char* key, const char* def, bool TS::*field, const char* on,
                            const char* off)
{
    return {.Section = section, .Key = key, .Default = def, .Switch = field, .On = on, .Off = off};
}

// A null default is allowed and marks a place that DefaultText() computes; HereISTop and
// HereISLeft use this.
constexpr SettingKey Geometry(const char* key, const char* def, std::int32_t WG::*field)
{
    return {.Section = P, .Key = key, .Default = def, .Geometry = field};
}

// Default stays null so that DefaultText() goes on to the port number. n counts from 1, since 0 in
// that member means the row is no port.
constexpr SettingKey Port(const char* key, int n) { return {.Section = PORTS, .Key = key, .Port = n}; }

using AS = AudioSettings;
constexpr const char* AUDIO = kSectionAudio;
constexpr KeyRule kAudioRule = KeyRule::SectionWhenUsed;

// The default and the limits are in the file's units, before scaling. TransmitLevel shows the
// difference: its default "50" lies within 0 to 100, and divided by its scale of 100 it is held as
// 0.5.
constexpr SettingKey AudioNumber(const char* key, const char* def, double AS::*field, double min, double max,
                                 int decimals = 0, double scale = 1.0)
{
    return {.Section = AUDIO, .Key = key, .Default = def, .AudioNumber = field, .Rule = kAudioRule, .Min = min,
            .Max = max, .Decimals = decimals, .Scale = scale};
}

constexpr SettingKey AudioSwitch(const char* key, const char* def, bool AS::*field)
{
    return {.Section = AUDIO, .Key = key, .Default = def, .AudioSwitch = field, .On = "ON", .Off = "OFF",
            .Rule = kAudioRule};
}

constexpr SettingKey AudioText(const char* key, std::string AS::*field)
{
    return {.Section = AUDIO, .Key = key, .Default = "", .AudioText = field, .Rule = kAudioRule};
}

// Shares the AudioText target with plain audio texts; a non-null Choices is what tells the two
// apart. The default must be one of the listed words.
constexpr SettingKey AudioChoice(const char* key, const char* def, std::string AS::*field, const char* choices)
{
    return {.Section = AUDIO, .Key = key, .Default = def, .AudioText = field, .Choices = choices, .Rule = kAudioRule};
}

using LS = LogSettings;
constexpr const char* LOG = kSectionLog;

constexpr SettingKey LogText(const char* key, const char* def, std::string LS::*field)
{
    return {.Section = LOG, .Key = key, .Default = def, .LogText = field, .Rule = KeyRule::SectionWhenUsed};
}

constexpr SettingKey LogSwitch(const char* key, const char* def, bool LS::*field)
{
    return {.Section = LOG, .Key = key, .Default = def, .LogSwitch = field, .On = "ON", .Off = "OFF",
            .Rule = KeyRule::SectionWhenUsed};
}

// Decimals and Scale keep their defaults of 0 and 1, so the value is a whole number held as
// written. The limits are doubles, which represent every 32-bit integer exactly.
constexpr SettingKey LogNumber(const char* key, const char* def, std::int32_t LS::*field, double min, double max)
{
    return {.Section = LOG, .Key = key, .Default = def, .LogNumber = field, .Rule = KeyRule::SectionWhenUsed,
            .Min = min, .Max = max};
}

// The array's size follows from the rows, so adding a key means adding one row at its place in the
// saved order. A key name alone is not unique: ECHO stands under both "TX Control" and "Display",
// so a row is identified by section and key together. The Here-Is rows come after MainTop,
// MainLeft and MainWidth, from which their defaults are computed.
constexpr std::array kKeys = {
    Text(S, "MyCall", "CALL NOT SET", &TS::MyCall),
    Integer("ComPort", "0", &TS::ComPort),
    Integer("IdleCountMax", "12", &TS::IdleCountMax, KeyRule::AtLeastTwo),
    Switch(TX, "TXEnabled", "OFF", &TS::TXEnabled, "ON", "OFF"),
    Integer("PTTOffDelay", "200", &TS::PTTOffDelay, KeyRule::BelowTwentyIsSixty),
    Integer("PTTOnDelay", "200", &TS::PTTOnDelay, KeyRule::BelowTwentyIsSixty),
    Integer("CTSDelay", "0", &TS::CTSDelay, KeyRule::Delay),
    Switch(TX, "RTSPulledUp", "DISABLED", &TS::RTSPulledUp, "ENABLED", "DISABLED"),
    Text(S, "ASCIIDataBits", "8", &TS::ASCIIDataBits),
    Text(S, "ASCIIParity", "NONE", &TS::ASCIIParity),
    Text(S, "ASCIIStopBits", "1", &TS::ASCIIStopBits),
    Text(S, "Code", "BAUDOT", &TS::Code),
    Text(TX, "TXMode", "CONT", &TS::TXMode),
    Text(S, "Rate", "45", &TS::Rate),
    Text(S, "PrintShift", "OFF", &TS::PrintShift),
    Text(S, "ASCIIEOL", "\\r\\n", &TS::ASCIIEOL, KeyRule::EmptyIsDefault),
    Text(S, "BaudotEOL", "\\r\\n<", &TS::BaudotEOL, KeyRule::EmptyIsDefault),
    Text(S, "BaudotSync", "<", &TS::BaudotSync, KeyRule::EmptyIsNotSaved),
    Text(S, "QBF", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789", &TS::QBF),
    Text(S, "DateFormat", "dddd, mmmm d, yyyy", &TS::DateFormat),
    Switch(S, "ZCZC", "ON", &TS::ZCZC, "ON", "OFF"),
    Text(S, "CustomMacro", "\\r\\r\\r\\r\\r\\r\\r\\nNNNN", &TS::CustomMacro),
    Text(TX, "Mode", "CHAR", &TS::Mode),
    Text(TX, "USOS", "OFF", &TS::USOS),
    Text(TX, "SYNC", "OFF", &TS::SYNC),
    Text(TX, "ECHO", "OFF", &TS::ECHO),
    Text(TX, "CTS", "ACTIVE", &TS::CTS),
    Text(D, "ECHO", "Red", &TS::EchoColor),
    Text(D, "ReceiveText", "Black", &TS::ReceiveText),
    Text(D, "Receive", "White", &TS::Receive),
    Text(D, "TransmitText", "Black", &TS::TransmitText),
    Text(D, "Transmit", "White", &TS::Transmit),
    Text(D, "TransmitHighLight", "Red", &TS::TransmitHighLight),
    Text(D, "TransmitFont", "Arial", &TS::TransmitFont),
    Text(D, "ReceiveFont", "Arial", &TS::ReceiveFont),
    Text(D, "TransmitFontSize", "10", &TS::TransmitFontSize),
    Text(D, "ReceiveFontSize", "10", &TS::ReceiveFontSize),
    Text(D, "ToolbarDimension", "1X10", &TS::ToolbarDimension),
    Text(D, "MainToolbar", "ON", &TS::MainToolbar),
    Text(D, "HereISToolbar", "ON", &TS::HereISToolbar),
    Text(D, "StatusBar", "ON", &TS::StatusBar),
    Geometry("MainTop", "10", &WG::MainTop),
    Geometry("MainLeft", "10", &WG::MainLeft),
    Geometry("MainWidth", "600", &WG::MainWidth),
    Geometry("MainHeight", "460", &WG::MainHeight),
    Geometry("TransmitHeight", "81", &WG::TransmitHeight),
    Geometry("HereISTop", nullptr, &WG::HereISTop),
    Geometry("HereISLeft", nullptr, &WG::HereISLeft),
    Port("COM1", 1),
    Port("COM2", 2),
    Port("COM3", 3),
    Port("COM4", 4),
    Port("COM5", 5),
    Port("COM6", 6),
    Port("COM7", 7),
    Port("COM8", 8),
    // Never written while empty, so a file without the section is saved without it.
    Text(kSectionKeying, "PTT", "", &TS::Ptt, KeyRule::EmptyIsNotSaved),
    // The sound-card port's modem: tones in whole Hz, the squelch as a signal quality
    // (1 is noise), the transmit level in percent of full scale.
    AudioNumber("MarkTone", "2125", &AS::MarkHz, 300, 2900),
    AudioNumber("Shift", "170", &AS::ShiftHz, 50, 1000),
    AudioSwitch("Reverse", "OFF", &AS::Reverse),
    AudioSwitch("AFC", "ON", &AS::Afc),
    AudioNumber("AFCRange", "75", &AS::AfcRangeHz, 10, 250),
    AudioChoice("AFCSpeed", "NORMAL", &AS::AfcSpeed, "SLOW|NORMAL|FAST"),
    AudioNumber("Squelch", "4", &AS::Squelch, 0, 50, 1),
    AudioChoice("FilterWidth", "NORMAL", &AS::FilterWidth, "NARROW|NORMAL|WIDE"),
    AudioChoice("DecodeTones", "BOTH", &AS::DecodeTones, "BOTH|MARK|SPACE"),
    AudioSwitch("AutoShiftRate", "OFF", &AS::AutoShiftRate),
    AudioNumber("TransmitLevel", "50", &AS::TransmitLevel, 0, 100, 0, 100),
    AudioText("InputDevice", &AS::InputDevice),
    AudioText("OutputDevice", &AS::OutputDevice),
    // The View menu's choice; absent until the operator makes one.
    Text(kSectionAudio, "TuningDisplay", "", &TS::TuningDisplay, KeyRule::EmptyIsNotSaved),
    // Off until the operator turns it on; like the receiver's keys, no section is added for it.
    SettingKey{.Section = kSectionAudio, .Key = "XYScope", .Default = "OFF", .Switch = &TS::XYScope, .On = "ON", .Off = "OFF",
               .Rule = kAudioRule},
    Text(kSectionAudio, "SignalBrowser", "", &TS::SignalBrowser, KeyRule::EmptyIsNotSaved),
    // The QSO log: written only once the file has the section or a value differs from these.
    LogText("File", "", &LS::File),
    LogSwitch("UDP", "OFF", &LS::Udp),
    LogText("UDPHost", "127.0.0.1", &LS::UdpHost),
    LogNumber("UDPPort", "2333", &LS::UdpPort, 1, 65535),
};
} // namespace

// The view refers to a constant with static lifetime, so it stays valid for the whole run and
// nothing is copied.
std::span<const SettingKey> SettingKeys() { return kKeys; }

std::string DefaultText(const SettingKey& key, const WindowGeometry& g)
{
    // Tests the pointer, not the text: an empty default such as that of InputDevice is returned as
    // it is.
    if (key.Default) return key.Default;
    if (key.Port) return DefaultPortDevice(key.Port);
    // The Here-Is bar stands against the main window's right edge, level with its top.
    if (key.Geometry == &WindowGeometry::HereISTop) return std::to_string(g.MainTop);
    // With the usual MainLeft of 10 and MainWidth of 600 the bar starts at 610.
    if (key.Geometry == &WindowGeometry::HereISLeft) {
        // Kept a number whatever the file holds, so a default never fails to convert.
        const std::int64_t right = std::int64_t{g.MainLeft} + g.MainWidth;
        // The sum is made in 64 bits because two 32-bit values can exceed 32: 2147483647 + 600
        // gives 2147484247, which is cut back to 2147483647.
        return std::to_string(std::clamp<std::int64_t>(right, INT32_MIN, INT32_MAX));
    }
    // For a row with neither a default, a port number nor a Here-Is target; kKeys holds none.
    return {};
}

} // namespace zorvek
