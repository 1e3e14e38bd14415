// The receive pane's commands and notifications: the main window binds them to its
// menus, context menu and mouse moves, and ReceivePane does the work.
#include <QAction>

#include <memory>

#include "ui/widgets/framepanel.h"
#include "ui/main/mainform.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/rxbuffer.h"

namespace zorvek {

// Has to run before any handler further down, since they all use ReceivePane without a null check.
// The memos, panel, edit and menu items it binds must already exist.
void TMainForm::ConnectReceivePane()
{
    ReceivePane = new TReceivePane(platform_, Settings, ReceiveShift, ReceiveMemo, ReceivePanel, this);
    // Evaluated anew at each call, so a port opened or replaced later is picked up. With no port,
    // a closed one or nothing waiting it yields an empty string.
    ReceivePane->SetReceiveSource([this] {
        return CommPort && CommPort->IsOpen() && CommPort->ReceivedCount() > 0 ? CommPort->TakeReceived()
                                                                               : std::string();
    });
    ReceivePane->SetHisCallEdit(HisCallEdit);
    ReceivePane->SetSaveContinuousItem(SaveContinuous);
    // The unlocked colour is captured here, once, so this must run while the frame shows its
    // normal colour; unlocking puts back exactly that one.
    ReceivePane->SetLockIndicator([this, unlocked = ReceivePanel->FrameColor()](bool locked) {
        ReceivePanel->SetFrameColor(locked ? QColor(255, 0, 0) : unlocked);
    });
    ReceivePane->AddReleaseControl(TransmitMemo);
    // Shared by the three pump hooks below, whose copies of the pointer keep the flag alive after
    // this function returns. It records only holds made through these hooks.
    auto held = std::make_shared<bool>(false);
    TransmitClearing clearing;
    // To be asked before suspending or resuming, as those two hooks dereference Pump unchecked.
    clearing.PumpExists = [this] { return Pump != nullptr; };
    clearing.SuspendPump = [this, held] { Pump->Suspend(), *held = true; };
    clearing.ResumePump = [this, held] { Pump->Resume(), *held = false; };
    clearing.PumpSuspended = [held] { return *held; };
    // The position goes to 0 before the text does, so whatever reacts to the clearing never finds
    // it beyond the end of an empty memo.
    clearing.EmptySendSide = [this] {
        SentPosition = 0;
        TransmitMemo->clear();
    };
    clearing.Wait = [this](int ms) { Wait(ms); };
    ReceivePane->SetTransmitClearing(std::move(clearing));
    // Enabled last, when the pane their clicks are forwarded to is fully bound.
    for (QAction* item : {SaveReceive, SaveContinuous, PrintReceive1, ClearRXALTU1, ClearTX1}) item->setEnabled(true);
}

// Both counts are dropped: the receive source bound above checks the port's own count when called.
void TMainForm::HandleDataReceived(std::size_t, std::size_t) { ReceivePane->HandleDataReceived(); }
void TMainForm::ShowReceivedText(const std::string& text) { ReceivePane->ShowReceivedText(text); }
void TMainForm::ShowEchoText(const std::string& text) { ReceivePane->ShowEchoText(text); }
void TMainForm::SetReceiveLock(bool locked) { ReceivePane->SetReceiveLock(locked); }
void TMainForm::ReleaseReceiveLock() { ReceivePane->ReleaseReceiveLock(); }
bool TMainForm::ReceiveLocked() const { return ReceivePane->ReceiveLocked(); }

void TMainForm::SaveReceiveClick() { ReceivePane->SaveReceiveClick(); }
void TMainForm::SaveContinuousClick() { ReceivePane->SaveContinuousClick(); }
void TMainForm::PrintReceive1Click() { ReceivePane->PrintReceive1Click(); }
void TMainForm::ClearRXALTU1Click() { ReceivePane->ClearRXALTU1Click(); }
void TMainForm::ClearTX1Click() { ReceivePane->ClearTX1Click(); }
void TMainForm::HisCallPopupClick() { ReceivePane->HisCallPopupClick(); }
void TMainForm::CutPopupClick() { ReceivePane->CutPopupClick(); }
void TMainForm::CopyPopupClick() { ReceivePane->CopyPopupClick(); }
void TMainForm::PastePopupClick() { ReceivePane->PastePopupClick(); }
void TMainForm::DeletePopupClick() { ReceivePane->DeletePopupClick(); }
void TMainForm::SelectAllPopupClick() { ReceivePane->SelectAllPopupClick(); }
void TMainForm::ReceivePopupPopup() { ReceivePane->ReceivePopupPopup(ReceivePopup); }
// Mere movement over the transmit memo ends a receive lock, as it does over the two buttons below.
void TMainForm::TransmitMemoMouseMove() { ReleaseReceiveLock(); }
// Movement the pane itself ignores may reach its panel too; ReceivePane watches the panel
// and lets only its border release the lock.
void TMainForm::ReceivePanelMouseMove() {}
void TMainForm::HisDeMyButtonMouseMove() { ReleaseReceiveLock(); }
void TMainForm::DeMyButtonMouseMove() { ReleaseReceiveLock(); }

} // namespace zorvek
