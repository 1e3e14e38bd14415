// Not a check: renders the main window with default settings to the PNG file named by
// ZORVEK_SCREENSHOT, for the README. Run with --gtest_also_run_disabled_tests.
#include <QCoreApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/fakeplatform.h"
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

} // namespace
} // namespace zorvek
