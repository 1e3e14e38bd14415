#pragma once
// The terminal's main window: composition root of settings, serial link, transmit and
// receive state. Work is handed to small collaborators and split over several source
// files (layout, menus, tool bar, status, edit commands, mode operations, port link);
// the operations keep the names the operators' documentation uses.

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codes/baudot.h"
#include "codes/clock.h"
#include "link/commport.h"
#include "link/iothread.h"
#include "settings/settingsio.h"
#include "settings/terminalsettings.h"
#include "ui/support/errorbox.h"
#include "ui/main/mainformcomponents.h"

class QAbstractButton;

namespace zorvek {

class Platform;
class THereIsToolBar;
class TFeaturesForm;
class TReceivePane;
class THelpForm;

// What the main window takes from the machine; tests put their own in place.
struct MainFormSeams {
    // The driver of the port device, given the devices of COM1..COM8 (section "Ports").
    // Empty: the real ports, pseudo-terminals and the "loop" plug.
    std::function<std::unique_ptr<SerialDriver>(const std::array<std::string, kPortCount>& ports)> MakeDriver;
    // The main thread's wait that keeps handling events. Empty: Delay.
    std::function<void(int ms)> Delay;
    // The port's settle wait, which handles nothing meanwhile. Empty: a plain sleep.
    std::function<void(int ms)> SettleWait;
};

class TMainForm : public QMainWindow, public MainFormComponents {
    Q_OBJECT
public:
    // iniFileName: where the settings live (the program's path with ".ini").
    TMainForm(Platform& platform, const QString& iniFileName, MainFormSeams seams = {});
    ~TMainForm() override;  // FormDestroy

    // Runs the creation handler; an exception ends it early and is shown in the error
    // box, as for every handler. The window keeps what was set so far.
    void RunFormCreate();
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();

    bool LoadSettings();
    bool SaveSettings();

    // The windows created after this one.
    void SetHereIsToolBar(THereIsToolBar* bar) { HereIsToolBar_ = bar; }
    void SetViewers(TFeaturesForm* features, THelpForm* help);

    // ---- mode operations: set one setting and bring what shows it into step ----------
    void ApplyTXMode(const std::string& mode);
    void ApplyRate(const std::string& rate);
    void CheckRateMenu(const std::string& rate);
    void ApplyCode(const std::string& code);
    void ApplyMode(const std::string& mode);
    void ApplyUSOS(const std::string& usos);
    void ApplySync(const std::string& sync);
    void ApplyEcho(const std::string& echo);
    void ApplyCTSMode(const std::string& cts);
    void ApplyTXEnabled(bool enabled);

    void CodeSpeedButtonClick();
    void BaudotMenuClick();
    void ASCIIMenuClick();
    void RateSpeedButtonClick();
    void RateUpDownClick();
    void RateMenuItemClick(int index);  // Rate30Click .. N576001Click
    void CharMenuClick();
    void WordMenuClick();
    void LineMenuClick();
    void TXModeSpeedButtonClick();
    void USOSSpeedButtonClick();
    void USOSMenuClick();
    void SyncSpeedButtonClick();
    void SyncMenuClick();
    void EchoMenuClick();
    void TXDisableSpeedButtonClick();
    void TXENMenuClick();
    void TXCONTSpeedButtonClick();
    void ASRMenuClick();
    void Active1Click();
    void Ignore1Click();

    // ---- tool bar, status bar, splitter ------------------------------------------------
    void ShowToolBar(bool on);
    void ShowStatusBar(bool on);
    void RefreshStatus();
    void Timer1Timer();
    void StatusBarResize();
    void ToolbarMenuClick();
    void StatusbarMenuClick();
    bool Splitter2CanResize(int newSize) const;
    void Splitter2Moved();

    // ---- edit commands ----------------------------------------------------------------
    void Edit1Click();
    void CutMenuClick();
    void CopyMenuClick();
    void PasteMenuClick();
    void DeleteMenuClick();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void TransmitPopUpPopup();

    // ---- other menu commands ----------------------------------------------------------
    void Exit1Click();
    void FeaturesMenuClick();
    void Hotkeys1Click();

    // ---- serial link ----------------------------------------------------------------------
    // Chooses port n (0: none, 1..8: COMn); false after a reported device error.
    bool SelectPort(int n);
    void CheckPortMenu(int n);
    void PortMenuItemClick(int n);  // NoneClick, COM1Click .. COM8Click
    void SettlePort();
    void StopPump();
    // One turn of the transmit cycle, run on the main thread for the pump: true when it
    // wrote nothing.
    bool IoCycle();

    // ---- receive pane: the work is ReceivePane's (receivehooks.cpp) ----------------------
    // Bytes wait in the port's reader: `count` from this read, `total` since it opened.
    void HandleDataReceived(std::size_t count, std::size_t total);
    // The only ways text reaches the receive pane (the I/O cycle echoes what it sends).
    void ShowReceivedText(const std::string& text);
    void ShowEchoText(const std::string& text);
    void SetReceiveLock(bool locked);
    void ReleaseReceiveLock();
    bool ReceiveLocked() const;
    void SaveReceiveClick();
    void SaveContinuousClick();
    void PrintReceive1Click();
    void ClearRXALTU1Click();
    void ClearTX1Click();
    void HisCallPopupClick();
    void CutPopupClick();
    void CopyPopupClick();
    void PastePopupClick();
    void DeletePopupClick();
    void SelectAllPopupClick();
    void ReceivePopupPopup();
    void TransmitMemoMouseMove();
    void ReceivePanelMouseMove();
    void HisDeMyButtonMouseMove();
    void DeMyButtonMouseMove();

