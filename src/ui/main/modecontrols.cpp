/*
 * Builds the main tool bar and carries out the mode changes that its buttons and the matching menu
 * items ask for. A click handler works out the new value and hands it to an Apply method, which
 * brings the button and, through MenuMarks, the menu into step; rate and code go on to the port
 * link. The rate controls share one state, the arrows' position, which is an index into
 * kRateTable. Keying, transmit enable and CTS changes go to the transmitter once it is set, and
 * are handled here until then.
 */
#include "ui/main/modecontrols.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include "settings/moderules.h"
#include "settings/terminalsettings.h"
#include "transmit/transmitter.h"
#include "ui/main/menumarks.h"
#include "ui/main/portlink.h"
#include "ui/main/terminalruntime.h"
#include "ui/support/binding.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/widgets/speedbutton.h"
#include "ui/widgets/updown.h"
#include "ui/widgets/toolbaroverflow.h"

namespace zorvek {

namespace {

// The bar's layout spacing is set to 0, so these fixed blanks provide the room between controls. A
// height of 1 keeps them from making the bar taller.
QWidget* Gap(int width, QWidget* parent)
{
    auto* gap = new QWidget(parent);
    gap->setFixedSize(width, 1);
    return gap;
}

QWidget* Divider(const char* name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setLineWidth(1);
    line->setFixedSize(2, 50);
    return line;
}

QIcon Picture(const char* name) { return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))); }

// An ON/OFF button shows the switch as caption and pressed state; the word stays as read.
bool ShowSwitch(TSpeedButton* button, const std::string& value)
{
    // Only the exact word "ON" counts as on; "on" or an empty string shows as OFF. The result is
    // returned so that the caller can give the menu the same reading.
    const bool on = value == "ON";
    button->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    button->SetDown(on);
    return on;
}

} // namespace

TModeControls::TModeControls(Platform& platform, QMainWindow* window, TerminalSettings& settings,
                             TerminalRuntime& runtime, TPortLink& port, MenuMarks& marks)
    : platform_(platform), window_(window), settings_(settings), runtime_(runtime), port_(port), marks_(marks)
{
    BuildToolBar(window);
}

