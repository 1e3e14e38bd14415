/*
 * Builds the window's menu bar and two context menus once, keeps a pointer to each item, and later
 * connects those items to the objects that carry out the commands. Construction creates the items,
 * Bind attaches the panes and controls, and further calls attach handlers that become available
 * later. Choosing an item runs its handler, while the Check functions work the other way and set
 * the marks from the current state. The Edit handlers use the pane pointers that Bind stores, so
 * Bind has to run before the Edit menu opens.
 */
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

// Object names by rate index: entry i names the item whose caption is kRateTable[i], so both
// tables must keep the same order and length. An entry left out at the end would be a null
// pointer.
const char* const kRateItemNames[kRateCount] = {
    "Rate30",  "Rate45",   "Rate50",   "Rate57",   "Rate75",  "Rate100", "Rate110", "Rate200", "Rate300",
    "Rate600", "Rate1200", "Rate2400", "Rate4800", "Rate9600", "N192001", "N384001", "N576001"};

// Creates a menu owned by the parent but does not show it there; the caller still has to pass it
// to addMenu, and that call decides its position. The name goes on the menu and on its action, so
// a lookup by object name can find either one.
QMenu* SubMenu(QWidget* parent, const char* name, const char* caption)
{
    auto* menu = new QMenu(QString::fromLatin1(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Creates an item and appends it at once, so the order of the calls is the order on screen. The
// parameter is a plain QWidget because the menu bar takes items this way too. The menu owns the
// action, and the texts are copied, so temporary strings may be passed.
QAction* Item(QWidget* menu, const char* name, const char* caption, bool checkable = false)
{
    auto* action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    menu->addAction(action);
    return action;
}

// A disabled action cannot be triggered by the user, so an item without a handler may stay in
// view.
void Disable(std::initializer_list<QAction*> actions)
{
    for (QAction* a : actions) a->setEnabled(false);
}

} // namespace

// The window must exist already, since the menu bar is installed in it here. The menus belong to
// the window, but this object gets no QObject parent, so its creator has to manage its lifetime.
// The platform is kept by reference and must outlive it.
TMainMenu::TMainMenu(Platform& platform, QMainWindow* window) : platform_(platform), window_(window)
{
    BuildMenus();
    BuildPopups();
}

void TMainMenu::BuildMenus()
{
    MainMenu1_ = new QMenuBar(window_);
    MainMenu1_->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the bar inside the window even on desktops that would move it to a shared bar at the
    // top of the screen.
    MainMenu1_->setNativeMenuBar(false);
    window_->setMenuBar(MainMenu1_);

    File_ = SubMenu(window_, "File", "&File");
    SaveReceive_ = Item(File_, "SaveReceive", "Save &Receive");
    SaveContinuous_ = Item(File_, "SaveContinuous", "Save &Continuous");
    File_->addSeparator();
    LoadTX_ = Item(File_, "LoadTX", "&Load Transmit");
    SendFile1_ = Item(File_, "SendFile1", "Send &Text File");
    File_->addSeparator();
    PrintReceive1_ = Item(File_, "PrintReceive1", "&Print Receive...");
    File_->addSeparator();
    Exit1_ = Item(File_, "Exit1", "E&xit");
    MainMenu1_->addMenu(File_);

    Edit1_ = SubMenu(window_, "Edit1", "&Edit");
    // The key names are plain caption text. No shortcut is set on these actions, so the menu
    // itself does not react to Ctrl+X and the like.
    CutMenu_ = Item(Edit1_, "CutMenu", "Cu&t       Ctrl+X");
    CopyMenu_ = Item(Edit1_, "CopyMenu", "&Copy    Ctrl+C");
    PasteMenu_ = Item(Edit1_, "PasteMenu", "&Paste   Ctrl+V");
    DeleteMenu_ = Item(Edit1_, "DeleteMenu", "&Delete  Ctrl+Del");
    MainMenu1_->addMenu(Edit1_);

    Option1_ = SubMenu(window_, "Option1", "&Options");
    SelectCode1_ = SubMenu(Option1_, "SelectCode1", "Code        (ALT-F1)");
    BaudotMenu_ = Item(SelectCode1_, "BaudotMenu", "&Baudot", true);
    ASCIIMenu_ = Item(SelectCode1_, "ASCIIMenu", "&ASCII", true);
    Option1_->addMenu(SelectCode1_);
    Speed1_ = SubMenu(Option1_, "Speed1", "Rate         (ALT-F2)");
    // The captions come from the same table that CheckRate compares with, so a caption and its
    // mark cannot drift apart. The temporary string lives until Item has copied it.
    for (int i = 0; i < kRateCount; ++i)
        rateMenuItems_[i] = Item(Speed1_, kRateItemNames[i], std::string(kRateTable[i]).c_str(), true);
    Option1_->addMenu(Speed1_);
    TXMode1_ = SubMenu(Option1_, "TXMode1", "TX Mode  (ALT-F7)");
    // No QActionGroup ties these items together, so Qt does not keep them exclusive; CheckMode
    // sets all three marks in one go.
    CharMenu_ = Item(TXMode1_, "CharMenu", "&Char", true);
    WordMenu_ = Item(TXMode1_, "WordMenu", "&Word", true);
    LineMenu_ = Item(TXMode1_, "LineMenu", "&Line", true);
    Option1_->addMenu(TXMode1_);
    USOSMenu_ = Item(Option1_, "USOSMenu", "USOS      (ALT-F3)", true);
    SyncMenu_ = Item(Option1_, "SyncMenu", "SYNC       (ALT-F8)", true);
    ASRMenu_ = Item(Option1_, "ASRMenu", "ASR         (ALT-F9)", true);
    TXENMenu_ = Item(Option1_, "TXENMenu", "TX EN      (ALT-F10)", true);
    MainMenu1_->addMenu(Option1_);

    Configure1_ = SubMenu(window_, "Configure1", "Confi&gure");
    Fonts1_ = Item(Configure1_, "Fonts1", "&Fonts...   (CTRL-F)");
    Settings1_ = Item(Configure1_, "Settings1", "My &Call... (CTRL-M)");
    ASCII1_ = Item(Configure1_, "ASCII1", "&ASCII (Data/Parity)...");
    audio1_ = Item(Configure1_, "Audio1", "&Audio...");
    Port1_ = SubMenu(Configure1_, "Port1", "&Port");
    // Slot 0 is "None", which makes the index equal to the port number: portMenuItems_[3] is COM3.
    // CheckPort and the handlers in Bind rely on this.
    portMenuItems_[0] = Item(Port1_, "None", "None", true);
    for (int n = 1; n <= kPortCount; ++n) {
        const std::string name = "COM" + std::to_string(n);
        portMenuItems_[n] = Item(Port1_, name.c_str(), name.c_str(), true);
    }
    for (int n = 0; n <= kPortCount; ++n) portMenuItems_[n]->setData(n);  // the item's tag: the port number
    Configure1_->addMenu(Port1_);
    CTS1_ = SubMenu(Configure1_, "CTS1", "&CTS");
    Active1_ = Item(CTS1_, "Active1", "&Active", true);
    Ignore1_ = Item(CTS1_, "Ignore1", "&Ignore", true);
    Configure1_->addMenu(CTS1_);
    EchoMenu_ = Item(Configure1_, "EchoMenu", "&Echo", true);
    MainMenu1_->addMenu(Configure1_);

    View1_ = SubMenu(window_, "View1", "&View");
    ToolbarMenu_ = Item(View1_, "ToolbarMenu", "&Tool Bar", true);
    StatusbarMenu_ = Item(View1_, "StatusbarMenu", "&Status Bar", true);
    HereIsBarMenu_ = Item(View1_, "HereIsBarMenu", "&Here-Is Bar    (ALT-X)", true);
    tuningMenu_ = Item(View1_, "TuningMenu", "&Tuning Display", true);
    xyScopeMenu_ = Item(View1_, "XYScopeMenu", "&XY Scope", true);
    signalBrowserMenu_ = Item(View1_, "SignalBrowserMenu", "Signal &Browser", true);
    MainMenu1_->addMenu(View1_);

    // These four go straight onto the bar without a drop-down, so a click on Clear RX acts at
    // once. They must be created between the View and Help menus, because Item appends immediately
    // and the position follows from that.
    I1_ = Item(MainMenu1_, "I1", "I");
    ClearRXALTU1_ = Item(MainMenu1_, "ClearRXALTU1", "Clear RX (ALT-&U)");
    ClearTX1_ = Item(MainMenu1_, "ClearTX1", "Clear TX  (ALT-&V)");
    I2_ = Item(MainMenu1_, "I2", "I");
    MarkAsMenuDivider(I1_);
    MarkAsMenuDivider(I2_);

    Help1_ = SubMenu(window_, "Help1", "&Help");
    manual1_ = Item(Help1_, "Manual1", "Operator's &Manual...");
    Hotkeys1_ = Item(Help1_, "Hotkeys1", "&Hotkeys...");
    FeaturesMenu_ = Item(Help1_, "FeaturesMenu", "&Features...");
    Help1_->addSeparator();
    About1_ = Item(Help1_, "About1", "&About...");
    MainMenu1_->addMenu(Help1_);

    // Dividers, and commands whose windows and features are not part of the terminal yet.
    Disable({I1_, I2_, LoadTX_, SendFile1_, Fonts1_, ASCII1_, audio1_, HereIsBarMenu_, About1_});
}

// Neither popup is added to the menu bar; the window only owns them, and they appear when
// something pops them up.
void TMainMenu::BuildPopups()
{
    ReceivePopup_ = new QMenu(window_);
    ReceivePopup_->setObjectName(QStringLiteral("ReceivePopup"));
    HisCallPopup_ = Item(ReceivePopup_, "HisCallPopup", "&HisCall");
    ReceivePopup_->addSeparator();
    CutPopup_ = Item(ReceivePopup_, "CutPopup", "Cu&t");
    CopyPopup_ = Item(ReceivePopup_, "CopyPopup", "&Copy");
    PastePopup_ = Item(ReceivePopup_, "PastePopup", "&Paste");
    DeletePopup_ = Item(ReceivePopup_, "DeletePopup", "&Delete");
    ReceivePopup_->addSeparator();
    SelectAllPopup_ = Item(ReceivePopup_, "SelectAllPopup", "Select &All");
    // The receive side's opening handler enables them by the receive pane's selection.
    Disable({HisCallPopup_, CutPopup_, CopyPopup_, PastePopup_, DeletePopup_, SelectAllPopup_});

    // These items start enabled, unlike those of the receive popup; TransmitPopUpPopup receives
    // the menu each time it is about to open.
    TransmitPopUp_ = new QMenu(window_);
    TransmitPopUp_->setObjectName(QStringLiteral("TransmitPopUp"));
    Cut1_ = Item(TransmitPopUp_, "Cut1", "Cu&t");
    Copy1_ = Item(TransmitPopUp_, "Copy1", "&Copy");
    Paste1_ = Item(TransmitPopUp_, "Paste1", "&Paste");
    Delete1_ = Item(TransmitPopUp_, "Delete1", "&Delete");
}

// Both actions and the separator go in before the same anchor, so they keep the order of the
// calls: Log QSO, Log Window, separator, Print Receive. insertAction does not take ownership, so
// the actions must stay alive elsewhere. A second call would add another separator.
void TMainMenu::AddLogCommands(QAction* logQso, QAction* logWindow)
{
    QAction* before = PrintReceive1_;
    File_->insertAction(before, logQso);
    File_->insertAction(before, logWindow);
    File_->insertSeparator(before);
}

// The one route by which this class gives an item its handler, so each of them passes through
// BindAction with the same platform and window.
void TMainMenu::OnTrigger(QAction* action, std::function<void()> handler)
{
    BindAction(action, platform_, window_, std::move(handler));
}

// The handlers hold references to the target objects, not to the struct, so the struct may be a
// temporary while the objects must outlive the menus. Call it once, because a second call would
// connect the opening handlers and the context menus again.
void TMainMenu::Bind(const MainMenuTargets& t)
{
    receive_ = &t.Receive;
    transmit_ = &t.Transmit;
    // Runs the handler just before the menu appears, so the enabled states are fresh whenever the
    // user sees them. With this object as context, Qt drops the connection when it is destroyed.
    auto onShow = [this](QMenu* menu, std::function<void()> handler) {
        connect(menu, &QMenu::aboutToShow, this,
                [this, run = std::move(handler)] { Guarded(platform_, window_, run); });
    };

    TReceivePane& rx = t.Receive;
    OnTrigger(SaveReceive_, [&rx] { rx.SaveReceiveClick(); });
    OnTrigger(SaveContinuous_, [&rx] { rx.SaveContinuousClick(); });
    OnTrigger(PrintReceive1_, [&rx] { rx.PrintReceive1Click(); });
    // Closes the window rather than quitting the application, so the window's close event can
    // still refuse.
    OnTrigger(Exit1_, [this] { window_->close(); });
    onShow(Edit1_, [this] { Edit1Click(); });
    OnTrigger(CutMenu_, [this] { CutMenuClick(); });
    OnTrigger(CopyMenu_, [this] { CopyMenuClick(); });
    OnTrigger(PasteMenu_, [this] { PasteMenuClick(); });
    OnTrigger(DeleteMenu_, [this] { DeleteMenuClick(); });

    TModeControls& modes = t.Modes;
    OnTrigger(BaudotMenu_, [&modes] { modes.BaudotMenuClick(); });
    OnTrigger(ASCIIMenu_, [&modes] { modes.ASCIIMenuClick(); });
    // The index is captured by value, since the loop variable is gone by the time an item is
    // chosen.
    for (int i = 0; i < kRateCount; ++i) OnTrigger(rateMenuItems_[i], [&modes, i] { modes.RateMenuItemClick(i); });
    OnTrigger(CharMenu_, [&modes] { modes.CharMenuClick(); });
    OnTrigger(WordMenu_, [&modes] { modes.WordMenuClick(); });
    OnTrigger(LineMenu_, [&modes] { modes.LineMenuClick(); });
    OnTrigger(USOSMenu_, [&modes] { modes.USOSMenuClick(); });
    OnTrigger(SyncMenu_, [&modes] { modes.SyncMenuClick(); });
    OnTrigger(ASRMenu_, [&modes] { modes.ASRMenuClick(); });
    OnTrigger(TXENMenu_, [&modes] { modes.TXENMenuClick(); });
    OnTrigger(Active1_, [&modes] { modes.Active1Click(); });
    OnTrigger(Ignore1_, [&modes] { modes.Ignore1Click(); });
    OnTrigger(EchoMenu_, [&modes] { modes.EchoMenuClick(); });
    OnTrigger(ToolbarMenu_, [&modes] { modes.ToolbarMenuClick(); });

    TPortLink& port = t.Port;
    // Starts at 0 to include "None". The signal follows the port link's work in the same handler,
    // so it is not sent if that call throws.
    for (int n = 0; n <= kPortCount; ++n)
        OnTrigger(portMenuItems_[n], [this, &port, n] {
            port.PortMenuItemClick(n);
            emit PortChosen();
        });

    TStatusPanel& status = t.Status;
    OnTrigger(StatusbarMenu_, [&status] { status.StatusbarMenuClick(); });

    OnTrigger(ClearRXALTU1_, [&rx] { rx.ClearRXALTU1Click(); });
    OnTrigger(ClearTX1_, [&tx = t.Transmit] { tx.ClearTX1Click(); });
    OnTrigger(Hotkeys1_, [this] { Hotkeys1Click(); });
    OnTrigger(FeaturesMenu_, [this] { FeaturesMenuClick(); });

    onShow(ReceivePopup_, [this, &rx] { rx.ReceivePopupPopup(ReceivePopup_); });
    OnTrigger(HisCallPopup_, [&rx] { rx.HisCallPopupClick(); });
    OnTrigger(CutPopup_, [&rx] { rx.CutPopupClick(); });
    OnTrigger(CopyPopup_, [&rx] { rx.CopyPopupClick(); });
    OnTrigger(PastePopup_, [&rx] { rx.PastePopupClick(); });
    OnTrigger(DeletePopup_, [&rx] { rx.DeletePopupClick(); });
    OnTrigger(SelectAllPopup_, [&rx] { rx.SelectAllPopupClick(); });
    // Both panes open it, as operators know it.
    for (TPaneEdit* pane : {t.Receive.Memo(), t.Transmit.Memo()}) {
        // Makes Qt emit a signal on a right click instead of opening the editor's built-in menu.
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        // For a scrolling widget the position is relative to the viewport, so the viewport has to
        // do the mapping; mapping from the pane itself would be off by its frame and margins.
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint& pos) { ReceivePopup_->popup(pane->viewport()->mapToGlobal(pos)); });
    }

    TTransmitPane& tx = t.Transmit;
    onShow(TransmitPopUp_, [this, &tx] { tx.TransmitPopUpPopup(TransmitPopUp_); });
    OnTrigger(Cut1_, [&tx] { tx.Cut1Click(); });
    OnTrigger(Copy1_, [&tx] { tx.Copy1Click(); });
    OnTrigger(Paste1_, [&tx] { tx.Paste1Click(); });
    OnTrigger(Delete1_, [&tx] { tx.Delete1Click(); });
}

