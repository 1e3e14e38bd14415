// The status bar's texts and the transmit frame colour after a refresh.
#include "ui/main/statuspanel.h"

#include <QLabel>
#include <QStatusBar>
#include <QMainWindow>
#include <QTimer>

#include "codes/clock.h"
#include "settings/terminalsettings.h"
#include "support/mainformfixture.h"
#include "ui/main/mainmenu.h"
#include "ui/main/terminalruntime.h"
#include "ui/widgets/framepanel.h"
#include "support/fixedclock.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Monday 21 November 2011, 14:05:09 local time, an hour ahead of UTC.
testkit::FixedClock MondayAfternoon()
{
    using namespace std::chrono;
    return testkit::FixedClock(local_days{2011y / November / 21} + 14h + 5min + 9s, -60);
}

// The panel in a window of its own, on settings and runtime fields the test sets.
class StatusPanelTest : public ::testing::Test {
protected:
    testkit::FakePlatform platform_;
    QMainWindow window_;
    TerminalSettings settings_;
    TerminalRuntime runtime_;
    testkit::FixedClock clock_ = MondayAfternoon();
    TMainMenu menu_{platform_, &window_};
    TFramePanel* transmitPanel_ = new TFramePanel(QStringLiteral("TransmitPanel"), QColor(255, 0, 0), &window_);
    TStatusPanel status_{platform_, &window_, settings_, runtime_, transmitPanel_, menu_};

    StatusPanelTest()
    {
        settings_.Code = "ASCII";
        settings_.TXMode = "CONT";
        settings_.TXEnabled = false;
        settings_.CTS = "ACTIVE";
        settings_.PrintShift = "OFF";
        status_.SetClock(clock_);
    }
    QString Panel(int i) const
    {
        return window_.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
    }
};

TEST_F(StatusPanelTest, PanelsShowTransmitStateShiftAndUtcClock)
{
    status_.ShowPlaceholders();
    EXPECT_EQ(Panel(1), QStringLiteral("PANEL 2"));
    status_.RefreshStatus();
    EXPECT_EQ(Panel(0), QStringLiteral(" TX:  CONT OFF  |  CTS: ACTIVE OFF"));
    EXPECT_EQ(Panel(1), QString());  // ASCII has no shift
    EXPECT_EQ(Panel(2), QStringLiteral("13:05:09 UTC   "));

    settings_.CTS = "IGNORE";
    settings_.TXMode = "ASR";
    settings_.TXEnabled = true;
    runtime_.Transmit.PTTApplied = true;
    status_.RefreshStatus();
    EXPECT_EQ(Panel(0), QStringLiteral(" TX:  ASR  ON   |  CTS: IGNORE"));
}

TEST_F(StatusPanelTest, TransmitFrameColourFollowsKeyingEnableAndKeyed)
{
    const QColor lime(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);
    const struct { const char* Keying; bool Enabled, Keyed; QColor Color; } cases[] = {
        {"ASR", true, true, lime},   {"ASR", true, false, yellow}, {"ASR", false, true, red},
        {"CONT", true, false, lime}, {"CONT", false, true, red},   {"ASR", true, false, yellow},
    };
    for (const auto& c : cases) {
        settings_.TXMode = c.Keying;
        settings_.TXEnabled = c.Enabled;
        runtime_.Transmit.PTTApplied = c.Keyed;
        status_.RefreshStatus();
        EXPECT_EQ(transmitPanel_->FrameColor(), c.Color) << c.Keying << " " << c.Enabled << " " << c.Keyed;
    }
}

TEST_F(MainFormTest, TheTimerRefreshesTheStatusEvery55Ms)
{
    Start();
    auto* timer = Find<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 55);
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QStringLiteral("PANEL 1"));
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);  // one tick
    EXPECT_TRUE(Find<QLabel>("StatusPanel0")->text().startsWith(QStringLiteral(" TX: ")));
    // The window's settings reach the panel: enabling TX shows on the next tick.
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->FrameColor(), QColor(255, 0, 0));
    form_->ModeControls().ApplyTXEnabled(true);
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->FrameColor(), QColor(0, 255, 0));
}

// In a window too narrow for thirds, the transmit state is not cut to its first words
// while the clock's panel has room to spare; each text can be read whole from its tip.
TEST_F(MainFormTest, ANarrowWindowCutsNoStatusTextWhileAnotherPanelHasRoom)
{
    Start();
    Show();
    auto* timer = Find<QTimer>("Timer1");
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    form_->resize(560, form_->height());
    QCoreApplication::processEvents();
    auto* bar = Find<QStatusBar>("StatusBar");
    int needed = 0;
    for (const char* name : {"StatusPanel0", "StatusPanel1", "StatusPanel2"}) {
        auto* panel = Find<QLabel>(name);
        needed += panel->fontMetrics().horizontalAdvance(panel->text()) + 2 * panel->frameWidth();
    }
    ASSERT_LE(needed, bar->width()) << "the window is too narrow for the test";
    for (const char* name : {"StatusPanel0", "StatusPanel1", "StatusPanel2"}) {
        auto* panel = Find<QLabel>(name);
        EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()) + 2 * panel->frameWidth())
            << name << ": " << panel->text().toStdString();
        EXPECT_EQ(panel->toolTip(), panel->text().trimmed()) << name;
    }
}

} // namespace
} // namespace zorvek