// The tool bar: TX group, line group (code, rate with its arrows), USOS and SYNC, with
// sunken dividers between the groups.
void TModeControls::BuildToolBar(QMainWindow* window)
{
    MainToolBar_ = new QToolBar(QStringLiteral("MainToolBar"), window);
    MainToolBar_->setObjectName(QStringLiteral("MainToolBar"));
    MainToolBar_->setMovable(false);
    MainToolBar_->setFloatable(false);
    // A main window's context menu offers this action. Hiding the bar that way would bypass
    // ShowToolBar and leave the menu mark and the setting behind, so the action is hidden, and the
    // next line keeps right clicks on the bar from reaching the window's menu.
    MainToolBar_->toggleViewAction()->setVisible(false);
    MainToolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    MainToolBar_->layout()->setSpacing(0);
    MainToolBar_->layout()->setContentsMargins(1, 1, 1, 1);
    window->addToolBar(Qt::TopToolBarArea, MainToolBar_);
    NameToolBarOverflow(MainToolBar_);

    using Place = TSpeedButton::CaptionPlace;
    // `latching` is true for the buttons that show a two-state setting, and false for mode and
    // rate, which step through a list of values. The bar is the parent and so owns each button.
    auto button = [this](const char* name, const char* caption, Place place, bool latching, const char* picture) {
        auto* b = new TSpeedButton(QString::fromLatin1(name), QString::fromLatin1(caption), place, latching, MainToolBar_);
        b->setIcon(Picture(picture));
        return b;
    };
    ContImage1_ = Picture("cont-idle");
    ContImage2_ = Picture("cont-keyed");
    TXDisableSpeedButton_ = button("TXDisableSpeedButton", "TX DIS", Place::Below, true, "tx-enable");
    TXCONTSpeedButton_ = button("TXCONTSpeedButton", "CONT", Place::Below, true, "cont-idle");
    TXCONTSpeedButton_->setIcon(ContImage1_);
    TXModeSpeedButton_ = button("TXModeSpeedButton", "CHAR", Place::Below, false, "tx-mode");
    QWidget* panel8 = Divider("Panel8", MainToolBar_);
    CodeSpeedButton_ = button("CodeSpeedButton", "Baudot", Place::Above, true, "code");
    RateSpeedButton_ = button("RateSpeedButton", "30", Place::Above, false, "rate");
    // The limits lie one beyond the table at each end, whose indexes run from 0 to kRateCount - 1.
    // An arrow pressed at the first or last rate can thus still move the position, and
    // RateUpDownClick wraps it.
    RateUpDown_ = new TUpDown(QStringLiteral("RateUpDown"), -1, kRateCount, MainToolBar_);
    RateUpDown_->SetArrowNames(QStringLiteral("Rate up"), QStringLiteral("Rate down"));
    QWidget* panel9 = Divider("Panel9", MainToolBar_);
    USOSSpeedButton_ = button("USOSSpeedButton", "OFF", Place::Above, true, "usos");
    SyncSpeedButton_ = button("SyncSpeedButton", "OFF", Place::Above, true, "sync");
    // Their captions say only ON or OFF: assistive tools name them by what they switch and
    // read the state as checked or not.
    USOSSpeedButton_->setAccessibleName(QStringLiteral("USOS"));
    SyncSpeedButton_->setAccessibleName(QStringLiteral("SYNC"));

    // The order here is the order on screen. The arrows follow the rate button without a gap, so
    // that the two stand as one control.
    const std::initializer_list<QWidget*> row = {
        Gap(5, MainToolBar_), TXDisableSpeedButton_, Gap(5, MainToolBar_), TXCONTSpeedButton_,
        Gap(5, MainToolBar_), TXModeSpeedButton_, Gap(7, MainToolBar_), panel8, Gap(7, MainToolBar_),
        CodeSpeedButton_, Gap(5, MainToolBar_), RateSpeedButton_, RateUpDown_, Gap(7, MainToolBar_),
        panel9, Gap(7, MainToolBar_), USOSSpeedButton_, Gap(5, MainToolBar_), SyncSpeedButton_};
    for (QWidget* w : row) MainToolBar_->addWidget(w);

    auto bind = [this](TSpeedButton* b, void (TModeControls::*handler)()) {
        BindButton(b, platform_, window_, [this, handler] { (this->*handler)(); });
    };
    bind(TXDisableSpeedButton_, &TModeControls::TXDisableSpeedButtonClick);
    bind(TXCONTSpeedButton_, &TModeControls::TXCONTSpeedButtonClick);
    bind(TXModeSpeedButton_, &TModeControls::TXModeSpeedButtonClick);
    bind(CodeSpeedButton_, &TModeControls::CodeSpeedButtonClick);
    bind(RateSpeedButton_, &TModeControls::RateSpeedButtonClick);
    // The arrows are not a TSpeedButton, so `bind` cannot take them and the handler is wrapped in
    // Guarded here.
    connect(RateUpDown_, &TUpDown::Clicked, this, [this] { Guarded(platform_, window_, [this] { RateUpDownClick(); }); });
    bind(USOSSpeedButton_, &TModeControls::USOSSpeedButtonClick);
    bind(SyncSpeedButton_, &TModeControls::SyncSpeedButtonClick);

    // Moving over the bar releases the receive pane's lock.
    QList<QWidget*> watched = MainToolBar_->findChildren<QWidget*>();
    // findChildren returns only what exists at this moment, so this step has to come after the row
    // is filled.
    watched << MainToolBar_;
    for (QWidget* w : watched) {
        // Without tracking, Qt sends move events only while a mouse button is held down.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool TModeControls::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class returns false, so the control still receives it.
    if (event->type() == QEvent::MouseMove) emit MouseMovedOver();
    return QObject::eventFilter(watched, event);
}

// ---- rate ------------------------------------------------------------------------------

void TModeControls::ApplyRate(const std::string& rate)
{
    const RateChoice choice = ChooseRate(rate);
    settings_.Rate = choice.Rate;
    rateNumber_ = choice.RateNumber;
    // A negative index means the rate has no place in the table. The arrows then keep their old
    // position, and the next step starts from there.
    if (choice.Index >= 0) RateUpDown_->SetPosition(choice.Index);
    RateSpeedButton_->setText(QString::number(rateNumber_));
    // While the link waits on a network peer it queues this change for later, and it catches an
    // ECommError from the port itself. In both cases the steps below still run, so the menu mark
    // agrees with the caption.
    port_.SetPortRate(rateNumber_);
    marks_.CheckRate(settings_.Rate);
    port_.SettlePort();
}

void TModeControls::RateUpDownClick()
{
    // The arrows have already moved, so the position may be -1 or kRateCount. It must be wrapped
    // before it is used as an index into the table.
    RateUpDown_->SetPosition(WrapRatePosition(RateUpDown_->Position()));
    ApplyRate(std::string(kRateTable[RateUpDown_->Position()]));
}

void TModeControls::RateSpeedButtonClick()
{
    // Here nothing has moved yet, so the step of one is added first; the position after the last
    // rate, kRateCount, is wrapped like that of the arrows.
    RateUpDown_->SetPosition(WrapRatePosition(RateUpDown_->Position() + 1));
    ApplyRate(std::string(kRateTable[RateUpDown_->Position()]));
}

void TModeControls::RateMenuItemClick(int index)
{
    // Nothing wraps this value, so `index` must lie between 0 and kRateCount - 1.
    RateUpDown_->SetPosition(index);
    ApplyRate(std::string(kRateTable[RateUpDown_->Position()]));
}

// ---- code ------------------------------------------------------------------------------

void TModeControls::CodeSpeedButtonClick()
{
    // Stored before ApplyCode, because a failed change to Baudot can overwrite the setting with
    // ASCII; storing it afterwards would undo that fallback.
    settings_.Code = ToggledCode(settings_.Code);
    ApplyCode(settings_.Code);
}

void TModeControls::BaudotMenuClick()
{
    settings_.Code = "BAUDOT";
    ApplyCode(settings_.Code);
}

void TModeControls::ASCIIMenuClick()
{
    settings_.Code = "ASCII";
    ApplyCode(settings_.Code);
}

void TModeControls::ApplyCode(const std::string& code)
{
    // These hooks cover the settings and the display; the link adds those for the pump and the
    // port. It may keep a copy and run it after this method has returned, so the hooks capture
    // `this` and no locals.
    LineCodeHooks displays;
    // A callback rather than a set of values, so that a postponed change reads the rate and
    // framing in force when it is carried out.
    displays.ReadSettings = [this] {
        return LineCodeSettings{settings_.Rate, settings_.ASCIIDataBits, settings_.ASCIIParity,
                                settings_.ASCIIStopBits};
    };
    displays.ShowCaption = [this](const std::string& caption) { CodeSpeedButton_->setText(FromLatin1(caption)); };
    displays.ShowCode = [this](bool baudot) { ShowCode(baudot); };
    displays.FellBackToAscii = [this] { settings_.Code = "ASCII"; };
    port_.ApplyLineCode(code, displays);
}

void TModeControls::ShowCode(bool baudot)
{
    marks_.CheckCode(baudot);
    // The pressed state stands for ASCII, the raised one for Baudot.
    CodeSpeedButton_->SetDown(!baudot);
}

// ---- transmit mode -----------------------------------------------------------------------

void TModeControls::ApplyMode(const std::string& mode)
{
    // The normalised word is what the caption and the menu get too, so all three agree whatever
    // text came in.
    settings_.Mode = NormalisedMode(mode);
    TXModeSpeedButton_->setText(FromLatin1(settings_.Mode));
    marks_.CheckMode(settings_.Mode);
}

void TModeControls::TXModeSpeedButtonClick()
{
    // The current mode is read from the caption, which ApplyMode keeps equal to the setting. An
    // empty answer means there is no next mode, and nothing changes.
    const std::string next = NextMode(Latin1(TXModeSpeedButton_->text()));
    if (!next.empty()) ApplyMode(next);
}

void TModeControls::CharMenuClick()
{
    settings_.Mode = "CHAR";
    ApplyMode(settings_.Mode);
}

void TModeControls::WordMenuClick()
{
    settings_.Mode = "WORD";
    ApplyMode(settings_.Mode);
}

void TModeControls::LineMenuClick()
{
    settings_.Mode = "LINE";
    ApplyMode(settings_.Mode);
}

// ---- USOS, SYNC, echo ----------------------------------------------------------------------

void TModeControls::ApplyUSOS(const std::string& usos) { marks_.CheckUSOS(ShowSwitch(USOSSpeedButton_, usos)); }

// Like ApplyUSOS, this only shows the value; storing it is the caller's part, as in
// SyncSpeedButtonClick.
void TModeControls::ApplySync(const std::string& sync) { marks_.CheckSync(ShowSwitch(SyncSpeedButton_, sync)); }

void TModeControls::USOSSpeedButtonClick()
{
    settings_.USOS = ToggledSwitch(settings_.USOS);
    ApplyUSOS(settings_.USOS);
}

void TModeControls::SyncSpeedButtonClick()
{
    settings_.SYNC = ToggledSwitch(settings_.SYNC);
    ApplySync(settings_.SYNC);
}

// Echo has no button here, so only the menu shows it. This method stores the setting itself, which
// is why EchoMenuClick can pass the toggled word straight in.
void TModeControls::ApplyEcho(const std::string& echo)
{
    settings_.ECHO = NormalisedEcho(echo);
    marks_.CheckEcho(settings_.ECHO == "ON");
}

void TModeControls::EchoMenuClick() { ApplyEcho(ToggledSwitch(settings_.ECHO)); }

// ---- keying, transmit enable and CTS mode --------------------------------------------------
// The transmitter keys; these show its state. Before it exists only the settings change.

void TModeControls::ApplyTXMode(const std::string& mode)
{
    // `mode` may refer to this very setting, as when TXCONTSpeedButtonClick calls; assigning a
    // string to itself leaves it unchanged.
    settings_.TXMode = mode;
    const bool asr = mode == "ASR";
    TXCONTSpeedButton_->SetDown(asr);
    marks_.CheckASR(asr);
    TXCONTSpeedButton_->setText(FromLatin1(mode));
    // Entering CONT starts from the picture for not keyed. Other modes leave the picture as it
    // was.
    if (mode == "CONT") ShowContPicture(false);
}

void TModeControls::ShowContPicture(bool keyed) { TXCONTSpeedButton_->setIcon(keyed ? ContImage2_ : ContImage1_); }

void TModeControls::TXCONTSpeedButtonClick()
{
    // The transmitter takes over the whole change, so the handler must return here, or the setting
    // would be toggled below as well.
    if (transmitter_) {
        transmitter_->ToggleTXMode();
        return;
    }
    settings_.TXMode = ToggledKeying(settings_.TXMode);
    ApplyTXMode(settings_.TXMode);
}

void TModeControls::ShowTXEnabled(bool enabled)
{
    // The caption names the present state, not what a click would do: enabled shows "TX EN" and
    // pressed. The setting is not touched here.
    TXDisableSpeedButton_->setText(enabled ? QStringLiteral("TX EN") : QStringLiteral("TX DIS"));
    TXDisableSpeedButton_->SetDown(enabled);
    marks_.CheckTXEnabled(enabled);
}

void TModeControls::ApplyTXEnabled(bool enabled)
{
    if (transmitter_) {
        transmitter_->ApplyTXEnabled(enabled);
        return;
    }
    settings_.TXEnabled = enabled;
    ShowTXEnabled(enabled);
    // Disarmed on enabling as well as on disabling.
    runtime_.Transmit.DeadManArmed = false;
}

// The new state is derived from the setting, not from the button's own pressed state, so the
// button and the menu item give the same result.
void TModeControls::TXDisableSpeedButtonClick() { ApplyTXEnabled(!settings_.TXEnabled); }

void TModeControls::ShowCTSMode(const std::string& cts) { marks_.CheckCTSMode(cts); }

void TModeControls::ApplyCTSMode(const std::string& cts)
{
    if (transmitter_) {
        transmitter_->ApplyCTSMode(cts);
        return;
    }
    // Any other word, "active" in small letters for instance, leaves both the setting and the menu
    // marks as they were.
    if (cts != "ACTIVE" && cts != "IGNORE") return;
    settings_.CTS = cts;
    ShowCTSMode(cts);
}

// ---- view --------------------------------------------------------------------------------

void TModeControls::ShowToolBar(bool on)
{
    // Shows the state without storing it; ToolbarMenuClick updates the setting first and then
    // calls this.
    MainToolBar_->setVisible(on);
    marks_.CheckToolBar(on);
}

void TModeControls::ToolbarMenuClick()
{
    settings_.MainToolbar = ToggledSwitch(settings_.MainToolbar);
    ShowToolBar(settings_.MainToolbar == "ON");
}

} // namespace zorvek
