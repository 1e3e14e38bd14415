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
    void BindMyCall(std::function<void()> handler) { OnTrigger(Settings1_, std::move(handler)); }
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
    QAction* SaveContinuousItem() const { return SaveContinuous_; }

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

    QMenuBar* MainMenu1_ = nullptr;
    QMenu* File_ = nullptr;
    QAction* SaveReceive_ = nullptr;
    QAction* SaveContinuous_ = nullptr;
    QAction* LoadTX_ = nullptr;
    QAction* SendFile1_ = nullptr;
    QAction* PrintReceive1_ = nullptr;
    QAction* Exit1_ = nullptr;
    QMenu* Edit1_ = nullptr;
    QAction* CutMenu_ = nullptr;
    QAction* CopyMenu_ = nullptr;
    QAction* PasteMenu_ = nullptr;
    QAction* DeleteMenu_ = nullptr;
    QMenu* Option1_ = nullptr;
    QMenu* SelectCode1_ = nullptr;
    QAction* BaudotMenu_ = nullptr;
    QAction* ASCIIMenu_ = nullptr;
    QMenu* Speed1_ = nullptr;
    QAction* rateMenuItems_[kRateCount] = {};  // Rate30 .. N576001, in rate-table order
    QMenu* TXMode1_ = nullptr;
    QAction* CharMenu_ = nullptr;
    QAction* WordMenu_ = nullptr;
    QAction* LineMenu_ = nullptr;
    QAction* USOSMenu_ = nullptr;
    QAction* SyncMenu_ = nullptr;
    QAction* ASRMenu_ = nullptr;
    QAction* TXENMenu_ = nullptr;
    QMenu* Configure1_ = nullptr;
    QAction* Fonts1_ = nullptr;
    QAction* Settings1_ = nullptr;
    QAction* ASCII1_ = nullptr;
    QAction* audio1_ = nullptr;
    QMenu* Port1_ = nullptr;
    QAction* portMenuItems_[kPortCount + 1] = {};  // "None", then COM1 .. COM8
    QMenu* CTS1_ = nullptr;
    QAction* Active1_ = nullptr;
    QAction* Ignore1_ = nullptr;
    QAction* EchoMenu_ = nullptr;
    QMenu* View1_ = nullptr;
    QAction* ToolbarMenu_ = nullptr;
    QAction* StatusbarMenu_ = nullptr;
    QAction* HereIsBarMenu_ = nullptr;
    QAction* tuningMenu_ = nullptr;
    QAction* xyScopeMenu_ = nullptr;
    QAction* signalBrowserMenu_ = nullptr;
    QAction* I1_ = nullptr;
    QAction* ClearRXALTU1_ = nullptr;
    QAction* ClearTX1_ = nullptr;
    QAction* I2_ = nullptr;
    QMenu* Help1_ = nullptr;
    QAction* manual1_ = nullptr;
    QAction* Hotkeys1_ = nullptr;
    QAction* FeaturesMenu_ = nullptr;
    QAction* About1_ = nullptr;

    // Context menu of both panes; its commands act on the receive pane.
    QMenu* ReceivePopup_ = nullptr;
    QAction* HisCallPopup_ = nullptr;
    QAction* CutPopup_ = nullptr;
    QAction* CopyPopup_ = nullptr;
    QAction* PastePopup_ = nullptr;
    QAction* DeletePopup_ = nullptr;
    QAction* SelectAllPopup_ = nullptr;
    // The transmit pane's own commands; they serve the Edit menu.
    QMenu* TransmitPopUp_ = nullptr;
    QAction* Cut1_ = nullptr;
    QAction* Copy1_ = nullptr;
    QAction* Paste1_ = nullptr;
    QAction* Delete1_ = nullptr;
};

} // namespace zorvek
