// Program entry: the command line, the application object, the eight windows, the event
// loop. Anything that escapes is shown in the application's error box; the exit code is
// always 0 once the program has started.
#include <cstdio>

#include "codes/commandline.h"
#include "shell/application.h"
#include "ui/support/errorbox.h"
#include "shell/installplaces.h"
#include "shell/startup.h"
#include "ui/main/mainform.h"
#include "ui/support/qtplatform.h"

int main(int argc, char* argv[])
{
    using namespace zorvek;
    // --help and --version answer before Qt looks for a display.
    if (const auto exitCode = AnswerCommandLine(argc, argv, stdout, stderr)) return *exitCode;
    QtPlatform platform;
    TApplication app(argc, argv, platform);
    Guarded(platform, nullptr, [&] {
        TWindows windows;
        {
            const InViewerFilesFolder viewerFiles;
            windows = CreateWindows(platform, SettingsFilePath());
        }
        QObject::connect(windows.MainForm.get(), &TMainForm::Closed, &app, &QCoreApplication::quit);
        windows.MainForm->show();
        TApplication::exec();
    });
    return 0;
}
