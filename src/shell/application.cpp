#include "shell/application.h"

#include "ui/support/errorbox.h"

namespace zorvek {

TApplication::TApplication(int& argc, char** argv, Platform& platform)
    : QApplication(argc, argv), platform_(platform)
{
    // No display name: on X11 and Wayland Qt would append it to every window's caption,
    // and each title bar is to show its caption exactly.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded(platform_, nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace zorvek
