// Shows a window and a message box on the application object the terminal uses, then prints
// the title bar text the window system holds for each (_NET_WM_NAME, through xprop). Run
// under an X server by the title test.
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <cstdio>

#include "shell/application.h"
#include "ui/support/qtplatform.h"

namespace {

QString NetWmName(QWidget& w)
{
    w.show();
    const QDeadlineTimer deadline(5000);
    while (!w.windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.winId()), QStringLiteral("_NET_WM_NAME")});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    zorvek::QtPlatform platform;
    zorvek::TApplication app(argc, argv, platform);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZORVEK-Win - CALL NOT SET"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("ZORVEK-WIN"), QStringLiteral("Save Current Settings?"));
    std::printf("%s\n%s\n", qPrintable(NetWmName(window)), qPrintable(NetWmName(box)));
    return 0;
}