// Either pointer may be null: the Help handlers test for it and then do nothing.
void TMainMenu::SetViewers(TFeaturesForm* features, THelpForm* help)
{
    FeaturesForm_ = features;
    HelpForm_ = help;
}

// Binds first and enables last, so none of the three items can be chosen before it has a handler.
void TMainMenu::SetDialogCommands(std::function<void()> fonts, std::function<void()> ascii,
                                  std::function<void()> about)
{
    OnTrigger(Fonts1_, std::move(fonts));
    OnTrigger(ASCII1_, std::move(ascii));
    OnTrigger(About1_, std::move(about));
    for (QAction* a : {Fonts1_, ASCII1_, About1_}) a->setEnabled(true);
}

void TMainMenu::BindLoadTransmit(std::function<void()> handler)
{
    OnTrigger(LoadTX_, std::move(handler));
    LoadTX_->setEnabled(true);
}

void TMainMenu::BindSendFile(std::function<void()> handler)
{
    OnTrigger(SendFile1_, std::move(handler));
    SendFile1_->setEnabled(true);
}

void TMainMenu::BindHereIsBar(std::function<void()> toggle)
{
    OnTrigger(HereIsBarMenu_, std::move(toggle));
    HereIsBarMenu_->setEnabled(true);
}

// Only binds, since the item was never disabled during construction.
void TMainMenu::SetManualCommand(std::function<void()> open) { OnTrigger(manual1_, std::move(open)); }

