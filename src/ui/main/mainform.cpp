#include "ui/main/mainform.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include "codes/linebreaks.h"
#include "options/windowplace.h"
#include "settings/convert.h"
#include "settings/inifile.h"
#include "operator/macros.h"
#include "codes/clock.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/keyboard/keytable.h"
#include "ui/log/qsologger.h"
#include "ui/main/mainmenu.h"
#include "ui/main/modecontrols.h"
#include "ui/main/portlink.h"
#include "ui/main/statuspanel.h"
#include "ui/receive/receivepane.h"
#include "ui/support/errorbox.h"
#include "ui/support/latin1.h"
#include "ui/support/platform.h"
#include "ui/transmit/transmitpane.h"
#include "ui/transmit/transmitsession.h"
#include "modem/browserrows.h"
#include "ui/tuning/signalbrowserpane.h"
#include "ui/tuning/tuningdisplay.h"
#include "ui/tuning/xyscope.h"
#include "ui/widgets/callsignsplitter.h"
#include "ui/widgets/framepanel.h"
#include "ui/widgets/paneappearance.h"
#include "ui/widgets/paneedit.h"

// Resources of a static library are registered by hand.
static void InitIcons() { Q_INIT_RESOURCE(icons); }

namespace zorvek {

TMainForm::TMainForm(Platform& platform, const QString& iniFileName, MainFormSeams seams)
    : QMainWindow(nullptr), platform_(platform), seams_(std::move(seams)), iniFileName_(iniFileName)
{
    InitIcons();
    setObjectName(QStringLiteral("MainForm"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tx-enable.svg")));
    BuildLayout();
    menu_ = std::make_unique<TMainMenu>(platform_, this);
    portLink_ = std::make_unique<TPortLink>(platform_, this, settings_, *menu_, seams_);
    modes_ = std::make_unique<TModeControls>(platform_, this, settings_, runtime_, *portLink_, *menu_);
    status_ = std::make_unique<TStatusPanel>(platform_, this, settings_, runtime_, TransmitPanel_, *menu_);
    receivePane_ = new TReceivePane(platform_, settings_, runtime_.ReceiveShift, ReceiveMemo_, ReceivePanel_, this);
    transmitPane_ = new TTransmitPane(platform_, TransmitMemo_);
    keyTable_ = new TKeyTable(platform_, this, *this);
    logger_ = new TQsoLogger(platform_, this, settings_, HisCallEdit_, paneSplitter_->Bar(), SystemClock::Instance());
    appearance_ = std::make_unique<TPaneAppearance>(platform_, this, settings_, ReceiveMemo_, TransmitMemo_);
    transmit_ = std::make_unique<TTransmitSession>(platform_, this, settings_, runtime_.Transmit, *portLink_,
                                                  *transmitPane_,
                                                  [this](const std::string& code) { return ExpandMacros(code); });
    ConnectCollaborators();
    resize(541, 341);
}

TMainForm::~TMainForm()
{
    // The bar reports its hiding to this window: it goes while the window is still whole.
    delete hereIsToolBar_.data();
    FormDestroy();
}

void TMainForm::ConnectCollaborators()
{
    // The reader's notifications go straight to the receive pane, which takes the bytes.
    portLink_->SetReceiver(receivePane_);
    portLink_->SetTransmitSession(transmit_.get());
    ConnectTransmitSession();
    connect(portLink_.get(), &TPortLink::ReceivedMustShow, receivePane_, &TReceivePane::HandleDataReceived,
            Qt::DirectConnection);
    // A typed key reaches the line without waiting for the event loop to go idle (a test,
    // or a Delay, may run events without it ever waiting).
    connect(TransmitMemo_->document(), &QTextDocument::contentsChanged, this, [this] { portLink_->CheckPumpRest(); });
    // Anything else that changed what the cycle reads (the modem's CTS among it) is caught
    // at the latest at the next status refresh.
    connect(status_.get(), &TStatusPanel::Refreshed, portLink_.get(), &TPortLink::CheckPumpRestIfNotChecked);
    // The status bar slows down while nothing moves and quickens when the pump has work.
    status_->SetPumpRestingQuery([this] { return !portLink_->Pump() || portLink_->PumpResting(); });
    status_->SetKeyingUnknownQuery([this] { return transmit_ && transmit_->Keying().KeyingUnknown(); });
    connect(portLink_.get(), &TPortLink::PumpWoken, status_.get(), &TStatusPanel::Quicken);
    receivePane_->SetReceiveSource([this] { return portLink_->TakeReceived(); });
    receivePane_->SetHisCallEdit(HisCallEdit_);
    receivePane_->SetSaveContinuousItem(menu_->SaveContinuousItem());
    connect(receivePane_, &TReceivePane::ReceiveLockShown, this,
            [this, unlocked = ReceivePanel_->FrameColor()](bool locked) {
                ReceivePanel_->SetFrameColor(locked ? QColor(255, 0, 0) : unlocked);
            });
    auto held = std::make_shared<bool>(false);
    TransmitClearing clearing;
    clearing.PumpExists = [this] { return portLink_->Pump() != nullptr; };
    clearing.SuspendPump = [this, held] { portLink_->SuspendPump(), *held = true; };
    clearing.ResumePump = [this, held] { portLink_->ResumePump(), *held = false; };
    clearing.PumpSuspended = [held] { return *held; };
    clearing.Wait = [this](int ms) { portLink_->Wait(ms); };
    transmitPane_->SetClearing(std::move(clearing));

    // Mouse movement over the controls around the receive pane lets held text through.
    transmitPane_->Bind(settings_, runtime_.Transmit);
    connect(transmitPane_, &TTransmitPane::MouseMoved, receivePane_, &TReceivePane::ReleaseReceiveLock);
    connect(modes_.get(), &TModeControls::MouseMovedOver, this,
            [this] { Guarded(platform_, this, [this] { receivePane_->ReleaseReceiveLock(); }); });
    for (QWidget* w : {static_cast<QWidget*>(HisDeMyButton_), static_cast<QWidget*>(DeMyButton_)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    ConnectKeyboard();

    menu_->Bind({*modes_, *portLink_, *status_, *receivePane_, *transmitPane_});
    menu_->BindLoadTransmit([this] { LoadTXClick(); });
    menu_->SetManualCommand([this] { OpenManual(); });
    menu_->AddLogCommands(logger_->LogQsoAction(), logger_->LogWindowAction());
    logger_->AddToolBarButton(modes_->ToolBar());

    // The open sound-card port's feed; null before the port closes or changes.
    tuningDisplay_->SetFeed(portLink_->Tuning());
    connect(portLink_.get(), &TPortLink::TuningFeedChanged, tuningDisplay_, &TTuningDisplay::SetFeed);
    xyScope_->SetFeed(portLink_->Tuning());
    connect(portLink_.get(), &TPortLink::TuningFeedChanged, xyScope_, &TXYScope::SetFeed);
    // Text the sound-card port had to drop is told once per opening, on the status bar.
    connect(status_.get(), &TStatusPanel::Refreshed, portLink_.get(), &TPortLink::CheckSoundInputLost);
    // Gaps in the transmitted audio are told once per transmission.
    connect(status_.get(), &TStatusPanel::Refreshed, portLink_.get(), &TPortLink::CheckSoundOutputUnderruns);
    // A lost port is opened again when its device or server is back, and that is told.
    connect(status_.get(), &TStatusPanel::Refreshed, portLink_.get(), &TPortLink::CheckPortGone);
    connect(transmit_.get(), &TTransmitSession::KeyingBack, status_.get(), [this](const QString& device) {
        status_->ShowNotice(QStringLiteral("The keying device %1 is back.").arg(device));
    });
    connect(portLink_.get(), &TPortLink::PortReturned, status_.get(), [this](int n) {
        status_->ShowNotice(QStringLiteral("COM%1 is back: the port is open again.").arg(n));
    });
    connect(portLink_.get(), &TPortLink::SoundInputLost, status_.get(), [this] {
        status_->ShowNotice(QStringLiteral("Sound card: received text was lost (the receive buffer was full)."));
    });
    connect(portLink_.get(), &TPortLink::SoundOutputBrokeUp, status_.get(), [this] {
        status_->ShowNotice(QStringLiteral("Sound card: the transmitted audio had gaps (the computer was too busy)."));
    });
    // A mark chosen on the display is the operator's setting, saved at exit.
    connect(tuningDisplay_, &TTuningDisplay::TonesChosen, this, [this](const ModemTones& tones) {
        settings_.Audio.MarkHz = tones.MarkHz;
        settings_.Audio.ShiftHz = tones.ShiftHz;
        settings_.Audio.Reverse = tones.Reverse;
    });
    menu_->BindTuningDisplay([this] { TuningMenuClick(); });
    menu_->BindXYScope([this] { XYScopeMenuClick(); });
    ConnectSignalBrowser();
    // Until the operator chooses, the display follows the port.
    connect(menu_.get(), &TMainMenu::PortChosen, this, [this] {
        Guarded(platform_, this, [this] {
            ShowTuningDisplay();
            transmit_->PortChanged();
        });
    });
}

void TMainForm::ConnectSignalBrowser()
{
    signalBrowser_->SetFeed(portLink_->Tuning());
    connect(portLink_.get(), &TPortLink::TuningFeedChanged, signalBrowser_, &TSignalBrowserPane::SetFeed);
    menu_->BindSignalBrowser([this] { SignalBrowserMenuClick(); });
    connect(signalBrowser_, &TSignalBrowserPane::SignalsListed, tuningDisplay_, &TTuningDisplay::ShowBrowsed);
    // The main receiver on the chosen signal; the line (and so the transmitter) takes its
    // rate only when the operator ticked it.
    connect(signalBrowser_, &TSignalBrowserPane::SignalChosen, this,
            [this](const ModemTones& tones, double baud, bool lineRateToo) {
                Guarded(platform_, this, [&] {
                    tuningDisplay_->SetTones(tones);
                    settings_.Audio.MarkHz = tones.MarkHz;
                    settings_.Audio.ShiftHz = tones.ShiftHz;
                    settings_.Audio.Reverse = tones.Reverse;
                    if (lineRateToo) modes_->ApplyRate(RateNameOf(baud));
                });
            });
    connect(signalBrowser_, &TSignalBrowserPane::CallsignPicked, HisCallEdit_, &QLineEdit::setText);
}

void TMainForm::FormDestroy()
{
    // The pump stops first so no cycle touches a port that is closing; then the file
    // lines go, then the port (which ends reader and writer).
    portLink_->StopPump();
    transmit_->Stop();
    runtime_.Transmit.FileLines.clear();
    runtime_.Transmit.SendingFile = false;
    portLink_->DestroyCommPort();
}

void TMainForm::ReleaseTransmitterForExit() { transmit_->ReleaseForExit(); }

void TMainForm::ConnectTransmitSession()
{
    // What the keying reports, shown where it belongs.
    TTransmitSession* t = transmit_.get();
    connect(t, &TTransmitSession::TXEnabledShown, modes_.get(), &TModeControls::ShowTXEnabled);
    connect(t, &TTransmitSession::ContPictureShown, modes_.get(), &TModeControls::ShowContPicture);
    connect(t, &TTransmitSession::TXModeApplied, modes_.get(), &TModeControls::ApplyTXMode);
    connect(t, &TTransmitSession::CTSModeShown, modes_.get(), &TModeControls::ShowCTSMode);
    connect(t, &TTransmitSession::StatusChanged, status_.get(), &TStatusPanel::RefreshStatus);
    connect(t, &TTransmitSession::EchoSent, receivePane_, &TReceivePane::ShowEchoText);
    // The first keying to the call in the HisCall box is when the contact began: seen when
    // the keying reports, and at the latest at the next status refresh.
    auto keying = [this] { logger_->KeyingSeen(runtime_.Transmit.PTTKeyed); };
    connect(t, &TTransmitSession::StatusChanged, logger_, keying);
    connect(status_.get(), &TStatusPanel::Refreshed, logger_, keying);
}

void TMainForm::RunStartUp(bool showOncePlaced)
{
    showOncePlaced_ = showOncePlaced;
    startingUp_ = true;
    Guarded(platform_, this, [this] { StartUp(); });
    startingUp_ = false;
}

void TMainForm::StartUp()
{
    runtime_.ReceiveShift = ShiftState::LTRS;
    settings_ = SettingsBeforeLoading();  // PTT delays 200, PrintShift "OFF", BaudotSync "<"

    if (!QFile::exists(iniFileName_))
        platform_.messageBox(this, QStringLiteral("Cannot open file ") + iniFileName_,
                             QString::fromLatin1(kApplicationTitle), MsgIcon::Warning, MsgButtons::Ok);

    // The file is read once; a value that is no number takes its default and is reported,
    // every other key loads as usual, so a save afterwards keeps what the file held.
    const SettingsLoad loaded = LoadSettingsFile(Latin1(iniFileName_), settings_);
    // The devices are made on what was just read; applying the code then opens the chosen
    // port and starts the pump.
    transmit_->CreateDevices();
    modes_->SetTransmitter(transmit_->TransmitterPtr());
    LoadSettings(loaded);
    logger_->UseSettings(Latin1(iniFileName_));

    transmit_->SettleOutputsAtStartUp();
    tuningDisplay_->ShowTones({settings_.Audio.MarkHz, settings_.Audio.ShiftHz, settings_.Audio.Reverse});
    ShowTuningDisplay();
    ShowSignalBrowser();

    appearance_->ApplyDisplaySettings();
    status_->ShowPlaceholders();

    runtime_.RYLine.clear();
    for (int i = 0; i < 33; ++i) runtime_.RYLine += "RY";
    runtime_.RYLine += CRLF;
}

bool TMainForm::LoadSettings(const SettingsLoad& loaded)
{
    for (const std::string& error : loaded.Errors) ShowErrorBox(platform_, this, FromLatin1(error));

    const WindowGeometry& g = loaded.Geometry;
    move(g.MainLeft, g.MainTop);
    resize(g.MainWidth, g.MainHeight);
    SetTransmitPanelHeight(g.TransmitHeight);

    setWindowTitle(QStringLiteral("ZORVEK-Win - ") + FromLatin1(settings_.MyCall));
    if (showOncePlaced_) show();

    modes_->ApplyTXMode(settings_.TXMode);
    modes_->ApplyRate(settings_.Rate);
    modes_->ApplyCode(settings_.Code);
    modes_->ApplyMode(settings_.Mode);
    modes_->ApplyUSOS(settings_.USOS);
    modes_->ApplySync(settings_.SYNC);
    modes_->ApplyEcho(settings_.ECHO);
    modes_->ApplyCTSMode(settings_.CTS);
    modes_->ApplyTXEnabled(loaded.TXEnabled);
    return loaded.Errors.empty();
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
    g.HereISTop = hereIsToolBar_ ? hereIsToolBar_->y() : settings_.HereISTop;
    g.HereISLeft = hereIsToolBar_ ? hereIsToolBar_->x() : settings_.HereISLeft;
    return g;
}

bool TMainForm::SaveSettings()
{
    const SettingsSave save = SaveSettingsFile(Latin1(iniFileName_), settings_, CurrentGeometry());
    // Saving happens once, at exit: the operator hears of a failure there, once.
    if (!save.Failure.empty())
        platform_.messageBox(this, FromLatin1(save.Failure), QString::fromLatin1(kApplicationTitle), MsgIcon::Warning,
                             MsgButtons::Ok);
    return save.Written;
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
    ReleaseTransmitterForExit();
    // What the capture still holds goes to its file now, or the operator hears it could not.
    receivePane_->StopCapture();
    if (answer == MsgAnswer::Yes) SaveSettings();
    canClose = true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A window shown during start-up closes once start-up is done: the exit steps need the
    // devices start-up is still making.
    if (startingUp_) {
        event->ignore();
        return;
    }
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
    // First showing is centred on the screen at the loaded size, as far as the screen holds it.
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The frame counts: the whole window, title bar and borders, must fit.
        const QSize frame = frameGeometry().size() - size();
        const ScreenRect placed = CentredOnScreen({x(), y(), width() + frame.width(), height() + frame.height()},
                                                  {area.x(), area.y(), area.width(), area.height()});
        resize(placed.Width - frame.width(), placed.Height - frame.height());
        move(placed.Left, placed.Top);
    }
    modes_->ShowToolBar(settings_.MainToolbar != "OFF");
    status_->ShowStatusBar(settings_.StatusBar != "OFF");
    menu_->CheckHereIsBar(settings_.HereISToolbar != "OFF");
    status_->StatusBarResize();
    TransmitMemo_->setFocus();
}

void TMainForm::SetViewers(TFeaturesForm* features, THelpForm* help) { menu_->SetViewers(features, help); }

} // namespace zorvek
