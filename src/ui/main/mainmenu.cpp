#include "ui/main/mainmenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "ui/dialogs/textviewer.h"
#include "ui/main/menudivider.h"
#include "ui/main/modecontrols.h"
#include "ui/main/portlink.h"
#include "ui/main/statuspanel.h"
#include "ui/receive/receivepane.h"
#include "ui/support/binding.h"
#include "ui/support/errorbox.h"
#include "ui/support/platform.h"
#include "ui/transmit/transmitpane.h"
#include "ui/widgets/paneedit.h"

namespace zorvek {

namespace {

const char* const kRateItemNames[kRateCount] = {
    "Rate30",  "Rate45",   "Rate50",   "Rate57",   "Rate75",  "Rate100", "Rate110", "Rate200", "Rate300",
    "Rate600", "Rate1200", "Rate2400", "Rate4800", "Rate9600", "N192001", "N384001", "N576001"};

QMenu* SubMenu(QWidget* parent, const char* name, const char* caption)
{
    auto* menu = new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* Item(QWidget* menu, const char* name, const char* caption, bool checkable = false)
{
    auto* action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    menu->addAction(action);
    return action;
}

void Disable(std::initializer_list<QAction*> actions)
{
    for (QAction* a : actions) a->setEnabled(false);
}

} // namespace

TMainMenu::TMainMenu(Platform& platform, QMainWindow* window) : platform_(platform), window_(window)
{
    BuildMenus();
    BuildPopups();
}

void TMainMenu::BuildMenus()
{
    MainMenu1 = new QMenuBar(window_);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    window_->setMenuBar(MainMenu1);

    File = SubMenu(window_, "File", "&File");
    SaveReceive = Item(File, "SaveReceive", "Save &Receive");
    SaveContinuous = Item(File, "SaveContinuous", "Save &Continuous");
    File->addSeparator();
    LoadTX = Item(File, "LoadTX", "&Load Transmit");
    SendFile1 = Item(File, "SendFile1", "Send &Text File");
    File->addSeparator();
    PrintReceive1 = Item(File, "PrintReceive1", "&Print Receive...");
    File->addSeparator();
    Exit1 = Item(File, "Exit1", "E&xit");
    MainMenu1->addMenu(File);

    Edit1 = SubMenu(window_, "Edit1", "&Edit");
    CutMenu = Item(Edit1, "CutMenu", "Cu&t       Ctrl+X");
    CopyMenu = Item(Edit1, "CopyMenu", "&Copy    Ctrl+C");
    PasteMenu = Item(Edit1, "PasteMenu", "&Paste   Ctrl+V");
    DeleteMenu = Item(Edit1, "DeleteMenu", "&Delete  Ctrl+Del");
    MainMenu1->addMenu(Edit1);

    Option1 = SubMenu(window_, "Option1", "&Options");
    SelectCode1 = SubMenu(Option1, "SelectCode1", "Code        (ALT-F1)");
    BaudotMenu = Item(SelectCode1, "BaudotMenu", "&Baudot", true);
    ASCIIMenu = Item(SelectCode1, "ASCIIMenu", "&ASCII", true);
    Option1->addMenu(SelectCode1);
    Speed1 = SubMenu(Option1, "Speed1", "Rate         (ALT-F2)");
    for (int i = 0; i < kRateCount; ++i)
        RateMenuItems[i] = Item(Speed1, kRateItemNames[i], std::string(kRateTable[i]).c_str(), true);
    Option1->addMenu(Speed1);
    TXMode1 = SubMenu(Option1, "TXMode1", "TX Mode  (ALT-F7)");
    CharMenu = Item(TXMode1, "CharMenu", "&Char", true);
    WordMenu = Item(TXMode1, "WordMenu", "&Word", true);
    LineMenu = Item(TXMode1, "LineMenu", "&Line", true);
    Option1->addMenu(TXMode1);
    USOSMenu = Item(Option1, "USOSMenu", "USOS      (ALT-F3)", true);
    SyncMenu = Item(Option1, "SyncMenu", "SYNC       (ALT-F8)", true);
    ASRMenu = Item(Option1, "ASRMenu", "ASR         (ALT-F9)", true);
    TXENMenu = Item(Option1, "TXENMenu", "TX EN      (ALT-F10)", true);
    MainMenu1->addMenu(Option1);

    Configure1 = SubMenu(window_, "Configure1", "Confi&gure");
    Fonts1 = Item(Configure1, "Fonts1", "&Fonts...   (CTRL-F)");
    Settings1 = Item(Configure1, "Settings1", "My &Call... (CTRL-M)");
    ASCII1 = Item(Configure1, "ASCII1", "&ASCII (Data/Parity)...");
    Audio1 = Item(Configure1, "Audio1", "&Audio...");
    Port1 = SubMenu(Configure1, "Port1", "&Port");
    PortMenuItems[0] = Item(Port1, "None", "None", true);
    for (int n = 1; n <= kPortCount; ++n) {
        const std::string name = "COM" + std::to_string(n);
        PortMenuItems[n] = Item(Port1, name.c_str(), name.c_str(), true);
    }
    for (int n = 0; n <= kPortCount; ++n) PortMenuItems[n]->setData(n);  // the item's tag: the port number
    Configure1->addMenu(Port1);
    CTS1 = SubMenu(Configure1, "CTS1", "&CTS");
    Active1 = Item(CTS1, "Active1", "&Active", true);
    Ignore1 = Item(CTS1, "Ignore1", "&Ignore", true);
    Configure1->addMenu(CTS1);
    EchoMenu = Item(Configure1, "EchoMenu", "&Echo", true);
    MainMenu1->addMenu(Configure1);

    View1 = SubMenu(window_, "View1", "&View");
    ToolbarMenu = Item(View1, "ToolbarMenu", "&Tool Bar", true);
    StatusbarMenu = Item(View1, "StatusbarMenu", "&Status Bar", true);
    HereIsBarMenu = Item(View1, "HereIsBarMenu", "&Here-Is Bar    (ALT-X)", true);
    TuningMenu = Item(View1, "TuningMenu", "&Tuning Display", true);
    XYScopeMenu = Item(View1, "XYScopeMenu", "&XY Scope", true);
    SignalBrowserMenu = Item(View1, "SignalBrowserMenu", "Signal &Browser", true);
    MainMenu1->addMenu(View1);

    I1 = Item(MainMenu1, "I1", "I");
    ClearRXALTU1 = Item(MainMenu1, "ClearRXALTU1", "Clear RX (ALT-&U)");
    ClearTX1 = Item(MainMenu1, "ClearTX1", "Clear TX  (ALT-&V)");
    I2 = Item(MainMenu1, "I2", "I");
    MarkAsMenuDivider(I1);
    MarkAsMenuDivider(I2);

    Help1 = SubMenu(window_, "Help1", "&Help");
    Manual1 = Item(Help1, "Manual1", "Operator's &Manual...");
    Hotkeys1 = Item(Help1, "Hotkeys1", "&Hotkeys...");
    FeaturesMenu = Item(Help1, "FeaturesMenu", "&Features...");
    Help1->addSeparator();
    About1 = Item(Help1, "About1", "&About...");
    MainMenu1->addMenu(Help1);

    // Dividers, and commands whose windows and features are not part of the terminal yet.
    Disable({I1, I2, LoadTX, SendFile1, Fonts1, ASCII1, Audio1, HereIsBarMenu, About1});
}

void TMainMenu::BuildPopups()
{
    ReceivePopup_ = new QMenu(window_);
    ReceivePopup_->setObjectName(QStringLiteral("ReceivePopup"));
    HisCallPopup = Item(ReceivePopup_, "HisCallPopup", "&HisCall");
    ReceivePopup_->addSeparator();
    CutPopup = Item(ReceivePopup_, "CutPopup", "Cu&t");
    CopyPopup = Item(ReceivePopup_, "CopyPopup", "&Copy");
    PastePopup = Item(ReceivePopup_, "PastePopup", "&Paste");
    DeletePopup = Item(ReceivePopup_, "DeletePopup", "&Delete");
    ReceivePopup_->addSeparator();
    SelectAllPopup = Item(ReceivePopup_, "SelectAllPopup", "Select &All");
    // The receive side's opening handler enables them by the receive pane's selection.
    Disable({HisCallPopup, CutPopup, CopyPopup, PastePopup, DeletePopup, SelectAllPopup});

    TransmitPopUp_ = new QMenu(window_);
    TransmitPopUp_->setObjectName(QStringLiteral("TransmitPopUp"));
    Cut1 = Item(TransmitPopUp_, "Cut1", "Cu&t");
    Copy1 = Item(TransmitPopUp_, "Copy1", "&Copy");
    Paste1 = Item(TransmitPopUp_, "Paste1", "&Paste");
    Delete1 = Item(TransmitPopUp_, "Delete1", "&Delete");
}

void TMainMenu::AddLogCommands(QAction* logQso, QAction* logWindow)
{
    QAction* before = PrintReceive1;
    File->insertAction(before, logQso);
    File->insertAction(before, logWindow);
    File->insertSeparator(before);
}

void TMainMenu::OnTrigger(QAction* action, std::function<void()> handler)
{
    BindAction(action, platform_, window_, std::move(handler));
}

void TMainMenu::Bind(const MainMenuTargets& t)
{
    receive_ = &t.Receive;
    transmit_ = &t.Transmit;
    auto onShow = [this](QMenu* menu, std::function<void()> handler) {
        connect(menu, &QMenu::aboutToShow, this,
                [this, run = std::move(handler)] { Guarded(platform_, window_, run); });
    };

    TReceivePane& rx = t.Receive;
    OnTrigger(SaveReceive, [&rx] { rx.SaveReceiveClick(); });
    OnTrigger(SaveContinuous, [&rx] { rx.SaveContinuousClick(); });
    OnTrigger(PrintReceive1, [&rx] { rx.PrintReceive1Click(); });
    OnTrigger(Exit1, [this] { window_->close(); });
    onShow(Edit1, [this] { Edit1Click(); });
    OnTrigger(CutMenu, [this] { CutMenuClick(); });
    OnTrigger(CopyMenu, [this] { CopyMenuClick(); });
    OnTrigger(PasteMenu, [this] { PasteMenuClick(); });
    OnTrigger(DeleteMenu, [this] { DeleteMenuClick(); });

    TModeControls& modes = t.Modes;
    OnTrigger(BaudotMenu, [&modes] { modes.BaudotMenuClick(); });
    OnTrigger(ASCIIMenu, [&modes] { modes.ASCIIMenuClick(); });
    for (int i = 0; i < kRateCount; ++i) OnTrigger(RateMenuItems[i], [&modes, i] { modes.RateMenuItemClick(i); });
    OnTrigger(CharMenu, [&modes] { modes.CharMenuClick(); });
    OnTrigger(WordMenu, [&modes] { modes.WordMenuClick(); });
    OnTrigger(LineMenu, [&modes] { modes.LineMenuClick(); });
    OnTrigger(USOSMenu, [&modes] { modes.USOSMenuClick(); });
    OnTrigger(SyncMenu, [&modes] { modes.SyncMenuClick(); });
    OnTrigger(ASRMenu, [&modes] { modes.ASRMenuClick(); });
    OnTrigger(TXENMenu, [&modes] { modes.TXENMenuClick(); });
    OnTrigger(Active1, [&modes] { modes.Active1Click(); });
    OnTrigger(Ignore1, [&modes] { modes.Ignore1Click(); });
    OnTrigger(EchoMenu, [&modes] { modes.EchoMenuClick(); });
    OnTrigger(ToolbarMenu, [&modes] { modes.ToolbarMenuClick(); });

    TPortLink& port = t.Port;
    for (int n = 0; n <= kPortCount; ++n)
        OnTrigger(PortMenuItems[n], [this, &port, n] {
            port.PortMenuItemClick(n);
            emit PortChosen();
        });

    TStatusPanel& status = t.Status;
    OnTrigger(StatusbarMenu, [&status] { status.StatusbarMenuClick(); });

    OnTrigger(ClearRXALTU1, [&rx] { rx.ClearRXALTU1Click(); });
    OnTrigger(ClearTX1, [&tx = t.Transmit] { tx.ClearTX1Click(); });
    OnTrigger(Hotkeys1, [this] { Hotkeys1Click(); });
    OnTrigger(FeaturesMenu, [this] { FeaturesMenuClick(); });

    onShow(ReceivePopup_, [this, &rx] { rx.ReceivePopupPopup(ReceivePopup_); });
    OnTrigger(HisCallPopup, [&rx] { rx.HisCallPopupClick(); });
    OnTrigger(CutPopup, [&rx] { rx.CutPopupClick(); });
    OnTrigger(CopyPopup, [&rx] { rx.CopyPopupClick(); });
    OnTrigger(PastePopup, [&rx] { rx.PastePopupClick(); });
    OnTrigger(DeletePopup, [&rx] { rx.DeletePopupClick(); });
    OnTrigger(SelectAllPopup, [&rx] { rx.SelectAllPopupClick(); });
    // Both panes open it, as operators know it.
    for (TPaneEdit* pane : {t.Receive.Memo(), t.Transmit.Memo()}) {
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint& pos) { ReceivePopup_->popup(pane->viewport()->mapToGlobal(pos)); });
    }

