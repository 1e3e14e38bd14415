#include "settings/settingsio.h"

#include <algorithm>

#include "settings/convert.h"
#include "settings/inifile.h"

namespace zorvek {

namespace {

std::string PortKey(int n) { return "COM" + std::to_string(n); }

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

} // namespace

TerminalSettings SettingsBeforeLoading()
{
    TerminalSettings s;
    s.PTTOnDelay = 200;
    s.PTTOffDelay = 200;
    s.PrintShift = "OFF";
    s.BaudotSync = "<";
    return s;
}

void ReadSettingsFields(const std::string& iniFileName, TerminalSettings& s)
{
    // One read of the file; the same values as one GetStringFromIniFile per key.
    IniDocument doc;
    LoadIniFile(iniFileName, doc);  // unreadable reads as missing: every key its default
    auto text = [&](const char* section, const char* key, const char* def) {
        return doc.Get(section, key, def, kIniValueMax);
    };
    auto integer = [&](const char* section, const char* key, std::int32_t def) {
        return StrToInt(doc.Get(section, key, IntToStr(def), kIniValueMax));
    };
    const char* S = kSectionSettings;
    const char* TX = kSectionTXControl;
    const char* D = kSectionDisplay;

    // Plain text, so it is known even when a number below stops the load.
    for (int n = 1; n <= kPortCount; ++n)
        s.Ports[n - 1] = doc.Get(kSectionPorts, PortKey(n), DefaultPortDevice(n), kIniValueMax);

    s.MyCall = text(S, "MyCall", "CALL NOT SET");
    s.ComPort = integer(TX, "ComPort", 0);
    s.IdleCountMax = std::max<std::int32_t>(integer(TX, "IdleCountMax", 12), 2);
    s.ASCIIDataBits = text(S, "ASCIIDataBits", "8");
    s.ASCIIParity = text(S, "ASCIIParity", "NONE");
    s.ASCIIStopBits = text(S, "ASCIIStopBits", "1");
    s.PTTOffDelay = integer(TX, "PTTOffDelay", 200);
    s.PTTOnDelay = integer(TX, "PTTOnDelay", 200);
    // Too short a settle time would clip the first characters: fall back to a safe 60 ms.
    if (s.PTTOffDelay < 20) s.PTTOffDelay = 60;
    if (s.PTTOnDelay < 20) s.PTTOnDelay = 60;
    s.CTSDelay = integer(TX, "CTSDelay", 0);
    s.RTSPulledUp = text(TX, "RTSPulledUp", "DISABLED") == "ENABLED";
    s.Code = text(S, "Code", "BAUDOT");
    s.TXMode = text(TX, "TXMode", "CONT");
    s.Rate = text(S, "Rate", "45");
    s.PrintShift = text(S, "PrintShift", "OFF");
    s.ASCIIEOL = text(S, "ASCIIEOL", "\\r\\n");
    if (s.ASCIIEOL.empty()) s.ASCIIEOL = "\\r\\n";
    s.BaudotEOL = text(S, "BaudotEOL", "\\r\\n<");
    if (s.BaudotEOL.empty()) s.BaudotEOL = "\\r\\n<";
    s.BaudotSync = text(S, "BaudotSync", "<");  // empty is meaningful: the fixed idle character
    s.QBF = text(S, "QBF", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");
    s.DateFormat = text(S, "DateFormat", "dddd, mmmm d, yyyy");
    s.ZCZC = text(S, "ZCZC", "ON") == "ON";
    s.CustomMacro = text(S, "CustomMacro", "\\r\\r\\r\\r\\r\\r\\r\\nNNNN");
    s.Mode = text(TX, "Mode", "CHAR");
    s.USOS = text(TX, "USOS", "OFF");
    s.SYNC = text(TX, "SYNC", "OFF");
    s.ECHO = text(TX, "ECHO", "OFF");
    s.CTS = text(TX, "CTS", "ACTIVE");
    s.EchoColor = text(D, "ECHO", "Red");
    s.ReceiveText = text(D, "ReceiveText", "Black");
    s.Receive = text(D, "Receive", "White");
    s.TransmitText = text(D, "TransmitText", "Black");
    s.Transmit = text(D, "Transmit", "White");
    s.TransmitHighLight = text(D, "TransmitHighLight", "Red");
    s.TransmitFont = text(D, "TransmitFont", "Arial");
    s.ReceiveFont = text(D, "ReceiveFont", "Arial");
    s.TransmitFontSize = text(D, "TransmitFontSize", "10");
    s.ReceiveFontSize = text(D, "ReceiveFontSize", "10");
    s.ToolbarDimension = text(D, "ToolbarDimension", "1X10");
    s.MainToolbar = text(D, "MainToolbar", "ON");
    s.HereISToolbar = text(D, "HereISToolbar", "ON");
    s.StatusBar = text(D, "StatusBar", "ON");
}

std::int32_t ReadIniInteger(const std::string& iniFileName, const std::string& section,
                            const std::string& key, std::int32_t def)
{
    return StrToInt(GetStringFromIniFile(iniFileName, section, key, IntToStr(def)));
}

bool ReadTXEnabled(const std::string& iniFileName)
{
    return GetStringFromIniFile(iniFileName, kSectionTXControl, "TXEnabled", "OFF") == "ON";
}

bool WriteSettings(const std::string& iniFileName, const TerminalSettings& s, const WindowGeometry& g)
{
    // Read once, set every key, replace the file once: the same file as one
    // WriteStringToIniFile per key, without rewriting it some sixty times.
    IniDocument doc;
    if (!LoadIniFile(iniFileName, doc)) return false;  // never overwrite what we could not read
    bool all = true;
    auto put = [&](const char* section, const char* key, const std::string& value) {
        all = doc.Set(section, key, value) && all;
    };
    const char* S = kSectionSettings;
    const char* TX = kSectionTXControl;
    const char* D = kSectionDisplay;
    const char* P = kSectionPersistant;

    put(S, "MyCall", s.MyCall);
    put(TX, "ComPort", IntToStr(s.ComPort));
    put(TX, "IdleCountMax", IntToStr(s.IdleCountMax));
    put(TX, "TXEnabled", OnOff(s.TXEnabled));
    put(TX, "PTTOffDelay", IntToStr(s.PTTOffDelay));
    put(TX, "PTTOnDelay", IntToStr(s.PTTOnDelay));
    put(TX, "CTSDelay", IntToStr(s.CTSDelay));
    put(TX, "RTSPulledUp", s.RTSPulledUp ? "ENABLED" : "DISABLED");
    put(S, "ASCIIDataBits", s.ASCIIDataBits);
    put(S, "ASCIIParity", s.ASCIIParity);
    put(S, "ASCIIStopBits", s.ASCIIStopBits);
    put(S, "Code", s.Code);
    put(TX, "TXMode", s.TXMode);
    put(S, "Rate", s.Rate);
    put(S, "PrintShift", s.PrintShift);
    put(S, "ASCIIEOL", s.ASCIIEOL);
    put(S, "BaudotEOL", s.BaudotEOL);
    // An empty idle text is not saved: the key keeps whatever the file holds.
    if (!s.BaudotSync.empty()) put(S, "BaudotSync", s.BaudotSync);
    put(S, "QBF", s.QBF);
    put(S, "DateFormat", s.DateFormat);
    put(S, "ZCZC", OnOff(s.ZCZC));
    put(S, "CustomMacro", s.CustomMacro);
    put(TX, "Mode", s.Mode);
    put(TX, "USOS", s.USOS);
    put(TX, "SYNC", s.SYNC);
    put(TX, "ECHO", s.ECHO);
    put(TX, "CTS", s.CTS);
    put(D, "ECHO", s.EchoColor);
    put(D, "ReceiveText", s.ReceiveText);
    put(D, "Receive", s.Receive);
    put(D, "TransmitText", s.TransmitText);
    put(D, "Transmit", s.Transmit);
    put(D, "TransmitHighLight", s.TransmitHighLight);
    put(D, "TransmitFont", s.TransmitFont);
    put(D, "ReceiveFont", s.ReceiveFont);
    put(D, "TransmitFontSize", s.TransmitFontSize);
    put(D, "ReceiveFontSize", s.ReceiveFontSize);
    put(D, "ToolbarDimension", s.ToolbarDimension);
    put(D, "MainToolbar", s.MainToolbar);
    put(D, "HereISToolbar", s.HereISToolbar);
    put(D, "StatusBar", s.StatusBar);
    put(P, "MainTop", IntToStr(g.MainTop));
    put(P, "MainLeft", IntToStr(g.MainLeft));
    put(P, "MainWidth", IntToStr(g.MainWidth));
    put(P, "MainHeight", IntToStr(g.MainHeight));
    put(P, "TransmitHeight", IntToStr(g.TransmitHeight));
    put(P, "HereISTop", IntToStr(g.HereISTop));
    put(P, "HereISLeft", IntToStr(g.HereISLeft));
    for (int n = 1; n <= kPortCount; ++n) put(kSectionPorts, PortKey(n).c_str(), s.Ports[n - 1]);

    return SaveIniFile(iniFileName, doc) && all;
}

} // namespace zorvek
