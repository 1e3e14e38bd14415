#pragma once
// The terminal's main window: the composition root. It owns the settings, the runtime
// fields, the port link (port device and pump) and the collaborators that do the work:
// menus (TMainMenu), tool bar and mode operations (TModeControls), status bar
// (TStatusPanel), the two panes (TReceivePane, TTransmitPane) and the key table. The
// operations the operators' documentation names keep their names here and hand over
// in one line; start-up, loading and saving the settings and the window's layout stay.

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "settings/settingsio.h"
#include "settings/terminalsettings.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainformseams.h"
#include "ui/main/terminalruntime.h"
#include "ui/audio/sounddevices.h"
#include "ui/keyboard/keycommands.h"

class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;

namespace zorvek {

class Platform;
class TCallsignSplitter;
class TAboutForm;
class TAudioForm;
class TASCIIOptForm;
class TFeaturesForm;
class TFontForm;
class TFramePanel;
class THelpForm;
class TKeyTable;
class TMainMenu;
class TModeControls;
class TPaneAppearance;
class TQsoLogger;
class TPortLink;
class TReceivePane;
class TPaneEdit;
class TSendFileDlg;
class TStatusPanel;
class TTransmitPane;
class TTuningDisplay;
class TXYScope;
class TSignalBrowserPane;
class TTransmitSession;

class TMainForm : public QMainWindow, public KeyCommands, public HereIsHost {
    Q_OBJECT
public:
    // iniFileName: where the settings live (the program's path with ".ini").
    TMainForm(Platform& platform, const QString& iniFileName, MainFormSeams seams = {});
    ~TMainForm() override;  // FormDestroy

    // Runs the start-up: reads the settings, makes the devices, applies what was loaded.
    // An exception ends it early and is shown in the error box, as for every handler.
    // The window keeps what was set so far. With `showOncePlaced` the window shows as soon as
    // its place and size are loaded, before the port opens and a keyed transmitter waits
    // PTTOnDelay: the operator sees the program at once whatever the delays.
    void RunStartUp(bool showOncePlaced = false);

    // Stops the pump and releases the transmitter, then rests the port's lines: the exit
    // steps. A signal that ends the program runs them without saving the settings.
    void ReleaseTransmitterForExit();

    bool SaveSettings();
    const TerminalSettings& Settings() const { return settings_; }

    // The windows created after this one.
    void SetHereIsToolBar(THereIsToolBar* bar);
    // Send Text File's progress window; the command works from then on.
    void SetSendFileDlg(TSendFileDlg* dialog);
    void SetViewers(TFeaturesForm* features, THelpForm* help);
    // The three dialogs the Configure and Help menus open; their items work from then on.
    void SetDialogs(TFontForm* fonts, TAboutForm* about, TASCIIOptForm* ascii);
    // Configure > Audio... works from then on; its device lists come from `devices`, asked
    // each time the dialog opens.
    void SetAudioForm(TAudioForm* audio, std::function<SoundDeviceLists()> devices = &SoundDevices);

    // Send Text File: the file goes to the transmitter line by line through the I/O cycle
    // while the progress window is shown modally.
    void SendFile1Click();

    // ---- Here-Is entries and bar (mainformfiles.cpp) -------------------------------------
    void InsertHereIs(const std::string& section) override;
    std::string GetHereIsCaption(const std::string& section) override;
    bool SetHereIsCaption(const std::string& section, const std::string& caption) override;
    void EditHereIsFile(const std::string& section) override;
    std::string GetToolbarDimension() const override { return settings_.ToolbarDimension; }
    bool SetToolbarDimension(const std::string& d) override { settings_.ToolbarDimension = d; return true; }
    void ShowHereIsBar(bool on);
    THereIsToolBar* HereIsToolBar() const { return hereIsToolBar_; }

    // The splitter between the panes leaves each pane its least height.
    bool PaneSplitterCanResize(int newSize) const;

    // ---- the collaborators, for the start-up wiring and the window's tests -------------
    TPortLink& PortLink() { return *portLink_; }
    TModeControls& ModeControls() { return *modes_; }
    TStatusPanel& StatusPanel() { return *status_; }
    TMainMenu& Menu() { return *menu_; }
    TReceivePane& ReceivePane() { return *receivePane_; }
    TTransmitPane& TransmitPane() { return *transmitPane_; }
    TKeyTable& KeyTable() { return *keyTable_; }
    TTransmitSession& Transmit() { return *transmit_; }
    TTuningDisplay& TuningDisplay() { return *tuningDisplay_; }
    TSignalBrowserPane& SignalBrowser() { return *signalBrowser_; }
    TQsoLogger& QsoLogger() { return *logger_; }
    const TransmitState& TransmitStateOf() const { return runtime_.Transmit; }
    TransmitState& TransmitStateOf() { return runtime_.Transmit; }

signals:
    // The operator closed the window (the exit question allowed it).
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartUp();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    // Shows what loading reported and applies the loaded settings to the window and the modes.
    bool LoadSettings(const SettingsLoad& loaded);