    TTransmitPane& tx = t.Transmit;
    onShow(TransmitPopUp_, [this, &tx] { tx.TransmitPopUpPopup(TransmitPopUp_); });
    OnTrigger(Cut1, [&tx] { tx.Cut1Click(); });
    OnTrigger(Copy1, [&tx] { tx.Copy1Click(); });
    OnTrigger(Paste1, [&tx] { tx.Paste1Click(); });
    OnTrigger(Delete1, [&tx] { tx.Delete1Click(); });
}

void TMainMenu::SetViewers(TFeaturesForm* features, THelpForm* help)
{
    FeaturesForm_ = features;
    HelpForm_ = help;
}

void TMainMenu::SetDialogCommands(std::function<void()> fonts, std::function<void()> ascii,
                                  std::function<void()> about)
{
    OnTrigger(Fonts1, std::move(fonts));
    OnTrigger(ASCII1, std::move(ascii));
    OnTrigger(About1, std::move(about));
    for (QAction* a : {Fonts1, ASCII1, About1}) a->setEnabled(true);
}

void TMainMenu::BindLoadTransmit(std::function<void()> handler)
{
    OnTrigger(LoadTX, std::move(handler));
    LoadTX->setEnabled(true);
}

void TMainMenu::BindSendFile(std::function<void()> handler)
{
    OnTrigger(SendFile1, std::move(handler));
    SendFile1->setEnabled(true);
}

