#pragma once
// The main window's controls under the names operators' documentation and the key
// handling use. Each also carries its name as Qt object name, so tests and tools find it.

#include <QIcon>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;

namespace zorvek {

class TCallsignSplitter;
class TFramePanel;
class TRxBuffer;
class TSpeedButton;
class TUpDown;

struct MainFormComponents {
    // Tool bar, left to right.
    QToolBar* MainToolBar = nullptr;
    TSpeedButton* TXDisableSpeedButton = nullptr;
    TSpeedButton* TXCONTSpeedButton = nullptr;
    TSpeedButton* TXModeSpeedButton = nullptr;
    QWidget* Panel8 = nullptr;
    TSpeedButton* CodeSpeedButton = nullptr;
    TSpeedButton* RateSpeedButton = nullptr;
    TUpDown* RateUpDown = nullptr;
    QWidget* Panel9 = nullptr;
    TSpeedButton* USOSSpeedButton = nullptr;
    TSpeedButton* SyncSpeedButton = nullptr;
    // The two pictures of the CONT button: not keyed, keyed.
    QIcon ContImage1;
    QIcon ContImage2;

    // Panes and the callsign row on the bar between them.
    QWidget* Panel1 = nullptr;
    TFramePanel* ReceivePanel = nullptr;
    TRxBuffer* ReceiveMemo = nullptr;
    TCallsignSplitter* Splitter2 = nullptr;
    QLabel* HisCallLabel = nullptr;
    QLineEdit* HisCallEdit = nullptr;
    QPushButton* HisDeMyButton = nullptr;
    QPushButton* DeMyButton = nullptr;
    TFramePanel* TransmitPanel = nullptr;
    TRxBuffer* TransmitMemo = nullptr;

    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};
    QTimer* Timer1 = nullptr;

    // Menu bar.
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
    QAction* RateMenuItems[17] = {};  // Rate30 .. N576001, in rate-table order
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
    QMenu* Port1 = nullptr;
    QAction* PortMenuItems[9] = {};  // "None", then COM1 .. COM8
    QMenu* CTS1 = nullptr;
    QAction* Active1 = nullptr;
    QAction* Ignore1 = nullptr;
    QAction* EchoMenu = nullptr;
    QMenu* View1 = nullptr;
    QAction* ToolbarMenu = nullptr;
    QAction* StatusbarMenu = nullptr;
    QAction* HereIsBarMenu = nullptr;
    QAction* I1 = nullptr;
    QAction* ClearRXALTU1 = nullptr;
    QAction* ClearTX1 = nullptr;
    QAction* I2 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Hotkeys1 = nullptr;
    QAction* FeaturesMenu = nullptr;
    QAction* About1 = nullptr;

    // Context menu of both panes; its commands act on the receive pane.
    QMenu* ReceivePopup = nullptr;
    QAction* HisCallPopup = nullptr;
    QAction* CutPopup = nullptr;
    QAction* CopyPopup = nullptr;
    QAction* PastePopup = nullptr;
    QAction* DeletePopup = nullptr;
    QAction* SelectAllPopup = nullptr;
    // The transmit pane's own commands; they serve the Edit menu.
    QMenu* TransmitPopUp = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Delete1 = nullptr;
};

} // namespace zorvek
