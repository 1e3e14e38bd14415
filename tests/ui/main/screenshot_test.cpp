// Not checks: render the main window with default settings to the PNG file named by
// ZORVEK_SCREENSHOT, for the README, and the Here-Is bar in its three layouts to the files
// named by ZORVEK_HEREIS_SCREENSHOT ("%1" stands for the layout). Run with
// --gtest_also_run_disabled_tests.
#include <QCoreApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fakeplatform.h"
#include "ui/hereis/hereistoolbar.h"
#include "ui/main/mainform.h"

namespace zorvek {
namespace {

TEST(MainWindowPicture, DISABLED_WritesTheDefaultWindow)
{
    const char* out = std::getenv("ZORVEK_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ZORVEK_SCREENSHOT to the PNG file to write";
    QTemporaryDir dir;
    testkit::FakePlatform platform;
    TMainForm form(platform, dir.filePath(QStringLiteral("zorvek.ini")));
    form.RunFormCreate();
    form.show();
    form.RefreshStatus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.grab().save(QString::fromLocal8Bit(out)));
}

TEST(MainWindowPicture, DISABLED_WritesTheHereIsBar)
{
    const char* out = std::getenv("ZORVEK_HEREIS_SCREENSHOT");
    if (!out) GTEST_SKIP() << "set ZORVEK_HEREIS_SCREENSHOT to the PNG files to write (%1: the layout)";
    QTemporaryDir dir;
    testkit::FakePlatform platform;
    TMainForm form(platform, dir.filePath(QStringLiteral("zorvek.ini")));
    form.RunFormCreate();
    auto* bar = new THereIsToolBar(platform, form, &form);
    form.SetHereIsToolBar(bar);
    form.show();
    form.ShowHereIsBar(true);
    for (const char* layout : {"5X2", "2X5", "1X10"}) {
        bar->ApplyDimension(layout);
        QCoreApplication::processEvents();
        ASSERT_TRUE(bar->grab().save(QString::fromLocal8Bit(out).arg(QString::fromLatin1(layout))));
    }
}

} // namespace
} // namespace zorvek