void TMainMenu::BindHereIsBar(std::function<void()> toggle)
{
    OnTrigger(HereIsBarMenu, std::move(toggle));
    HereIsBarMenu->setEnabled(true);
}

void TMainMenu::SetManualCommand(std::function<void()> open) { OnTrigger(Manual1, std::move(open)); }

void TMainMenu::BindAudio(std::function<void()> handler)
{
    OnTrigger(Audio1, std::move(handler));
    Audio1->setEnabled(true);
}

void TMainMenu::BindTuningDisplay(std::function<void()> toggle) { OnTrigger(TuningMenu, std::move(toggle)); }
void TMainMenu::CheckTuningDisplay(bool on) { TuningMenu->setChecked(on); }
void TMainMenu::BindXYScope(std::function<void()> toggle) { OnTrigger(XYScopeMenu, std::move(toggle)); }
void TMainMenu::CheckXYScope(bool on) { XYScopeMenu->setChecked(on); }
void TMainMenu::BindSignalBrowser(std::function<void()> toggle) { OnTrigger(SignalBrowserMenu, std::move(toggle)); }
void TMainMenu::CheckSignalBrowser(bool on) { SignalBrowserMenu->setChecked(on); }

void TMainMenu::FeaturesMenuClick()
{
    if (FeaturesForm_ && !FeaturesForm_->isVisible()) FeaturesForm_->show();
}