void TMainMenu::BindAudio(std::function<void()> handler)
{
    OnTrigger(audio1_, std::move(handler));
    audio1_->setEnabled(true);
}

// This toggle and the two below are not on the disabled list in BuildMenus, so binding is enough
// and there is no setEnabled call.
void TMainMenu::BindTuningDisplay(std::function<void()> toggle) { OnTrigger(tuningMenu_, std::move(toggle)); }
void TMainMenu::CheckTuningDisplay(bool on) { tuningMenu_->setChecked(on); }
void TMainMenu::BindXYScope(std::function<void()> toggle) { OnTrigger(xyScopeMenu_, std::move(toggle)); }
void TMainMenu::CheckXYScope(bool on) { xyScopeMenu_->setChecked(on); }
void TMainMenu::BindSignalBrowser(std::function<void()> toggle) { OnTrigger(signalBrowserMenu_, std::move(toggle)); }
void TMainMenu::CheckSignalBrowser(bool on) { signalBrowserMenu_->setChecked(on); }

// A window that is already open is left as it is; it is not raised to the front.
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
    // One flag serves three items, so a selection in either pane enables Cut, Copy and Delete.
    // Paste depends on clipboard text alone: with only a picture on the clipboard it stays grey.
    const bool selection = transmit_->HasSelection() || receive_->HasSelection();
    CutMenu_->setEnabled(selection);
    CopyMenu_->setEnabled(selection);
    DeleteMenu_->setEnabled(selection);
    PasteMenu_->setEnabled(!platform_.clipboardText().isEmpty());
}

