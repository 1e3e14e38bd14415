// Not checks: pictures to look at. The first renders the main window with default settings to
// the PNG file named by ZORVEK_SCREENSHOT, for the README; the second writes the dialogs the
// manual does not show into the folder ZORVEK_PICTURES. Run with --gtest_also_run_disabled_tests.
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fakeplatform.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/sendfiledlg.h"
#include "ui/dialogs/textviewer.h"
#include "ui/main/mainform.h"
#include "ui/main/statuspanel.h"

namespace zorvek {
namespace {

TEST(MainWindowPicture, DISABLED_WritesTheDefaultWindow)
{
    const char* out = std::getenv("ZORVEK_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ZORVEK_SCREENSHOT to the PNG file to write";
    QTemporaryDir dir;
    testkit::FakePlatform platform;
    TMainForm form(platform, dir.filePath(QStringLiteral("zorvek.ini")));
    form.RunStartUp();
    form.show();
    form.StatusPanel().RefreshStatus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.grab().save(QString::fromLocal8Bit(out)));
}

TEST(DialogPictures, DISABLED_WritesAboutViewersAndSendFile)
{
    const char* out = std::getenv("ZORVEK_PICTURES");
    if (!out) GTEST_SKIP() << "set ZORVEK_PICTURES to the folder to write into";
    const QDir folder(QString::fromLocal8Bit(out));
    testkit::FakePlatform platform;
    const auto save = [&](QWidget& w, const char* name) {
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.grab().save(folder.filePath(QString::fromLatin1(name)))) << name;
    };
    TAboutForm about(platform, nullptr);
    save(about, "about.png");
    // The viewers read features.dat and hotkeys.dat from the current folder (the build's).
    TFeaturesForm features(platform);
    save(features, "features.png");
    THelpForm hotkeys(platform);
    save(hotkeys, "hotkeys.png");
    TSendFileDlg send(nullptr);
    send.Prepare(QStringLiteral("bulletin-0412.txt"), 100);
    send.show();  // showing starts the gauge at nought
    for (int i = 0; i < 40; ++i) send.AdvanceProgress();
    save(send, "sendfile.png");
}

} // namespace
} // namespace zorvek