    // Dialogs (mainformdialogs.cpp). Fonts...: the font dialog modally on the settings,
    // handing over to the panes' look. ASCII (Data/Parity)...: OK stores the three texts
    // and, in ASCII, programs the port.
    void Fonts1Click();
    void ASCII1Click();
    void About1Click();
    // Audio...: OK stores the values; the tones reach an open sound-card port at once.
    void Audio1Click();
    // Help > Operator's Manual: the PDF in the desktop's reader.
    void OpenManual();
    // Load Transmit: the file's lines at the end of the transmit pane.
    void LoadTXClick();
    std::string GetHereIsFile(const std::string& section);

    // Keyboard, macros and the callsign row (mainkeys.cpp). The "%" codes are expanded
    // with the settings, the HisCall box and the clock of now.
    std::string ExpandMacros(std::string_view codes) override;
    void InsertMacroText(const std::string& text) override;
    void InsertHereIs(int entry) override;
    // Log QSO (CTRL-L), as the menu item and the tool-bar button.
    void LogQso() override;
    void HisDeMyButtonClick();
    void DeMyButtonClick();
    // My Call: asks for the own callsign; it reaches the INI file only when settings are saved.
    void EnterMyCall() override;

    // The splitter between the panes (mainlayout.cpp).
    void PaneSplitterMoved();
    int TransmitPanelHeight() const;
    void SetTransmitPanelHeight(int height);
    WindowGeometry CurrentGeometry() const;

    // KeyCommands: the rest of the key table's commands.
    void FocusHisCall() override;
    void SetReceiveFigures(bool figures) override;
    void SwitchPrintShift() override;
    void ClearReceivePane() override;
    void ClearTransmitPane() override;
    void SwitchHereIsBar() override;
    void ShowHotkeys() override;
    void ChooseFonts() override;
    void SwitchCode() override;
    void NextRate() override;
    void SwitchUSOS() override;
    void NextTXMode() override;
    void SwitchSync() override;
    void SwitchKeying() override;
    void SwitchTXEnabled() override;
    void ReleaseTransmitter() override;
    void ConnectKeyboard();
    // HereIsHost: the rest of what the bar asks.
    QPoint HereIsStartPlace() const override;
    std::string HereIsBarSetting() const override { return settings_.HereISToolbar; }
    void HereIsBarHidden() override;
    void FocusMainWindow() override;

    void BuildLayout();
    // View > Tuning Display: the operator's choice, kept in the settings from then on.
    void TuningMenuClick();
    // Shows or hides the tuning display as the settings say (the port decides while the
    // operator has not).
    void ShowTuningDisplay();
    void XYScopeMenuClick();
    // View > Signal Browser, kept in the settings; and the pane shown as they say.
    void SignalBrowserMenuClick();
    void ShowSignalBrowser();
    void ConnectSignalBrowser();
    void ConnectCollaborators();
    void ConnectTransmitSession();

    Platform& platform_;
    MainFormSeams seams_;
    QString iniFileName_;
    TerminalSettings settings_;
    TerminalRuntime runtime_;

    // The layout (mainlayout.cpp): pane area, callsign row on the bar between the panes.
    QWidget* Panel1_ = nullptr;
    TCallsignSplitter* paneSplitter_ = nullptr;
    TFramePanel* ReceivePanel_ = nullptr;
    TPaneEdit* ReceiveMemo_ = nullptr;
    TFramePanel* TransmitPanel_ = nullptr;
    TPaneEdit* TransmitMemo_ = nullptr;
    QLabel* HisCallLabel_ = nullptr;
    QLineEdit* HisCallEdit_ = nullptr;
    QPushButton* HisDeMyButton_ = nullptr;
    QPushButton* DeMyButton_ = nullptr;
    // Between the panes and the status bar, at a fixed height.
    TTuningDisplay* tuningDisplay_ = nullptr;
    TXYScope* xyScope_ = nullptr;
    QWidget* tuningRow_ = nullptr;  // the waterfall and the scope beside it
    // Below the tuning display, while the operator shows it.
    TSignalBrowserPane* signalBrowser_ = nullptr;

    // Collaborators. The panes and the key table are Qt children of their widgets.
    std::unique_ptr<TMainMenu> menu_;
    std::unique_ptr<TPortLink> portLink_;
    std::unique_ptr<TModeControls> modes_;
    std::unique_ptr<TStatusPanel> status_;
    std::unique_ptr<TPaneAppearance> appearance_;
    TReceivePane* receivePane_ = nullptr;
    TTransmitPane* transmitPane_ = nullptr;
    TKeyTable* keyTable_ = nullptr;
    // Log QSO, its boxes on the callsign bar and the log window; a Qt child of the window.
    TQsoLogger* logger_ = nullptr;

    // The transmit side; its devices are made with the port in StartUp. Declared after
    // the port link: it goes first, its line and keying being on the link's port.
    std::unique_ptr<TTransmitSession> transmit_;

    // Children of this window, given after it was made; a test may delete them first.
    QPointer<THereIsToolBar> hereIsToolBar_;
    QPointer<TSendFileDlg> sendFileDlg_;
    TFontForm* fontForm_ = nullptr;
    TAboutForm* aboutForm_ = nullptr;
    TASCIIOptForm* asciiOptForm_ = nullptr;
    TAudioForm* audioForm_ = nullptr;
    std::function<SoundDeviceLists()> soundDevices_;
    bool shown_ = false;
    bool showOncePlaced_ = false;
    bool startingUp_ = false;
};

} // namespace zorvek