// Takes one method for each pane and calls at most one of them. The choice goes by selection, not
// focus: if both panes hold a selection, Cut runs the transmit pane's Cut1Click and the receive
// pane is not touched. With no selection nothing happens.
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

// Pasting needs no selection, so here the focus decides. The receive pane also gets the command
// when neither pane has the focus.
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
    // Compares the text exactly, so the rate must be spelled as in kRateTable; an unknown one
    // clears all the marks.
    for (int i = 0; i < kRateCount; ++i) rateMenuItems_[i]->setChecked(kRateTable[i] == rate);
}

// Sets both marks because Qt flips a checkable item by itself when it is clicked. Clicking Baudot
// while it is already checked clears it and leaves neither item marked until CheckCode(true)
// restores it.
void TMainMenu::CheckCode(bool baudot)
{
    BaudotMenu_->setChecked(baudot);
    ASCIIMenu_->setChecked(!baudot);
}

// Expects the capitalised words exactly: "WORD" marks Word and clears the other two, while "word"
// would clear all three.
void TMainMenu::CheckMode(const std::string& mode)
{
    CharMenu_->setChecked(mode == "CHAR");
    WordMenu_->setChecked(mode == "WORD");
    LineMenu_->setChecked(mode == "LINE");
}

// setChecked does not emit triggered, so updating a mark is not the same as choosing the command.
void TMainMenu::CheckUSOS(bool on) { USOSMenu_->setChecked(on); }
void TMainMenu::CheckSync(bool on) { SyncMenu_->setChecked(on); }
void TMainMenu::CheckASR(bool on) { ASRMenu_->setChecked(on); }
void TMainMenu::CheckTXEnabled(bool on) { TXENMenu_->setChecked(on); }

// Any text other than these two words leaves both items unmarked.
void TMainMenu::CheckCTSMode(const std::string& cts)
{
    Active1_->setChecked(cts == "ACTIVE");
    Ignore1_->setChecked(cts == "IGNORE");
}

void TMainMenu::CheckEcho(bool on) { EchoMenu_->setChecked(on); }

// The argument is an index into the items: 0 marks "None" and 2 marks COM2. A number outside the
// range, such as -1, clears all the marks and never reaches past the array.
void TMainMenu::CheckPort(int item)
{
    for (int i = 0; i <= kPortCount; ++i) portMenuItems_[i]->setChecked(i == item);
}

void TMainMenu::CheckToolBar(bool on) { ToolbarMenu_->setChecked(on); }
void TMainMenu::CheckStatusBar(bool on) { StatusbarMenu_->setChecked(on); }
void TMainMenu::CheckHereIsBar(bool on) { HereIsBarMenu_->setChecked(on); }

} // namespace zorvek
