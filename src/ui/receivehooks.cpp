// The receive pane's commands and notifications. The main window binds them to its
// menus, context menu and mouse moves; the receive side gives them their work (until
// then the menu items stay disabled and these do nothing).
#include "ui/mainform.h"

namespace zorvek {

void TMainForm::HandleDataReceived(std::size_t, std::size_t) {}
void TMainForm::SaveReceiveClick() {}
void TMainForm::SaveContinuousClick() {}
void TMainForm::PrintReceive1Click() {}
void TMainForm::ClearRXALTU1Click() {}
void TMainForm::ClearTX1Click() {}
void TMainForm::HisCallPopupClick() {}
void TMainForm::CutPopupClick() {}
void TMainForm::CopyPopupClick() {}
void TMainForm::PastePopupClick() {}
void TMainForm::DeletePopupClick() {}
void TMainForm::SelectAllPopupClick() {}
void TMainForm::ReceivePopupPopup() {}
void TMainForm::TransmitMemoMouseMove() {}
void TMainForm::ReceivePanelMouseMove() {}
void TMainForm::HisDeMyButtonMouseMove() {}
void TMainForm::DeMyButtonMouseMove() {}

} // namespace zorvek
