// manualpictures: the windows the operator's manual shows, drawn by the program's own code
// offscreen and written as PNG files into one folder. The build runs it before the manual is
// rendered, so the pictures always show the windows as they are.
//   manualpictures <folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <optional>

#include "mainunit.h"
#include "qtsetupplatform.h"
#include "options/fontchoices.h"
#include "shell/startup.h"
#include "ui/dialogs/asciioptform.h"
#include "ui/dialogs/fontform.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainform.h"
#include "ui/main/statuspanel.h"
#include "ui/receive/receivepane.h"
#include "ui/support/platform.h"
#include "ui/widgets/paneedit.h"

namespace {

using namespace zorvek;

// A desktop that shows nothing and answers every question with its first button.
class QuietPlatform final : public Platform {
public:
    MsgAnswer messageBox(QWidget*, const QString& text, const QString&, MsgIcon, MsgButtons buttons) override
    {
        std::fprintf(stderr, "manualpictures: the program said: %s\n", qPrintable(text));
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter*) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString&) override {}
};

class NoTarget final : public FontSettingsTarget {
public:
    void Set(FontBox, const std::string&) override {}
};

bool Save(QWidget& window, const QString& file)
{
    window.show();
    QApplication::processEvents();
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "manualpictures: could not write %s\n", qPrintable(file));
    return false;
}

// A station in the middle of a contact: traffic received, a reply being typed, TX off so
// nothing is sent while the picture is taken.
const char kIni[] =
    "[Settings]\r\nMyCall=K9XYZ\r\nCode=BAUDOT\r\nRate=45\r\n"
    "[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\nTXMode=CONT\r\nMode=CHAR\r\n"
    "[Display]\r\nHereISToolbar=OFF\r\n"
    "[Ports]\r\nCOM1=loop\r\n"
    "[HERE-IS #1]\r\nCaption=CQ\r\n[HERE-IS #2]\r\nCaption=Station\r\n[HERE-IS #3]\r\nCaption=Rig\r\n"
    "[HERE-IS #4]\r\nCaption=QTH\r\n[HERE-IS #5]\r\nCaption=73\r\n";
const char kReceived[] =
    "RYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRYRY\r\n"
    "CQ CQ CQ DE W1AW W1AW W1AW PSE K\r\n"
    "\r\nW1AW DE K9XYZ K9XYZ\r\nGM OM TNX FER CALL UR RST 599 599\r\nNAME IS JOE QTH CHICAGO\r\n"
    "HW CPY? W1AW DE K9XYZ KN\r\n\r\nK9XYZ DE W1AW R R FB JOE\r\n";

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("manualpictures: give the folder for the pictures\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "manualpictures: cannot make %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("zorvek.ini"));
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly) || f.write(kIni) < 0) return 1;
    }
    QuietPlatform platform;
    bool ok = true;
    {
        TWindows windows = CreateWindows(platform, ini);
        TMainForm& form = *windows.MainForm;
        form.resize(640, 480);
        form.ReceivePane().ShowReceivedText(kReceived);
        if (auto* memo = form.findChild<TPaneEdit*>(QStringLiteral("TransmitMemo")))
            memo->insertPlainText(QStringLiteral("K9XYZ DE W1AW TNX JOE UR 579 579 NAME IS"));
        form.StatusPanel().RefreshStatus();
        ok = Save(form, out.filePath(QStringLiteral("mainwindow.png"))) && ok;

        NoTarget target;
        windows.FontForm->Load(FontChoicesFrom(form.Settings()), target);
        ok = Save(*windows.FontForm, out.filePath(QStringLiteral("fontdialog.png"))) && ok;
        windows.FontForm->hide();

        windows.ASCIIOptForm->Load(AsciiOptions{"8", "NONE", "1"});
        ok = Save(*windows.ASCIIOptForm, out.filePath(QStringLiteral("asciioptions.png"))) && ok;
        windows.ASCIIOptForm->hide();

        form.ShowHereIsBar(true);
        windows.HereIsToolBar->ApplyDimension("5X2");
        ok = Save(*windows.HereIsToolBar, out.filePath(QStringLiteral("hereisbar.png"))) && ok;
        form.ShowHereIsBar(false);
        form.hide();
    }
    QtSetupPlatform setupPlatform;
    TForm1 setup(setupPlatform);
    ok = Save(setup, out.filePath(QStringLiteral("setup.png"))) && ok;
    return ok ? 0 : 1;
}
