// Program entry: the command line, the application object, the eight windows, the event
// loop. Anything that escapes is shown in the application's error box; the exit code is
// always 0 once the program has started.
#include <cstdio>

#include "receive/audiodecoding.h"
#include "shell/application.h"
#include "shell/installplaces.h"
#include "shell/signalexit.h"
#include "shell/startup.h"
#include "system/commandline.h"
#include "transmit/rigctldguard.h"
#include "ui/main/mainform.h"
#include "ui/support/delay.h"
#include "ui/support/errorbox.h"
#include "ui/support/networkwait.h"
#include "ui/support/qtplatform.h"

int main(int argc, char* argv[])
{
    using namespace zorvek;
    // Started again as the guard of a radio keyed through rigctld: no window, no Qt.
    if (const auto exitCode = AnswerRigctldGuard(argc, argv)) return *exitCode;
    // --help, --version and --decode-audio answer before Qt looks for a display.
    const AnsweringCommand decodeAudio = DecodeAudioCommand();
    if (const auto exitCode = AnswerCommandLine(argc, argv, stdout, stderr, &decodeAudio)) return *exitCode;
    QtPlatform platform;
    TApplication app(argc, argv, platform);
    // Installed before the port opens: a signal during start-up waits in the pipe.
    TSignalExit signalExit;
    Guarded(platform, nullptr, [&] {
        TWindows windows;
        const QObject windowsAlive;  // goes first: no signal reaches the windows once they go
        // A signal ends the program with the transmitter released and the settings unsaved.
        // exit(), not quit(): quit() closes the windows first, which asks to save. exit() also
        // ends a dialog that start-up is showing; the windows made so far are released below.
        // From the signal on, no wait for a peer (a remote port's or the sound server's)
        // holds the program: a silent server cannot hold the exit; what the release sends
        // is still sent.
        QObject::connect(&signalExit, &TSignalExit::Received, &windowsAlive, [&windows] {
            // Waits further down the stack (a keying wait or a peer's answer this signal
            // interrupted) end now.
            EndDelays();
            EndPeerWaits();
            if (windows.MainForm) windows.MainForm->ReleaseTransmitterForExit();
            QCoreApplication::exit(0);
        });
        {
            const InViewerFilesFolder viewerFiles;
            windows = CreateWindows(platform, SettingsFilePath(), /*showMainOncePlaced=*/true);
        }
        QObject::connect(windows.MainForm.get(), &TMainForm::Closed, &app, &QCoreApplication::quit);
        // A signal that came while the windows were made ends the program before its loop
        // starts: exec() would forget the exit.
        if (!signalExit.Pending()) {
            windows.MainForm->show();
            TApplication::exec();
        }
        // Whatever the loops did while they unwound, the transmitter rests when we leave.
        if (signalExit.Pending()) windows.MainForm->ReleaseTransmitterForExit();
    });
    return 0;
}
