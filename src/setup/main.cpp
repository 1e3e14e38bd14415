#include "mainunit.h"
#include "qtsetupplatform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zorvek::QtSetupPlatform platform;
    zorvek::TForm1 form(platform);
    form.show();
    return app.exec();
}
