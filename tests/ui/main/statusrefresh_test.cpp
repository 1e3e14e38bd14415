// The status bar's texts and the transmit frame colour after a refresh.
#include <QLabel>
#include <QTimer>

#include "ui/widgets/framepanel.h"
#include "support/mainformfixture.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Checks what a refresh writes into the window's status labels and which colour it gives the
// transmit frame. The tests start the window, change its modes, then refresh by hand or by a timer
// tick and compare. The clock stands at 14:05:09 local time; UTC is local time plus the bias of
// -60 minutes, so the clock label must read 13:05:09.
class FixedClock : public Clock {
public:
    std::chrono::local_seconds LocalNow() const override
    {
        using namespace std::chrono;
        return local_days{2011y / November / 21} + 14h + 5min + 9s;
    }
    int TimeZoneBiasMinutes() const override { return -60; }
};

TEST_F(MainFormTest, StatusPanelsInAsciiAfterTheFirstRefresh)
{
    Start();
    FixedClock clock;
    form->StatusClock = &clock;
    // Until the first refresh the labels hold placeholders, numbered from 1 while the index starts
    // at 0.
    EXPECT_EQ(form->StatusPanels[1]->text(), QStringLiteral("PANEL 2"));
    form->RefreshStatus();
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral(" TX:  CONT OFF  |  CTS: ACTIVE OFF"));
    EXPECT_EQ(form->StatusPanels[1]->text(), QString());
    EXPECT_EQ(form->StatusPanels[2]->text(), QStringLiteral("13:05:09 UTC   "));

    form->ApplyCTSMode("IGNORE");
    form->ApplyTXMode("ASR");
    form->ApplyTXEnabled(true);
    form->PTTKeyed = true;
    form->RefreshStatus();
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral(" TX:  ASR  ON   |  CTS: IGNORE"));
}

TEST_F(MainFormTest, TheTimerRefreshesTheStatusEvery55Ms)
{
    Start();
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 55);
    EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("PANEL 1"));
    // The direct call runs the connected slots before it returns, so no real 55 ms pass.
    QMetaObject::invokeMethod(form->Timer1, "timeout", Qt::DirectConnection);  // one tick
    EXPECT_TRUE(form->StatusPanels[0]->text().startsWith(QStringLiteral(" TX: ")));
}

TEST_F(MainFormTest, TransmitFrameColourFollowsKeyingEnableAndKeyed)
{
    Start();
    const QColor lime(0, 255, 0), yellow(255, 255, 0), red(255, 0, 0);
    // CONT is lime as soon as it is enabled, ASR needs keying too, and disabled is red even when
    // keyed. The repeated yellow row checks the way back from red.
    const struct { const char* keying; bool enabled, keyed; QColor color; } cases[] = {
        {"ASR", true, true, lime},   {"ASR", true, false, yellow}, {"ASR", false, true, red},
        {"CONT", true, false, lime}, {"CONT", false, true, red},   {"ASR", true, false, yellow},
    };
    for (const auto& c : cases) {
        form->ApplyTXMode(c.keying);
        form->ApplyTXEnabled(c.enabled);
        form->PTTKeyed = c.keyed;
        form->RefreshStatus();
        EXPECT_EQ(form->TransmitPanel->FrameColor(), c.color) << c.keying << " " << c.enabled << " " << c.keyed;
    }
}

} // namespace
} // namespace zorvek