void TMainMenu::Hotkeys1Click()
{
    if (HelpForm_ && !HelpForm_->isVisible()) HelpForm_->show();
}

// ---- Edit menu ---------------------------------------------------------------------------

void TMainMenu::Edit1Click()
{
    const bool selection = transmit_->HasSelection() || receive_->HasSelection();
    CutMenu->setEnabled(selection);
    CopyMenu->setEnabled(selection);
    DeleteMenu->setEnabled(selection);
    PasteMenu->setEnabled(!platform_.clipboardText().isEmpty());
}

void TMainMenu::OnSelection(void (TTransmitPane::*onTransmit)(), void (TReceivePane::*onReceive)())
{
    if (transmit_->HasSelection())
        (transmit_->*onTransmit)();
    else if (receive_->HasSelection())
        (receive_->*onReceive)();
}

void TMainMenu::CutMenuClick() { OnSelection(&TTransmitPane::Cut1Click, &TReceivePane::CutPopupClick); }
void TMainMenu::CopyMenuClick() { OnSelection(&TTransmitPane::Copy1Click, &TReceivePane::CopyPopupClick); }
void TMainMenu::DeleteMenuClick() { OnSelection(&TTransmitPane::Delete1Click, &TReceivePane::DeletePopupClick); }

void TMainMenu::PasteMenuClick()
{
    if (transmit_->HasFocus())
        transmit_->Paste1Click();
    else
        receive_->PastePopupClick();
}

