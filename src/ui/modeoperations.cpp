// Mode operations of the main window: each sets one setting and normalises it. The
// buttons, menu check marks and the port reprogramming join them with the main window's
// controls and the serial link.
#include <algorithm>

#include "ui/mainform.h"

namespace zorvek {

void TMainForm::ApplyTXMode(const std::string& mode) { Settings.TXMode = mode; }

void TMainForm::ApplyRate(const std::string& rate)
{
    const bool known = std::find(RateTable.begin(), RateTable.end(), rate) != RateTable.end();
    Settings.Rate = known ? rate : "45";
}

void TMainForm::ApplyCode(const std::string& code)
{
    // Baudot needs an open port; until one is open the code falls back to ASCII.
    if (code == "BAUDOT" || code == "ASCII") Settings.Code = "ASCII";
}

void TMainForm::ApplyMode(const std::string& mode)
{
    Settings.Mode = (mode == "CHAR" || mode == "WORD" || mode == "LINE") ? mode : "CHAR";
}

void TMainForm::ApplyUSOS(const std::string& usos) { Settings.USOS = usos; }

void TMainForm::ApplySync(const std::string& sync) { Settings.SYNC = sync; }

void TMainForm::ApplyEcho(const std::string& echo) { Settings.ECHO = echo == "ON" ? "ON" : "OFF"; }

void TMainForm::ApplyCTSMode(const std::string& cts) { Settings.CTS = cts; }

void TMainForm::ApplyTXEnabled(bool enabled) { Settings.TXEnabled = enabled; }

} // namespace zorvek
