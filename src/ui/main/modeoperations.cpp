// Mode operations of the main window: each sets one setting and brings the button
// caption, its pressed state and the menu check marks that show it into step. The
// line code and rate also reach the serial port.
#include <QAction>

#include <optional>
#include <utility>

#include "settings/convert.h"

#include "settings/moderules.h"
#include "ui/main/mainform.h"
#include "ui/support/latin1.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"

namespace zorvek {

namespace {

// The ASCII parity words; any other word leaves the port's parity as it is.
std::optional<LineParity> AsciiParity(const std::string& word)
{
    if (word == "NONE") return LineParity::None;
    if (word == "ODD") return LineParity::Odd;
    if (word == "EVEN") return LineParity::Even;
    if (word == "MARK") return LineParity::Mark;
    if (word == "SPACE") return LineParity::Space;
    return std::nullopt;
}

} // namespace

// ---- rate ------------------------------------------------------------------------------

void TMainForm::ApplyRate(const std::string& rate)
{
    const RateChoice choice = ChooseRate(rate);
    Settings.Rate = choice.Rate;
    RateNumber = choice.RateNumber;
    if (choice.Index >= 0) RateUpDown->SetPosition(choice.Index);
    RateSpeedButton->setText(QString::number(RateNumber));
    SetPortRate(RateNumber);
    CheckRateMenu(Settings.Rate);
    SettlePort();
}

void TMainForm::CheckRateMenu(const std::string& rate)
{
    for (int i = 0; i < kRateCount; ++i) RateMenuItems[i]->setChecked(kRateTable[i] == rate);
}

void TMainForm::RateUpDownClick()
{
    RateUpDown->SetPosition(WrapRatePosition(RateUpDown->Position()));
    ApplyRate(std::string(kRateTable[RateUpDown->Position()]));
}

void TMainForm::RateSpeedButtonClick()
{
    RateUpDown->SetPosition(WrapRatePosition(RateUpDown->Position() + 1));
    ApplyRate(std::string(kRateTable[RateUpDown->Position()]));
}

void TMainForm::RateMenuItemClick(int index)
{
    RateUpDown->SetPosition(index);
    ApplyRate(std::string(kRateTable[RateUpDown->Position()]));
}

// ---- code ------------------------------------------------------------------------------

void TMainForm::CodeSpeedButtonClick()
{
    Settings.Code = ToggledCode(Settings.Code);
    ApplyCode(Settings.Code);
}

void TMainForm::BaudotMenuClick()
{
    Settings.Code = "BAUDOT";
    ApplyCode(Settings.Code);
}

void TMainForm::ASCIIMenuClick()
{
    Settings.Code = "ASCII";
    ApplyCode(Settings.Code);
}

void TMainForm::ApplyCode(const std::string& code)
{
    // The pump's pause handles events, so another choice of code can arrive in the middle
    // of this one: it is applied when this one is done, and the port ends in the last.
    if (applyingCode_) {
        pendingCode_ = code;
        return;
    }
    pendingCode_.reset();
    {
        applyingCode_ = true;
        struct Applying {
            bool& flag;
            ~Applying() { flag = false; }
        } applying{applyingCode_};
        std::string value = code;
        if (value == "BAUDOT" && !ApplyBaudot()) {
            // Baudot needs an open port that takes 5-bit characters: fall back to ASCII.
            Settings.Code = value = "ASCII";
        }
        if (value == "ASCII") ApplyAscii();
        SettlePort();
    }
    if (auto next = std::exchange(pendingCode_, std::nullopt)) ApplyCode(*next);
}

bool TMainForm::ApplyBaudot()
{
    try {
        {
            PumpPause pause(*this);
            CodeSpeedButton->setText(QStringLiteral("BAUDOT"));
            if (CommPort->IsOpen()) CommPort->ClosePort();
            CommPort->SetBaudRate(StrToInt(Settings.Rate));
            CommPort->SetByteSize(5);
            CommPort->SetStopBits(LineStopBits::OneAndHalf);  // parity stays as it is
        }
        if (!CommPort->IsOpen()) SelectPort(Settings.ComPort);
        if (!CommPort->IsOpen()) return false;
        ShowCode(true);
        return true;
    } catch (const ECommError&) {
        // Opening errors were shown by SelectPort; the rest fall back silently.
        return false;
    }
}

void TMainForm::ApplyAscii()
{
    try {
        {
            PumpPause pause(*this);
            CodeSpeedButton->setText(QStringLiteral("ASCII"));
            CommPort->SetBaudRate(StrToInt(Settings.Rate));
            if (CommPort->IsOpen()) CommPort->ClosePort();
            CommPort->SetByteSize(Settings.ASCIIDataBits == "7" ? 7 : 8);
            if (const auto parity = AsciiParity(Settings.ASCIIParity)) CommPort->SetParity(*parity);
            CommPort->SetStopBits(Settings.ASCIIStopBits == "2" ? LineStopBits::Two : LineStopBits::One);
        }
        if (!CommPort->IsOpen()) SelectPort(Settings.ComPort);
        ShowCode(false);
    } catch (const ECommError&) {
        // Not shown; the remaining steps are skipped.
    }
}

TMainForm::PumpPause::PumpPause(TMainForm& form) : form_(form)
{
    if (form_.Pump) form_.Pump->Suspend();
    form_.Wait(10);
}

TMainForm::PumpPause::~PumpPause()
{
    // The pump may have been replaced meanwhile; whichever runs now goes on.
    if (form_.Pump) form_.Pump->Resume();
}

void TMainForm::ShowCode(bool baudot)
{
    BaudotMenu->setChecked(baudot);
    ASCIIMenu->setChecked(!baudot);
    CodeSpeedButton->SetDown(!baudot);
}

// ---- transmit mode -----------------------------------------------------------------------

void TMainForm::ApplyMode(const std::string& mode)
{
    Settings.Mode = NormalisedMode(mode);
    TXModeSpeedButton->setText(FromLatin1(Settings.Mode));
    CharMenu->setChecked(Settings.Mode == "CHAR");
    WordMenu->setChecked(Settings.Mode == "WORD");
    LineMenu->setChecked(Settings.Mode == "LINE");
}

void TMainForm::TXModeSpeedButtonClick()
{
    const std::string next = NextMode(Latin1(TXModeSpeedButton->text()));
    if (!next.empty()) ApplyMode(next);
}

void TMainForm::CharMenuClick()
{
    Settings.Mode = "CHAR";
    ApplyMode(Settings.Mode);
}

void TMainForm::WordMenuClick()
{
    Settings.Mode = "WORD";
    ApplyMode(Settings.Mode);
}

void TMainForm::LineMenuClick()
{
    Settings.Mode = "LINE";
    ApplyMode(Settings.Mode);
}

// ---- USOS, SYNC, echo ----------------------------------------------------------------------

void TMainForm::ApplyUSOS(const std::string& usos)
{
    const bool on = usos == "ON";
    USOSSpeedButton->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    USOSSpeedButton->SetDown(on);
    USOSMenu->setChecked(on);
}

void TMainForm::ApplySync(const std::string& sync)
{
    const bool on = sync == "ON";
    SyncSpeedButton->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    SyncSpeedButton->SetDown(on);
    SyncMenu->setChecked(on);
}

void TMainForm::USOSSpeedButtonClick()
{
    Settings.USOS = ToggledSwitch(Settings.USOS);
    ApplyUSOS(Settings.USOS);
}

void TMainForm::USOSMenuClick() { USOSSpeedButtonClick(); }

void TMainForm::SyncSpeedButtonClick()
{
    Settings.SYNC = ToggledSwitch(Settings.SYNC);
    ApplySync(Settings.SYNC);
}

void TMainForm::SyncMenuClick() { SyncSpeedButtonClick(); }

void TMainForm::ApplyEcho(const std::string& echo)
{
    Settings.ECHO = NormalisedEcho(echo);
    EchoMenu->setChecked(Settings.ECHO == "ON");
}

void TMainForm::EchoMenuClick() { ApplyEcho(ToggledSwitch(Settings.ECHO)); }

// ---- keying, transmit enable and CTS mode --------------------------------------------------
// Only the settings and their displays: keying the transmitter comes with the transmit
// engine.

void TMainForm::ApplyTXMode(const std::string& mode)
{
    Settings.TXMode = mode;
    const bool asr = mode == "ASR";
    TXCONTSpeedButton->SetDown(asr);
    ASRMenu->setChecked(asr);
    TXCONTSpeedButton->setText(FromLatin1(mode));
}

void TMainForm::TXCONTSpeedButtonClick()
{
    Settings.TXMode = ToggledKeying(Settings.TXMode);
    ApplyTXMode(Settings.TXMode);
}

void TMainForm::ASRMenuClick() { TXCONTSpeedButtonClick(); }

void TMainForm::ApplyTXEnabled(bool enabled)
{
    Settings.TXEnabled = enabled;
    TXDisableSpeedButton->setText(enabled ? QStringLiteral("TX EN") : QStringLiteral("TX DIS"));
    TXDisableSpeedButton->SetDown(enabled);
    TXENMenu->setChecked(enabled);
    DeadManArmed = false;
}

void TMainForm::TXDisableSpeedButtonClick() { ApplyTXEnabled(!Settings.TXEnabled); }

void TMainForm::TXENMenuClick() { TXDisableSpeedButtonClick(); }

void TMainForm::ApplyCTSMode(const std::string& cts)
{
    if (cts != "ACTIVE" && cts != "IGNORE") return;
    Settings.CTS = cts;
    Active1->setChecked(cts == "ACTIVE");
    Ignore1->setChecked(cts == "IGNORE");
}

void TMainForm::Active1Click() { ApplyCTSMode("ACTIVE"); }

void TMainForm::Ignore1Click() { ApplyCTSMode("IGNORE"); }

} // namespace zorvek
