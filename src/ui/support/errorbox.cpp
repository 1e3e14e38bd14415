/*
 * Shows an error through Platform with OK alone, so the answer is ignored.
 */
#include "ui/support/errorbox.h"

namespace zorvek {

void ShowErrorBox(Platform& platform, QWidget* parent, const QString& message)
{
    platform.messageBox(parent, message, QString::fromLatin1(kApplicationTitle), MsgIcon::Error,
                        MsgButtons::Ok);
}

} // namespace zorvek