// ---- check marks -------------------------------------------------------------------------

void TMainMenu::CheckRate(const std::string& rate)
{
    for (int i = 0; i < kRateCount; ++i) RateMenuItems[i]->setChecked(kRateTable[i] == rate);
}

void TMainMenu::CheckCode(bool baudot)
{
    BaudotMenu->setChecked(baudot);
    ASCIIMenu->setChecked(!baudot);
}

void TMainMenu::CheckMode(const std::string& mode)
{
    CharMenu->setChecked(mode == "CHAR");
    WordMenu->setChecked(mode == "WORD");
    LineMenu->setChecked(mode == "LINE");
}

void TMainMenu::CheckUSOS(bool on) { USOSMenu->setChecked(on); }
void TMainMenu::CheckSync(bool on) { SyncMenu->setChecked(on); }
void TMainMenu::CheckASR(bool on) { ASRMenu->setChecked(on); }
void TMainMenu::CheckTXEnabled(bool on) { TXENMenu->setChecked(on); }

void TMainMenu::CheckCTSMode(const std::string& cts)
{
    Active1->setChecked(cts == "ACTIVE");
    Ignore1->setChecked(cts == "IGNORE");
}

void TMainMenu::CheckEcho(bool on) { EchoMenu->setChecked(on); }

void TMainMenu::CheckPort(int item)
{
    for (int i = 0; i <= kPortCount; ++i) PortMenuItems[i]->setChecked(i == item);
}

void TMainMenu::CheckToolBar(bool on) { ToolbarMenu->setChecked(on); }
void TMainMenu::CheckStatusBar(bool on) { StatusbarMenu->setChecked(on); }
void TMainMenu::CheckHereIsBar(bool on) { HereIsBarMenu->setChecked(on); }

} // namespace zorvek
