// The menu bar and the two context menus, with their exact captions (the blanks line
// up the key names) and mnemonics. Commands whose features come with later work stay
// visible but disabled.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "settings/moderules.h"
#include "ui/main/mainform.h"
#include "ui/widgets/rxbuffer.h"
#include "ui/dialogs/textviewer.h"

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

void TMainForm::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    setMenuBar(MainMenu1);

    File = SubMenu(this, "File", "&File");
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

    Edit1 = SubMenu(this, "Edit1", "&Edit");
    CutMenu = Item(Edit1, "CutMenu", "Cu&t       Ctrl+X");
    CopyMenu = Item(Edit1, "CopyMenu", "&Copy    Ctrl+C");
    PasteMenu = Item(Edit1, "PasteMenu", "&Paste   Ctrl+V");
    DeleteMenu = Item(Edit1, "DeleteMenu", "&Delete  Ctrl+Del");
    MainMenu1->addMenu(Edit1);

    Option1 = SubMenu(this, "Option1", "&Options");
    SelectCode1 = SubMenu(Option1, "SelectCode1", "Code        (ALT-F1)");
    BaudotMenu = Item(SelectCode1, "BaudotMenu", "&Baudot", true);
    ASCIIMenu = Item(SelectCode1, "ASCIIMenu", "&ASCII", true);
    Option1->addMenu(SelectCode1);
    Speed1 = SubMenu(Option1, "Speed1", "Rate         (ALT-F2)");
    for (int i = 0; i < kRateCount; ++i) {
        RateMenuItems[i] = Item(Speed1, kRateItemNames[i], std::string(kRateTable[i]).c_str(), true);
        Bind(RateMenuItems[i], [this, i] { RateMenuItemClick(i); });
    }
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

    Configure1 = SubMenu(this, "Configure1", "Confi&gure");
    Fonts1 = Item(Configure1, "Fonts1", "&Fonts...   (CTRL-F)");
    Settings1 = Item(Configure1, "Settings1", "My &Call... (CTRL-M)");
    ASCII1 = Item(Configure1, "ASCII1", "&ASCII (Data/Parity)...");
    Port1 = SubMenu(Configure1, "Port1", "&Port");
    PortMenuItems[0] = Item(Port1, "None", "None", true);
    for (int n = 1; n <= kPortCount; ++n) {
        const std::string name = "COM" + std::to_string(n);
        PortMenuItems[n] = Item(Port1, name.c_str(), name.c_str(), true);
    }
    for (int n = 0; n <= kPortCount; ++n) {
        PortMenuItems[n]->setData(n);  // the item's tag: the port number
        Bind(PortMenuItems[n], [this, n] { PortMenuItemClick(n); });
    }
    Configure1->addMenu(Port1);
    CTS1 = SubMenu(Configure1, "CTS1", "&CTS");
    Active1 = Item(CTS1, "Active1", "&Active", true);
    Ignore1 = Item(CTS1, "Ignore1", "&Ignore", true);
    Configure1->addMenu(CTS1);
    EchoMenu = Item(Configure1, "EchoMenu", "&Echo", true);
    MainMenu1->addMenu(Configure1);

    View1 = SubMenu(this, "View1", "&View");
    ToolbarMenu = Item(View1, "ToolbarMenu", "&Tool Bar", true);
    StatusbarMenu = Item(View1, "StatusbarMenu", "&Status Bar", true);
    HereIsBarMenu = Item(View1, "HereIsBarMenu", "&Here-Is Bar    (ALT-X)", true);
    MainMenu1->addMenu(View1);

    I1 = Item(MainMenu1, "I1", "I");
    ClearRXALTU1 = Item(MainMenu1, "ClearRXALTU1", "Clear RX (ALT-&U)");
    ClearTX1 = Item(MainMenu1, "ClearTX1", "Clear TX  (ALT-&V)");
    I2 = Item(MainMenu1, "I2", "I");

    Help1 = SubMenu(this, "Help1", "&Help");
    Hotkeys1 = Item(Help1, "Hotkeys1", "&Hotkeys...");
    FeaturesMenu = Item(Help1, "FeaturesMenu", "&Features...");
    Help1->addSeparator();
    About1 = Item(Help1, "About1", "&About...");
    MainMenu1->addMenu(Help1);

    // Dividers, and commands whose windows and features are not part of the terminal yet.
    Disable({I1, I2, LoadTX, SendFile1, Fonts1, Settings1, ASCII1, HereIsBarMenu, About1});
    // The receive side enables these when it takes them over.
    Disable({SaveReceive, SaveContinuous, PrintReceive1, ClearRXALTU1, ClearTX1});

    Bind(SaveReceive, &TMainForm::SaveReceiveClick);
    Bind(SaveContinuous, &TMainForm::SaveContinuousClick);
    Bind(PrintReceive1, &TMainForm::PrintReceive1Click);
    Bind(Exit1, &TMainForm::Exit1Click);
    connect(Edit1, &QMenu::aboutToShow, this, [this] { Handle([this] { Edit1Click(); }); });
    Bind(CutMenu, &TMainForm::CutMenuClick);
    Bind(CopyMenu, &TMainForm::CopyMenuClick);
    Bind(PasteMenu, &TMainForm::PasteMenuClick);
    Bind(DeleteMenu, &TMainForm::DeleteMenuClick);
    Bind(BaudotMenu, &TMainForm::BaudotMenuClick);
    Bind(ASCIIMenu, &TMainForm::ASCIIMenuClick);
    Bind(CharMenu, &TMainForm::CharMenuClick);
    Bind(WordMenu, &TMainForm::WordMenuClick);
    Bind(LineMenu, &TMainForm::LineMenuClick);
    Bind(USOSMenu, &TMainForm::USOSMenuClick);
    Bind(SyncMenu, &TMainForm::SyncMenuClick);
    Bind(ASRMenu, &TMainForm::ASRMenuClick);
    Bind(TXENMenu, &TMainForm::TXENMenuClick);
    Bind(Active1, &TMainForm::Active1Click);
    Bind(Ignore1, &TMainForm::Ignore1Click);
    Bind(EchoMenu, &TMainForm::EchoMenuClick);
    Bind(ToolbarMenu, &TMainForm::ToolbarMenuClick);
    Bind(StatusbarMenu, &TMainForm::StatusbarMenuClick);
    Bind(ClearRXALTU1, &TMainForm::ClearRXALTU1Click);
    Bind(ClearTX1, &TMainForm::ClearTX1Click);
    Bind(Hotkeys1, &TMainForm::Hotkeys1Click);
    Bind(FeaturesMenu, &TMainForm::FeaturesMenuClick);
}

