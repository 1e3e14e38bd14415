#pragma once
// The status bar: three panels (transmit state, receive shift, UTC clock) refreshed every
// 55 ms (once a second while nothing moves, see StatusPace), which also paints the transmit
// frame in the colour of the keying state.

#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "operator/statuspace.h"
#include "codes/clocktext.h"

class QLabel;
class QString;
class QMainWindow;
class QStatusBar;
class QTimer;
class QWidget;

namespace zorvek {

class Clock;
class MenuMarks;
class Platform;
class TFramePanel;
struct TerminalRuntime;
struct TerminalSettings;

class TStatusPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = StatusPace::kBusyMs;

    // Builds the bar into the window and starts the timer. transmitPanel: whose frame
    // shows the keying state.
    TStatusPanel(Platform& platform, QMainWindow* window, TerminalSettings& settings, const TerminalRuntime& runtime,
                 TFramePanel* transmitPanel, MenuMarks& marks);

    // Where the UTC clock reads the time (tests fix it).
    void SetClock(const Clock& clock)
    {
        clock_ = &clock;
        clockSource_.clear();
    }
    // True when something shown changed.
    bool RefreshStatus();
    void Timer1Timer();
    // Whether the pump rests (no cycle moving): the refresh slows down while it does and
    // nothing shown changes.
    void SetPumpRestingQuery(std::function<bool()> query) { pumpResting_ = std::move(query); }
    // Whether the keying output may be keyed without a confirmation (shown as "???").
    void SetKeyingUnknownQuery(std::function<bool()> query) { keyingUnknown_ = std::move(query); }
    // Something moved outside the refresh (the pump was woken): back to the busy pace.
    void Quicken();
    // A passing note on the bar (10 s), over the panels.
    void ShowNotice(const QString& text);
    // The placeholder texts "PANEL 1" .. "PANEL 3", shown before the first refresh.
    void ShowPlaceholders();
    void StatusBarResize();
    // View > Status Bar.
    void ShowStatusBar(bool on);
    void StatusbarMenuClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After each timed refresh.
    void Refreshed();

private:
    Platform& platform_;
    QMainWindow* window_;
    TerminalSettings& settings_;
    const TerminalRuntime& runtime_;
    TFramePanel* transmitPanel_;
    MenuMarks& marks_;
    const Clock* clock_;
    bool Show(int panel, const std::string& text);
    int NeededWidth(int panel) const;
    void PlacePanels();

    UtcTimeTextCache clockText_;
    std::string clockSource_;  // the clock text the panel was last built from
    std::optional<std::string> shown_[3];  // what each panel shows, unless something else set it
    QStatusBar* StatusBar_;
    QWidget* panelArea_;
    std::array<int, 3> needed_{};  // the width each panel's text needs
    QLabel* statusPanels_[3];
    QTimer* Timer1_;
    std::function<bool()> pumpResting_;
    std::function<bool()> keyingUnknown_;
    StatusPace pace_;
};

} // namespace zorvek
