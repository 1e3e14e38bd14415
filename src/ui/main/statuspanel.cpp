#include "ui/main/statuspanel.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <chrono>

#include "codes/clock.h"
#include "codes/clocktext.h"
#include "settings/moderules.h"
#include "settings/terminalsettings.h"
#include "operator/statustext.h"
#include "ui/main/menumarks.h"
#include "ui/main/terminalruntime.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/widgets/framepanel.h"

namespace zorvek {

namespace {

constexpr int kStatusBarHeight = 22;

} // namespace

TStatusPanel::TStatusPanel(Platform& platform, QMainWindow* window, TerminalSettings& settings,
                           const TerminalRuntime& runtime, TFramePanel* transmitPanel, MenuMarks& marks)
    : platform_(platform),
      window_(window),
      settings_(settings),
      runtime_(runtime),
      transmitPanel_(transmitPanel),
      marks_(marks),
      clock_(&SystemClock::Instance())
{
    StatusBar_ = new QStatusBar(window);
    StatusBar_->setObjectName(QStringLiteral("StatusBar"));
    StatusBar_->setSizeGripEnabled(false);
    StatusBar_->setFixedHeight(kStatusBarHeight);
    // The panels sit on a plain widget of their own: a label whose text changes asks its
    // parent for a new layout, and a status bar answers that by repainting itself whole, so
    // the clock's tick would repaint all three panels every second instead of its own.
    panelArea_ = new QWidget(StatusBar_);
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(panelArea_);
        // Opaque: a repaint of its text (the clock's, every second) paints nothing beneath.
        statusPanels_[i]->setAutoFillBackground(true);
        statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusPanels_[i]->setTextFormat(Qt::PlainText);
        statusPanels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Placed by StatusBarResize, not by a layout, so their widths never hold the
        // window at a minimum size.
    }
    statusPanels_[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    window->setStatusBar(StatusBar_);
    StatusBar_->installEventFilter(this);

    Timer1_ = new QTimer(window);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kIntervalMs);
    // Precise: the quiet refresh aims just past the turn of a second, which a coarse timer
    // could reach a twentieth of its interval early.
    Timer1_->setTimerType(Qt::PreciseTimer);
    connect(Timer1_, &QTimer::timeout, this, [this] { Guarded(platform_, window_, [this] { Timer1Timer(); }); });
    Timer1_->start();
}

bool TStatusPanel::RefreshStatus()
{
    const TransmitStatus tx{settings_.TXMode, settings_.TXEnabled, runtime_.Transmit.PTTApplied, settings_.CTS,
                            runtime_.Transmit.CTSSeen, keyingUnknown_ && keyingUnknown_()};
    // Most refreshes change nothing: a label is only touched when its text changed.
    bool changed = Show(0, TransmitStatusText(tx));
    changed = Show(1, ShiftStatusText(settings_.Code, runtime_.ReceiveShift == ShiftState::LTRS, settings_.PrintShift)) ||
              changed;
    // The clock's text is built again only when the second changed; the clock alone is no
    // reason for the busy pace.
    const std::string& clockText = clockText_.Text(*clock_);
    if (clockText != clockSource_) {
        clockSource_ = clockText;
        Show(2, ClockStatusText(clockText));
    }
    const Rgb frame = TransmitFrameColor(settings_.TXMode, settings_.TXEnabled, runtime_.Transmit.PTTApplied);
    const QColor colour(frame.R, frame.G, frame.B);
    changed = changed || transmitPanel_->FrameColor() != colour;
    transmitPanel_->SetFrameColor(colour);  // repaints on change only
    return changed;
}

void TStatusPanel::Timer1Timer()
{
    const bool changed = RefreshStatus();
    emit Refreshed();
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto msIntoSecond = static_cast<int>(
        (std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) % std::chrono::seconds(1)).count());
    const int interval = pace_.AfterRefresh(changed, pumpResting_ && pumpResting_(), msIntoSecond);
    if (Timer1_->interval() != interval) Timer1_->setInterval(interval);
}

void TStatusPanel::Quicken()
{
    pace_.Stir();
    // Restarting a slow timer at the busy interval: the next refresh comes within 55 ms.
    if (Timer1_->interval() != pace_.Interval()) Timer1_->start(pace_.Interval());
}

bool TStatusPanel::Show(int panel, const std::string& text)
{
    if (shown_[panel] && *shown_[panel] == text) return false;
    shown_[panel] = text;
    statusPanels_[panel]->setText(FromLatin1(text));
    // A text cut by a very narrow window is still read whole from its tip.
    statusPanels_[panel]->setToolTip(statusPanels_[panel]->text().trimmed());
    // Only this panel's text is measured again: the clock changes every second.
    needed_[static_cast<std::size_t>(panel)] = NeededWidth(panel);
    PlacePanels();
    return true;
}

void TStatusPanel::ShowPlaceholders()
{
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i]->setText(QStringLiteral("PANEL %1").arg(i + 1));
        shown_[i].reset();
    }
    clockSource_.clear();
    StatusBarResize();
}

int TStatusPanel::NeededWidth(int panel) const
{
    const QLabel* label = statusPanels_[panel];
    return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + 6;
}

void TStatusPanel::StatusBarResize()
{
    for (int i = 0; i < 3; ++i) needed_[static_cast<std::size_t>(i)] = NeededWidth(i);
    PlacePanels();
}

void TStatusPanel::PlacePanels()
{
    // Thirds of the bar while the texts fit them; in a narrow window by what each text needs.
    const std::array<int, 3> widths = StatusPanelWidths(StatusBar_->width(), needed_);
    const int height = StatusBar_->height();
    panelArea_->setGeometry(0, 0, StatusBar_->width(), height);
    int left = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        statusPanels_[i]->setGeometry(left, 0, widths[i], height);
        left += widths[i];
    }
}

bool TStatusPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == StatusBar_)
        Guarded(platform_, window_, [this] { StatusBarResize(); });
    return QObject::eventFilter(watched, event);
}

void TStatusPanel::ShowStatusBar(bool on)
{
    StatusBar_->setVisible(on);
    marks_.CheckStatusBar(on);
}

void TStatusPanel::StatusbarMenuClick()
{
    settings_.StatusBar = ToggledSwitch(settings_.StatusBar);
    ShowStatusBar(settings_.StatusBar == "ON");
}

} // namespace zorvek

namespace zorvek {

void TStatusPanel::ShowNotice(const QString& text) { StatusBar_->showMessage(text, 10000); }

} // namespace zorvek
