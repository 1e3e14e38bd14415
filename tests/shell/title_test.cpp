// The title bar shows each window's caption exactly, on a real X server (Xvfb): the window
// system's name for the window carries no application name after it.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/sessionbus.h"

namespace {

TEST(TitleBar, ShowsTheCaptionExactly)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xprop";
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(TITLE_PROBE)));

    // The server picks a free display itself and says which: no race with other servers.
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray display;
    while (!display.endsWith('\n') && server.waitForReadyRead(20000)) display += server.readAllStandardOutput();
    ASSERT_TRUE(display.endsWith('\n')) << server.readAllStandardError().toStdString();

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
    // A D-Bus session that Qt autolaunches through this display would outlive the test.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(zorvek::testkit::kNoSessionBus));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(TITLE_PROBE), {});
    const bool finished = probe.waitForFinished(60000);
    server.terminate();
    server.waitForFinished(10000);
    ASSERT_TRUE(finished);
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0].toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"ZORVEK-Win - CALL NOT SET\"");
    EXPECT_EQ(lines[1].toStdString(), "_NET_WM_NAME(UTF8_STRING) = \"ZORVEK-WIN\"");
}

} // namespace
