// The status bar's 55 ms refresh with the transmit frame colour, and the view commands
// that show or hide the tool bar and the status bar.
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include "codes/clocktext.h"
#include "transmit/statustext.h"
#include "ui/widgets/framepanel.h"
#include "ui/main/mainform.h"

namespace zorvek {

void TMainForm::Timer1Timer() { RefreshStatus(); }

void TMainForm::RefreshStatus()
{
    const TransmitStatus tx{Settings.TXMode, Settings.TXEnabled, PTTKeyed, Settings.CTS, CTSSeen};
    StatusPanels[0]->setText(QString::fromLatin1(TransmitStatusText(tx)));
    StatusPanels[1]->setText(QString::fromLatin1(
        ShiftStatusText(Settings.Code, ReceiveShift == ShiftState::LTRS, Settings.PrintShift)));
    StatusPanels[2]->setText(QString::fromLatin1(ClockStatusText(UtcTimeText(*StatusClock))));
    const Rgb frame = TransmitFrameColor(Settings.TXMode, Settings.TXEnabled, PTTKeyed);
    TransmitPanel->SetFrameColor(QColor(frame.r, frame.g, frame.b));  // repaints on change only
}

void TMainForm::StatusBarResize()
{
    // Thirds of the bar; the right panel also takes what the division leaves over.
    const int third = StatusBar->width() / 3;
    const int height = StatusBar->height();
    StatusPanels[0]->setGeometry(0, 0, third, height);
    StatusPanels[1]->setGeometry(third, 0, third, height);
    StatusPanels[2]->setGeometry(2 * third, 0, StatusBar->width() - 2 * third, height);
}

void TMainForm::ShowToolBar(bool on)
{
    MainToolBar->setVisible(on);
    ToolbarMenu->setChecked(on);
}

void TMainForm::ShowStatusBar(bool on)
{
    StatusBar->setVisible(on);
    StatusbarMenu->setChecked(on);
}

void TMainForm::ToolbarMenuClick()
{
    Settings.MainToolbar = Settings.MainToolbar == "ON" ? "OFF" : "ON";
    ShowToolBar(Settings.MainToolbar == "ON");
}

void TMainForm::StatusbarMenuClick()
{
    Settings.StatusBar = Settings.StatusBar == "ON" ? "OFF" : "ON";
    ShowStatusBar(Settings.StatusBar == "ON");
}

} // namespace zorvek
