#pragma once
// The menu bar and the two context menus, with their exact captions (the blanks line up
// the key names) and mnemonics. Each command is bound straight to the collaborator that
// does the work; the Edit menu sends its commands to the pane that holds a selection.
// Commands whose features come with later work stay visible but disabled.

#include <QObject>

#include <functional>
#include <string>

#include "settings/moderules.h"
#include "settings/terminalsettings.h"
#include "ui/main/menumarks.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace zorvek {

class Platform;
class TFeaturesForm;
class THelpForm;
class TModeControls;
class TPortLink;
class TReceivePane;
class TStatusPanel;
class TTransmitPane;

// Who does the work of the menu commands.
struct MainMenuTargets {
    TModeControls& Modes;
    TPortLink& Port;
    TStatusPanel& Status;
    TReceivePane& Receive;
    TTransmitPane& Transmit;
};

class TMainMenu : public QObject, public MenuMarks {
    Q_OBJECT
public:
    // Builds the menu bar into the window and the context menus.
    TMainMenu(Platform& platform, QMainWindow* window);

    void Bind(const MainMenuTargets& targets);
    // The windows of the Help menu, created after the main window.
    void SetViewers(TFeaturesForm* features, THelpForm* help);
    // My Call... (Settings1), run by the window that keeps the callsign.
    void BindMyCall(std::function<void()> handler) { OnTrigger(Settings1, std::move(handler)); }
    // Binds and enables Fonts..., ASCII (Data/Parity)... and About... once their dialogs exist.
    void SetDialogCommands(std::function<void()> fonts, std::function<void()> ascii, std::function<void()> about);
    // Binds and enables Load Transmit, Send Text File (once its window exists) and the
    // Here-Is bar's item (once the bar exists).
    void BindLoadTransmit(std::function<void()> handler);
    void BindSendFile(std::function<void()> handler);
    void BindHereIsBar(std::function<void()> toggle);
    void SetManualCommand(std::function<void()> open);
    // Binds and enables Audio... once its dialog exists.
    void BindAudio(std::function<void()> handler);
    // View > Tuning Display: the toggle, and its check mark.
    void BindTuningDisplay(std::function<void()> toggle);
    // View > XY Scope: the toggle, and its check mark.
    void BindXYScope(std::function<void()> toggle);
    void CheckXYScope(bool on);
    // File > Log QSO and Log Window..., above the printing: the log's commands, whose
    // actions the QSO logger owns.
    void AddLogCommands(QAction* logQso, QAction* logWindow);
    void CheckTuningDisplay(bool on);
    // View > Signal Browser: the toggle, and its check mark.
    void BindSignalBrowser(std::function<void()> toggle);
    void CheckSignalBrowser(bool on);

    QMenu* ReceivePopup() const { return ReceivePopup_; }
    QMenu* TransmitPopUp() const { return TransmitPopUp_; }
    // The File menu item whose caption shows whether continuous saving runs.
    QAction* SaveContinuousItem() const { return SaveContinuous; }

    // Edit menu: acts on the transmit pane's selection first, else the receive pane's.
    void Edit1Click();
    void CutMenuClick();
    void CopyMenuClick();
    void PasteMenuClick();
    void DeleteMenuClick();
    void FeaturesMenuClick();
    void Hotkeys1Click();

    // MenuMarks
    void CheckRate(const std::string& rate) override;
    void CheckCode(bool baudot) override;
    void CheckMode(const std::string& mode) override;
    void CheckUSOS(bool on) override;
    void CheckSync(bool on) override;
    void CheckASR(bool on) override;
    void CheckTXEnabled(bool on) override;
    void CheckCTSMode(const std::string& cts) override;
    void CheckEcho(bool on) override;
    void CheckPort(int item) override;
    void CheckToolBar(bool on) override;
    void CheckStatusBar(bool on) override;
    void CheckHereIsBar(bool on) override;

signals:
    // An item of the Port menu was chosen (after the port link has acted on it).
    void PortChosen();

private:
    void BuildMenus();
    void BuildPopups();
    void OnTrigger(QAction* action, std::function<void()> handler);
    // The Edit command goes to the transmit pane's selection, else the receive pane's.
    void OnSelection(void (TTransmitPane::*onTransmit)(), void (TReceivePane::*onReceive)());

    Platform& platform_;
    QMainWindow* window_;
    TReceivePane* receive_ = nullptr;
    TTransmitPane* transmit_ = nullptr;
    TFeaturesForm* FeaturesForm_ = nullptr;
    THelpForm* HelpForm_ = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* File = nullptr;
    QAction* SaveReceive = nullptr;
    QAction* SaveContinuous = nullptr;
    QAction* LoadTX = nullptr;
    QAction* SendFile1 = nullptr;
    QAction* PrintReceive1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* CutMenu = nullptr;
    QAction* CopyMenu = nullptr;
    QAction* PasteMenu = nullptr;
    QAction* DeleteMenu = nullptr;
    QMenu* Option1 = nullptr;
    QMenu* SelectCode1 = nullptr;
    QAction* BaudotMenu = nullptr;
    QAction* ASCIIMenu = nullptr;
    QMenu* Speed1 = nullptr;
    QAction* RateMenuItems[kRateCount] = {};  // Rate30 .. N576001, in rate-table order
    QMenu* TXMode1 = nullptr;
    QAction* CharMenu = nullptr;
    QAction* WordMenu = nullptr;
    QAction* LineMenu = nullptr;
    QAction* USOSMenu = nullptr;
    QAction* SyncMenu = nullptr;
    QAction* ASRMenu = nullptr;
    QAction* TXENMenu = nullptr;
    QMenu* Configure1 = nullptr;
    QAction* Fonts1 = nullptr;
    QAction* Settings1 = nullptr;
    QAction* ASCII1 = nullptr;
    QAction* Audio1 = nullptr;
    QMenu* Port1 = nullptr;
    QAction* PortMenuItems[kPortCount + 1] = {};  // "None", then COM1 .. COM8
    QMenu* CTS1 = nullptr;
    QAction* Active1 = nullptr;
    QAction* Ignore1 = nullptr;
    QAction* EchoMenu = nullptr;
    QMenu* View1 = nullptr;
    QAction* ToolbarMenu = nullptr;
    QAction* StatusbarMenu = nullptr;
    QAction* HereIsBarMenu = nullptr;
    QAction* TuningMenu = nullptr;
    QAction* XYScopeMenu = nullptr;
    QAction* SignalBrowserMenu = nullptr;
    QAction* I1 = nullptr;
    QAction* ClearRXALTU1 = nullptr;
    QAction* ClearTX1 = nullptr;
    QAction* I2 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Manual1 = nullptr;
    QAction* Hotkeys1 = nullptr;
    QAction* FeaturesMenu = nullptr;
    QAction* About1 = nullptr;

    // Context menu of both panes; its commands act on the receive pane.
    QMenu* ReceivePopup_ = nullptr;
    QAction* HisCallPopup = nullptr;
    QAction* CutPopup = nullptr;
    QAction* CopyPopup = nullptr;
    QAction* PastePopup = nullptr;
    QAction* DeletePopup = nullptr;
    QAction* SelectAllPopup = nullptr;
    // The transmit pane's own commands; they serve the Edit menu.
    QMenu* TransmitPopUp_ = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Delete1 = nullptr;
};

} // namespace zorvek
