#include "discfolder.h"
#include "mainunit.h"
#include "qtsetupplatform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Started from elsewhere (a terminal in the home folder), the disc's files are still found.
    zorvek::EnterDiscFolder(QCoreApplication::applicationDirPath());
    zorvek::QtSetupPlatform platform;
    zorvek::TForm1 form(platform);
    form.show();
    return app.exec();
}