void TMainForm::BuildPopups()
{
    ReceivePopup = new QMenu(this);
    ReceivePopup->setObjectName(QStringLiteral("ReceivePopup"));
    HisCallPopup = Item(ReceivePopup, "HisCallPopup", "&HisCall");
    ReceivePopup->addSeparator();
    CutPopup = Item(ReceivePopup, "CutPopup", "Cu&t");
    CopyPopup = Item(ReceivePopup, "CopyPopup", "&Copy");
    PastePopup = Item(ReceivePopup, "PastePopup", "&Paste");
    DeletePopup = Item(ReceivePopup, "DeletePopup", "&Delete");
    ReceivePopup->addSeparator();
    SelectAllPopup = Item(ReceivePopup, "SelectAllPopup", "Select &All");
    // The receive side's opening handler enables them by the receive pane's selection.
    Disable({HisCallPopup, CutPopup, CopyPopup, PastePopup, DeletePopup, SelectAllPopup});
    connect(ReceivePopup, &QMenu::aboutToShow, this, [this] { Handle([this] { ReceivePopupPopup(); }); });
    Bind(HisCallPopup, &TMainForm::HisCallPopupClick);
    Bind(CutPopup, &TMainForm::CutPopupClick);
    Bind(CopyPopup, &TMainForm::CopyPopupClick);
    Bind(PastePopup, &TMainForm::PastePopupClick);
    Bind(DeletePopup, &TMainForm::DeletePopupClick);
    Bind(SelectAllPopup, &TMainForm::SelectAllPopupClick);
    // Both panes open it, as operators know it.
    for (TRxBuffer* pane : {ReceiveMemo, TransmitMemo}) {
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint& pos) { ReceivePopup->popup(pane->viewport()->mapToGlobal(pos)); });
    }

    TransmitPopUp = new QMenu(this);
    TransmitPopUp->setObjectName(QStringLiteral("TransmitPopUp"));
    Cut1 = Item(TransmitPopUp, "Cut1", "Cu&t");
    Copy1 = Item(TransmitPopUp, "Copy1", "&Copy");
    Paste1 = Item(TransmitPopUp, "Paste1", "&Paste");
    Delete1 = Item(TransmitPopUp, "Delete1", "&Delete");
    connect(TransmitPopUp, &QMenu::aboutToShow, this, [this] { Handle([this] { TransmitPopUpPopup(); }); });
    Bind(Cut1, &TMainForm::Cut1Click);
    Bind(Copy1, &TMainForm::Copy1Click);
    Bind(Paste1, &TMainForm::Paste1Click);
    Bind(Delete1, &TMainForm::Delete1Click);
}

void TMainForm::SetViewers(TFeaturesForm* features, THelpForm* help)
{
    FeaturesForm_ = features;
    HelpForm_ = help;
}

void TMainForm::Exit1Click() { close(); }

void TMainForm::FeaturesMenuClick()
{
    if (FeaturesForm_ && !FeaturesForm_->isVisible()) FeaturesForm_->show();
}

void TMainForm::Hotkeys1Click()
{
    if (HelpForm_ && !HelpForm_->isVisible()) HelpForm_->show();
}

} // namespace zorvek
