#include "ui/main/mainform.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "settings/convert.h"
#include "settings/inifile.h"
#include "ui/support/errorbox.h"
#include "codes/linebreaks.h"
#include "ui/support/delay.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/support/qtcolor.h"
#include "ui/widgets/rxbuffer.h"

// Resources of a static library are registered by hand.
static void InitIcons() { Q_INIT_RESOURCE(icons); }

namespace zorvek {

namespace {

// A pane's background (Base) or default text colour (Text) from a colour name.
void SetPaneColor(TRxBuffer* pane, QPalette::ColorRole role, const std::string& name)
{
    QPalette p = pane->palette();
    p.setColor(role, QColorFromName(name));
    pane->setPalette(p);
}

} // namespace

TMainForm::TMainForm(Platform& platform, const QString& iniFileName, MainFormSeams seams)
    : QMainWindow(nullptr), IniFileName(iniFileName), platform_(platform), seams_(std::move(seams))
{
    InitIcons();
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tx-enable.svg")));
    BuildLayout();
    BuildToolBar();
    BuildMenus();
    BuildPopups();
    ConnectReceivePane();
    resize(541, 341);
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::Wait(int ms)
{
    if (seams_.Delay)
        seams_.Delay(ms);
    else
        Delay(ms);
}

void TMainForm::FormDestroy()
{
    // The pump stops first so no cycle touches a port that is closing; then the file
    // lines go, then the port (which ends reader and writer).
    StopPump();
    FileLines.clear();
    CommPort.reset();
}

void TMainForm::RunFormCreate()
{
    Guarded(platform_, this, [this] { FormCreate(); });
}

void TMainForm::FormCreate()
{
    CreateCommPort();  // closed, with the device defaults
    // The defaults hand RTS to handshaking, which would key the transmitter from the
    // moment LoadSettings opens the port until flow control is switched off below.
    // Recording "none" on the closed port first keeps PTT down during start-up.
    CommPort->SetHandshaking(Handshaking::None);
    SendingFile = false;
    DeadManArmed = false;
    TransmitShift = ShiftState::LTRS;
    ReceiveShift = ShiftState::LTRS;
    Settings = SettingsBeforeLoading();  // PTT delays 200, PrintShift "OFF", BaudotSync "<"
    PTTKeyed = false;
    SentPosition = 0;

    if (!QFile::exists(IniFileName))
        platform_.messageBox(this, QStringLiteral("Cannot open file ") + IniFileName,
                             QString::fromLatin1(kApplicationTitle), MsgIcon::Warning, MsgButtons::Ok);

    LoadSettings();  // applying the code opens the chosen port and starts the pump

    // No flow control: RTS and DTR become plain outputs, both off; then RTS stays up
    // where the modem's PTT input is wired that way.
    CommPort->SetHandshaking(Handshaking::None);
    CommPort->SetRTSControl(Settings.RTSPulledUp);

    ApplyDisplaySettings();
    for (int i = 0; i < 3; ++i) StatusPanels[i]->setText(QStringLiteral("PANEL %1").arg(i + 1));

    RYLine.clear();
    for (int i = 0; i < 33; ++i) RYLine += "RY";
    RYLine += CRLF;
}

bool TMainForm::LoadSettings()
{
    const std::string ini = Latin1(IniFileName);
    ReadSettingsFields(ini, Settings);

    // Geometry goes to the windows one key at a time, so a bad value stops right there.
    const int top = ReadIniInteger(ini, kSectionPersistant, "MainTop", 10);
    move(x(), top);
    const int left = ReadIniInteger(ini, kSectionPersistant, "MainLeft", 10);
    move(left, y());
    resize(ReadIniInteger(ini, kSectionPersistant, "MainWidth", 600), height());
    resize(width(), ReadIniInteger(ini, kSectionPersistant, "MainHeight", 460));
    SetTransmitPanelHeight(ReadIniInteger(ini, kSectionPersistant, "TransmitHeight", 81));
    Settings.HereISTop = ReadIniInteger(ini, kSectionPersistant, "HereISTop", y());
    Settings.HereISLeft = ReadIniInteger(ini, kSectionPersistant, "HereISLeft", x() + width());

    setWindowTitle(QStringLiteral("ZORVEK-Win - ") + QString::fromLatin1(Settings.MyCall));

    ApplyTXMode(Settings.TXMode);
    ApplyRate(Settings.Rate);
    ApplyCode(Settings.Code);
    ApplyMode(Settings.Mode);
    ApplyUSOS(Settings.USOS);
    ApplySync(Settings.SYNC);
    ApplyEcho(Settings.ECHO);
    ApplyCTSMode(Settings.CTS);
    ApplyTXEnabled(ReadTXEnabled(ini));
    return true;
}

WindowGeometry TMainForm::CurrentGeometry() const
{
    WindowGeometry g;
    g.MainTop = y();
    g.MainLeft = x();
    g.MainWidth = width();
    g.MainHeight = height();
    g.TransmitHeight = TransmitPanelHeight();
    // The bar's place is saved whether or not it is shown.
    g.HereISTop = HereIsToolBar_ ? HereIsToolBar_->y() : Settings.HereISTop;
    g.HereISLeft = HereIsToolBar_ ? HereIsToolBar_->x() : Settings.HereISLeft;
    return g;
}

bool TMainForm::SaveSettings()
{
    WriteSettings(Latin1(IniFileName), Settings, CurrentGeometry());
    return true;
}

void TMainForm::FormCloseQuery(bool& canClose)
{
    const MsgAnswer answer = platform_.messageBox(
        this, QStringLiteral("Save Current Settings?"), QString::fromLatin1(kApplicationTitle).toUpper(),
        MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel) {
        canClose = false;
        return;
    }
    ReleasePortLines();
    if (answer == MsgAnswer::Yes) SaveSettings();
    canClose = true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    if (!Guarded(platform_, this, [&] { FormCloseQuery(canClose); })) canClose = false;
    if (canClose) {
        event->accept();
        emit Closed();
    } else
        event->ignore();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Guarded(platform_, this, [this] { FormShow(); });
    }
}

void TMainForm::FormShow()
{
    // First showing is centred on the screen at the loaded size.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    ShowToolBar(Settings.MainToolbar != "OFF");
    ShowStatusBar(Settings.StatusBar != "OFF");
    HereIsBarMenu->setChecked(Settings.HereISToolbar != "OFF");
    StatusBarResize();
    TransmitMemo->setFocus();
}

void TMainForm::ApplyDisplaySettings()
{
    SetReceiveColor(Settings.Receive);
    SetTransmitColor(Settings.Transmit);
    SetPaneColor(ReceiveMemo, QPalette::Text, Settings.ReceiveText);
    SetPaneColor(TransmitMemo, QPalette::Text, Settings.TransmitText);
    SetReceiveFont(Settings.ReceiveFont);
    SetTransmitFont(Settings.TransmitFont);
    SetReceiveFontSize(Settings.ReceiveFontSize);
    SetTransmitFontSize(Settings.TransmitFontSize);
}

namespace {

void SetPaneFontFamily(TRxBuffer* pane, const std::string& name)
{
    QFont f = pane->font();
    f.setFamily(QString::fromLatin1(name));
    pane->setFont(f);
}

// The size is stored before it is converted, so a bad size stays in the settings as typed
// while the conversion error is raised.
void SetPaneFontSize(TRxBuffer* pane, std::string& field, const std::string& size)
{
    field = size;
    const int points = StrToInt(size);
    QFont f = pane->font();
    if (points > 0) f.setPointSize(points);
    pane->setFont(f);
}

} // namespace

bool TMainForm::SetReceiveFont(const std::string& name)
{
    Settings.ReceiveFont = name;
    SetPaneFontFamily(ReceiveMemo, name);
    return true;
}

bool TMainForm::SetTransmitFont(const std::string& name)
{
    Settings.TransmitFont = name;
    SetPaneFontFamily(TransmitMemo, name);
    return true;
}

bool TMainForm::SetReceiveFontSize(const std::string& size)
{
    SetPaneFontSize(ReceiveMemo, Settings.ReceiveFontSize, size);
    return true;
}

bool TMainForm::SetTransmitFontSize(const std::string& size)
{
    SetPaneFontSize(TransmitMemo, Settings.TransmitFontSize, size);
    return true;
}

bool TMainForm::SetReceiveColor(const std::string& color)
{
    Settings.Receive = color;
    SetPaneColor(ReceiveMemo, QPalette::Base, color);
    return true;
}

bool TMainForm::SetTransmitColor(const std::string& color)
{
    Settings.Transmit = color;
    SetPaneColor(TransmitMemo, QPalette::Base, color);
    return true;
}

} // namespace zorvek
