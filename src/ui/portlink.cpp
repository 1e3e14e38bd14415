// The main window's side of the serial link.
#include "ui/mainform.h"

namespace zorvek {

void TMainForm::SetPortRate(std::int32_t) {}
void TMainForm::SettlePort() {}
void TMainForm::ReleasePortLines() {}

} // namespace zorvek
