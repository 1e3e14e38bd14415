#include "shell/application.h"

#include "ui/support/errorbox.h"

namespace zorvek {

TApplication::TApplication(int& argc, char** argv, Platform& platform)
    : QApplication(argc, argv), platform_(platform)
{
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded(platform_, nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace zorvek
