// Program entry: the application object, the eight windows, the event loop. Anything
// that escapes is shown in the application's error box; the exit code is always 0.
#include "shell/application.h"
#include "ui/support/errorbox.h"
#include "shell/startup.h"
#include "ui/main/mainform.h"
#include "ui/support/qtplatform.h"

int main(int argc, char* argv[])
{
    using namespace zorvek;
    QtPlatform platform;
    TApplication app(argc, argv, platform);
    Guarded(platform, nullptr, [&] {
        TWindows windows = CreateWindows(platform, IniPathFor(QCoreApplication::applicationFilePath()));
        QObject::connect(windows.MainForm.get(), &TMainForm::Closed, &app, &QCoreApplication::quit);
        windows.MainForm->show();
        TApplication::exec();
    });
    return 0;
}
