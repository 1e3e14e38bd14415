#pragma once
#include <QPixmap>

namespace zorvek {

// The maker's logo, 81 x 57 on a transparent ground.
QPixmap makerLogo();

} // namespace zorvek
