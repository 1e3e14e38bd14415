#pragma once
// The terminal's main window: composition root of settings, serial link, transmit and
// receive state. Work is handed to small collaborators and split over several source
// files (layout, menus, tool bar, status, edit commands, mode operations, port link);
// the operations keep the names the operators' documentation uses.

#include <QMainWindow>
#include <QString>

#include <string>
#include <vector>

#include "codes/baudot.h"
#include "codes/clock.h"
#include "settings/settingsio.h"
#include "settings/terminalsettings.h"
#include "shell/errorbox.h"
#include "ui/mainformcomponents.h"

class QAbstractButton;

namespace zorvek {

class Platform;
class THereIsToolBar;
class TFeaturesForm;
class THelpForm;

class TMainForm : public QMainWindow, public MainFormComponents {
    Q_OBJECT
public:
    // iniFileName: where the settings live (the program's path with ".ini").
    TMainForm(Platform& platform, const QString& iniFileName);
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

    // ---- receive pane: filled by the receive side ---------------------------------------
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
    bool ReceiveLocked = false;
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

private:
    void BuildLayout();
    void BuildToolBar();
    void BuildMenus();
    void BuildPopups();
    void ApplyDisplaySettings();
    void ShowCode(bool baudot);

    // Port side (portlink.cpp).
    void SetPortRate(std::int32_t rate);
    void SettlePort();
    void ReleasePortLines();

    // Handlers run guarded: an exception is shown in the error box and the program runs on.
    template <class Handler>
    void Handle(Handler&& handler) { Guarded(platform_, this, std::forward<Handler>(handler)); }
    void Bind(QAction* action, void (TMainForm::*handler)());
    void Bind(QAbstractButton* button, void (TMainForm::*handler)());
    void TrackMouse(QWidget* widget);

    Platform& platform_;
    THereIsToolBar* HereIsToolBar_ = nullptr;
    TFeaturesForm* FeaturesForm_ = nullptr;
    THelpForm* HelpForm_ = nullptr;
    bool shown_ = false;
};

} // namespace zorvek
