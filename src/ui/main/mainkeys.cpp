// The main window's part of the keyboard: the key table's commands, the macros with the
// settings, the HisCall box and the clock, the callsign buttons and the My Call box.
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <optional>

#include "codes/clock.h"
#include "settings/moderules.h"
#include "operator/callsigns.h"
#include "operator/macros.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/keyboard/hiscallbox.h"
#include "ui/keyboard/keytable.h"
#include "ui/keyboard/paneinserting.h"
#include "ui/log/qsologger.h"
#include "ui/main/mainform.h"
#include "ui/main/mainmenu.h"
#include "ui/main/modecontrols.h"
#include "ui/main/portlink.h"
#include "ui/receive/receivepane.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

// The name is put in capitals while it is still Unicode text and turned into Latin-1 bytes only
// afterwards.
std::string Capitals(const QString& name) { return Latin1(name.toUpper()); }

// The operator's locale names the days and months; the stamps show them in capitals.
DateNames QtLocaleDateNames()
{
    // Built anew on each call, so the names follow whatever default locale Qt has at that moment.
    const QLocale locale;
    DateNames names;
    // Slot 0 is Sunday and asks Qt for day 7; slot 1 is Monday and asks for day 1, on to slot 6,
    // Saturday, with day 6.
    for (int day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : day;  // Qt counts from Monday, the names from Sunday
        names.ShortDayNames[day] = Capitals(locale.dayName(qtDay, QLocale::ShortFormat));
        names.LongDayNames[day] = Capitals(locale.dayName(qtDay, QLocale::LongFormat));
    }
    // Qt numbers months from 1, so slot 0 asks for month 1 and slot 11 for month 12.
    for (int month = 0; month < 12; ++month) {
        names.ShortMonthNames[month] = Capitals(locale.monthName(month + 1, QLocale::ShortFormat));
        names.LongMonthNames[month] = Capitals(locale.monthName(month + 1, QLocale::LongFormat));
    }
    return names;
}

} // namespace

// Must run after BuildLayout, which creates the panes, the HisCall box and the two buttons wired
// here.
void TMainForm::ConnectKeyboard()
{
    // The sent position is handed over as a function because it moves while text goes out; a
    // number taken here would soon be stale.
    keyTable_->SetTransmitPane(TransmitMemo_, [this] { return transmitPane_->SentPosition(); });
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(TransmitMemo_),
                       static_cast<QWidget*>(ReceiveMemo_), static_cast<QWidget*>(HisCallEdit_)})
        keyTable_->Watch(w);
    new THisCallBox(HisCallEdit_, TransmitMemo_);
    connect(HisDeMyButton_, &QPushButton::clicked, this,
            [this] { Guarded(platform_, this, [this] { HisDeMyButtonClick(); }); });
    connect(DeMyButton_, &QPushButton::clicked, this,
            [this] { Guarded(platform_, this, [this] { DeMyButtonClick(); }); });
    menu_->BindMyCall([this] { EnterMyCall(); });
}

// The HisCall box is read at each expansion, so a macro uses the callsign as it stands then. The
// date names go in as a function, which leaves it to the macro code when to build them.
std::string TMainForm::ExpandMacros(std::string_view codes)
{
    const std::string hisCall = Latin1(HisCallEdit_->text());
    // The zorvek:: is needed: inside the class the plain name finds this one-argument member,
    // which hides the free function.
    return zorvek::ExpandMacros(codes, MacroSourcesOf(settings_, hisCall, SystemClock::Instance(), QtLocaleDateNames));
}

void TMainForm::InsertMacroText(const std::string& text) { InsertMacroIntoPane(TransmitMemo_, text); }

void TMainForm::HisDeMyButtonClick()
{
    InsertButtonIntoPane(TransmitMemo_, HisDeMyText(Latin1(HisCallEdit_->text()), settings_.MyCall));
    TransmitMemo_->setFocus();
}

void TMainForm::DeMyButtonClick()
{
    InsertButtonIntoPane(TransmitMemo_, DeMyText(settings_.MyCall));
    TransmitMemo_->setFocus();
}

void TMainForm::EnterMyCall()
{
    const QString shown = FromLatin1(settings_.MyCall);
    const std::optional<QString> answer = platform_.inputBox(this, FromLatin1(kMyCallBoxCaption),
                                                             FromLatin1(kMyCallBoxPrompt), shown);
    // A cancelled box gives no answer, so the shown call goes through EnteredMyCall as if
    // confirmed unchanged.
    settings_.MyCall = EnteredMyCall(settings_.MyCall, Latin1(answer.value_or(shown)));
    // The title is made from the stored call, not the typed text, so it shows what EnteredMyCall
    // settled on.
    setWindowTitle(FromLatin1(MainWindowCaption(settings_.MyCall)));
}

void TMainForm::LogQso() { logger_->LogQso(); }

// With the shortcut reason QLineEdit selects its text if nothing is selected yet, so typing
// replaces the previous callsign.
void TMainForm::FocusHisCall() { HisCallEdit_->setFocus(Qt::ShortcutFocusReason); }

// Sets the running receive state only; the settings are not touched.
void TMainForm::SetReceiveFigures(bool figures) { runtime_.ReceiveShift = figures ? ShiftState::FIGS : ShiftState::LTRS; }

void TMainForm::SwitchPrintShift() { settings_.PrintShift = ToggledSwitch(settings_.PrintShift); }

void TMainForm::ClearReceivePane() { receivePane_->ClearRXALTU1Click(); }

void TMainForm::ClearTransmitPane() { transmitPane_->ClearByKey(); }

void TMainForm::ShowHotkeys() { menu_->Hotkeys1Click(); }
void TMainForm::ChooseFonts() { Fonts1Click(); }
// The very operation of the Code button: the setting, the encoder, the port, the status bar
// and the saved file change together.
void TMainForm::SwitchCode() { modes_->CodeSpeedButtonClick(); }
void TMainForm::NextRate() { modes_->RateSpeedButtonClick(); }
void TMainForm::SwitchUSOS() { modes_->USOSSpeedButtonClick(); }
void TMainForm::NextTXMode() { modes_->TXModeSpeedButtonClick(); }
void TMainForm::SwitchSync() { modes_->SyncSpeedButtonClick(); }
void TMainForm::SwitchKeying() { modes_->TXCONTSpeedButtonClick(); }
void TMainForm::SwitchTXEnabled() { modes_->TXDisableSpeedButtonClick(); }
// Unlike SwitchTXEnabled this sets a fixed state, so a repeated call leaves transmit disabled
// instead of turning it on again.
void TMainForm::ReleaseTransmitter() { modes_->ApplyTXEnabled(false); }

} // namespace zorvek