    // ---- settings accessors for the font dialog and the Here-Is bar ---------------------
    std::string GetReceiveFont() const { return Settings.ReceiveFont; }
    bool SetReceiveFont(const std::string& name);
    std::string GetTransmitFont() const { return Settings.TransmitFont; }
    bool SetTransmitFont(const std::string& name);
    std::string GetReceiveFontSize() const { return Settings.ReceiveFontSize; }
    bool SetReceiveFontSize(const std::string& size);
    std::string GetTransmitFontSize() const { return Settings.TransmitFontSize; }
    bool SetTransmitFontSize(const std::string& size);
    std::string GetReceiveColor() const { return Settings.Receive; }
    bool SetReceiveColor(const std::string& color);
    std::string GetTransmitColor() const { return Settings.Transmit; }
    bool SetTransmitColor(const std::string& color);
    std::string GetReceiveTextColor() const { return Settings.ReceiveText; }
    bool SetReceiveTextColor(const std::string& color) { Settings.ReceiveText = color; return true; }
    std::string GetTransmitTextColor() const { return Settings.TransmitText; }
    bool SetTransmitTextColor(const std::string& color) { Settings.TransmitText = color; return true; }
    std::string GetTransmitHighLightColor() const { return Settings.TransmitHighLight; }
    bool SetTransmitHighLightColor(const std::string& color) { Settings.TransmitHighLight = color; return true; }
    std::string GetEchoColor() const { return Settings.EchoColor; }
    bool SetEchoColor(const std::string& color) { Settings.EchoColor = color; return true; }
    std::string GetToolbarDimension() const { return Settings.ToolbarDimension; }
    bool SetToolbarDimension(const std::string& d) { Settings.ToolbarDimension = d; return true; }
    int GetHereISLeft() const { return Settings.HereISLeft; }
    int GetHereISTop() const { return Settings.HereISTop; }

    // ---- state owned here for the whole run ---------------------------------------------
    TerminalSettings Settings;
    QString IniFileName;
    TReceivePane* ReceivePane = nullptr;  // a child of ReceiveMemo
    bool SendingFile = false;
    bool DeadManArmed = false;
    bool PTTKeyed = false;
    bool CTSSeen = false;
    int SentPosition = 0;
    std::int32_t RateNumber = 45;
    ShiftState TransmitShift = ShiftState::LTRS;
    ShiftState ReceiveShift = ShiftState::LTRS;
    // Where the status bar's UTC clock reads the time (tests fix it).
    const Clock* StatusClock = &SystemClock::Instance();
    std::vector<std::string> FileLines;
    std::unique_ptr<TCommPort> CommPort;
    std::unique_ptr<IOThread> Pump;
    std::string RYLine;

    int TransmitPanelHeight() const;
    void SetTransmitPanelHeight(int height);
    WindowGeometry CurrentGeometry() const;

signals:
    // The operator closed the window (the exit question allowed it).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void BuildToolBar();
    void BuildMenus();
    void BuildPopups();
    void ConnectReceivePane();
    void ApplyDisplaySettings();
    void ShowCode(bool baudot);

    bool ApplyBaudot();
    void ApplyAscii();
    // A code change is under way; a code chosen meanwhile waits here for its turn.
    bool applyingCode_ = false;
    std::optional<std::string> pendingCode_;
    // Holds the pump for a change of the line code (and waits 10 ms); it runs again
    // when the pause ends, whatever happened meanwhile.
    class PumpPause {
    public:
        explicit PumpPause(TMainForm& form);
        ~PumpPause();
        PumpPause(const PumpPause&) = delete;
        PumpPause& operator=(const PumpPause&) = delete;

    private:
        TMainForm& form_;
    };

    // Port side (portlink.cpp).
    void CreateCommPort();
    MainThreadPost PostToMain();
    void StartPump();
    std::function<void(int)> SettleWait() const;
    void SetPortRate(std::int32_t rate);
    void ReleasePortLines();
    void Wait(int ms);

    // Handlers run guarded: an exception is shown in the error box and the program runs on.
    template <class Handler>
    void Handle(Handler&& handler) { Guarded(platform_, this, std::forward<Handler>(handler)); }
    void Bind(QAction* action, std::function<void()> handler);
    void Bind(QAction* action, void (TMainForm::*handler)());
    void Bind(QAbstractButton* button, void (TMainForm::*handler)());
    void TrackMouse(QWidget* widget);

    Platform& platform_;
    MainFormSeams seams_;
    THereIsToolBar* HereIsToolBar_ = nullptr;
    TFeaturesForm* FeaturesForm_ = nullptr;
    THelpForm* HelpForm_ = nullptr;
    bool shown_ = false;
};

} // namespace zorvek
