#pragma once
// Every persisted choice of the operator, held as the INI file holds it: switches and
// modes stay words ("ON", "CONT", ...) compared exactly, so a word outside its set
// survives a load and save unchanged.

#include <array>
#include <cstdint>
#include <string>

#include "settings/audiosettings.h"
#include "settings/logsettings.h"

namespace zorvek {

// Section names of the INI file ("Persistant" is spelt as operators' files have it).
inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionTXControl = "TX Control";
inline constexpr const char* kSectionDisplay = "Display";
inline constexpr const char* kSectionPersistant = "Persistant";
// COM1..COM8 to device names; not part of the original record, ours on Linux.
inline constexpr const char* kSectionPorts = "Ports";
// Where the transmitter is keyed (key "PTT"); ours too, so files without it stay valid.
inline constexpr const char* kSectionKeying = "Keying";

inline constexpr int kPortCount = 8;

struct TerminalSettings {
    std::string MyCall;
    std::int32_t ComPort = 0;
    std::int32_t IdleCountMax = 0;
    std::string ASCIIDataBits;
    std::string ASCIIParity;
    std::string ASCIIStopBits;
    std::int32_t PTTOffDelay = 0;
    std::int32_t PTTOnDelay = 0;
    std::int32_t CTSDelay = 0;
    bool RTSPulledUp = false;
    std::string Code;
    std::string TXMode;
    std::string Rate;
    std::string PrintShift;
    std::string ASCIIEOL;   // escape text: backslash-r, backslash-n stay literal here
    std::string BaudotEOL;  // escape text
    std::string BaudotSync;
    std::string QBF;
    std::string DateFormat;
    bool ZCZC = false;
    std::string CustomMacro;  // escape text
    std::string Mode;
    std::string USOS;
    std::string SYNC;
    std::string ECHO;       // "TX Control" / "ECHO": the echo switch
    std::string CTS;
    std::string EchoColor;  // "Display" / "ECHO": the echo colour
    std::string ReceiveText;
    std::string Receive;
    std::string TransmitText;
    std::string Transmit;
    std::string TransmitHighLight;
    std::string TransmitFont;
    std::string ReceiveFont;
    std::string TransmitFontSize;
    std::string ReceiveFontSize;
    std::string ToolbarDimension;
    std::string MainToolbar;
    std::string HereISToolbar;
    std::string StatusBar;
    std::int32_t HereISTop = 0;
    std::int32_t HereISLeft = 0;
    bool TXEnabled = false;

    // Device behind COM1..COM8 (index 0 is COM1); "loop" is the loopback plug.
    std::array<std::string, kPortCount> Ports;
    // "Keying" / "PTT" as read; empty when the file has no such key (keying on RTS).
    std::string Ptt;
    // Section "Audio": the sound-card port's modem.
    AudioSettings Audio;
    // "Audio" / "TuningDisplay": "ON" or "OFF" once the operator has chosen; empty while
    // the file has no such key (the display then follows the port: shown on a sound card).
    std::string TuningDisplay;
    // "Audio" / "XYScope": the crossed-ellipse tuning scope beside the waterfall (View menu).
    bool XYScope = false;
    // "Audio" / "SignalBrowser": "ON" shows the signal browser's pane; anything else hides it.
    std::string SignalBrowser;
    // Section "Log": the QSO log's file and the station logger over UDP.
    LogSettings Log;

    bool operator==(const TerminalSettings&) const = default;
};

// Window geometry, section "Persistant": it goes straight to and from the windows, except
// the Here-Is bar's place, which the record also keeps.
struct WindowGeometry {
    std::int32_t MainTop = 10, MainLeft = 10, MainWidth = 600, MainHeight = 460;
    std::int32_t TransmitHeight = 81;
    std::int32_t HereISTop = 0, HereISLeft = 0;

    bool operator==(const WindowGeometry&) const = default;
};

// The default device of COMn (n = 1..8): /dev/ttyS0../dev/ttyS3, then
// /dev/ttyUSB0../dev/ttyUSB3. Empty for any other n.
std::string DefaultPortDevice(int n);

} // namespace zorvek
