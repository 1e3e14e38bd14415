// The window against a remote port's server. One that takes the connection and answers
// nothing: while the opening waits for it, the window goes on handling its events (a
// timer stands for the operator's input and the repaints), a port chosen meanwhile is
// chosen once the wait is over, and the failed opening is told as any port that will not
// open. One that goes away and comes back where it was: the port is opened again by itself
// and the return is told.
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>

#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "link/portmap.h"
#include "support/eventloopticks.h"
#include "support/mainformfixture.h"
#include "support/scriptedserver.h"

namespace zorvek {
namespace {

class PortPeersTest : public testkit::MainFormTest {
protected:
    testkit::ScriptedServer silent_;
    // The window goes before the server it talks to.
    ~PortPeersTest() override { form_.reset(); }
    // Runs the window's events for `ms`, or until `until` holds.
    static void runFor(int ms, const std::function<bool()>& until = {})
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !(until && until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }
    QString StatusMessage() const
    {
        auto* bar = form_->findChild<QStatusBar*>();
        return bar ? bar->currentMessage() : QString();
    }
};

TEST_F(PortPeersTest, TheWindowAnswersWhileASilentServerIsOpenedAndThePortChosenMeanwhileFollows)
{
    silent_.StopReading();
    WriteIni(QByteArray("[TX Control]\r\nComPort=0\r\n[Settings]\r\nCode=ASCII\r\n[Ports]\r\nCOM1=") +
             QByteArray::fromStdString(silent_.Address()) + "\r\nCOM2=loop\r\n");
    Start();
    platform_.Messages.clear();

    // The operator picks COM2 while COM1 still waits for its server.
    QTimer::singleShot(300, [this] { Find("COM2")->trigger(); });
    testkit::EventLoopTicks ticks;
    Find("COM1")->trigger();
    ticks.Stop();

    EXPECT_GT(ticks.Elapsed(), 1000) << "the server was waited for (its reply time)";
    // Answering within 100 ms; one late tick is the shared machine's, not a wait (a wait
    // is one gap of the whole reply time).
    EXPECT_LE(ticks.GapsOver(100), 1u) << "the longest gap was " << ticks.Longest() << " ms";
    EXPECT_LT(ticks.Longest(), 300) << "the window was deaf for " << ticks.Longest() << " ms";
    ASSERT_FALSE(platform_.Messages.empty());
    EXPECT_EQ(platform_.Messages.front().Text,
              QStringLiteral("Error configuring serial port: COM1\n\nSerial Port Device can not be opened."));

    // The choice made during the wait runs once it is over.
    for (int i = 0; i < 100 && form_->Settings().ComPort != 2; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form_->Settings().ComPort, 2);
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
}

TEST_F(PortPeersTest, APortWhoseServerComesBackIsOpenedAgainQuietlyAndTheReturnIsTold)
{
    auto server = std::make_unique<testkit::ScriptedServer>();
    const int tcpPort = server->Port();
    WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=300\r\n[Ports]\r\nCOM1=") +
             QByteArray::fromStdString(server->Address()) + "\r\n");
    Start();
    ASSERT_TRUE(form_->PortLink().Port().IsOpen());

    server.reset();  // the server goes: the connection drops
    runFor(5000, [this] { return form_->PortLink().Port().LineGone(); });
    ASSERT_TRUE(form_->PortLink().Port().LineGone());
    platform_.Messages.clear();
    runFor(1500);  // the first try finds nobody listening
    server = std::make_unique<testkit::ScriptedServer>(tcpPort);
    runFor(10000, [this] { return StatusMessage().contains(QStringLiteral("back")); });

    EXPECT_EQ(StatusMessage(), QStringLiteral("COM1 is back: the port is open again."));
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
    EXPECT_FALSE(form_->PortLink().Port().LineGone());
    EXPECT_EQ(form_->Settings().ComPort, 1);
    // The loss itself is told once, as for any failed line; the tries that found nobody add nothing.
    const QString told = platform_.messageTexts().join('|');
    EXPECT_FALSE(told.contains(QStringLiteral("Error configuring serial port"))) << told.toStdString();
    EXPECT_LE(platform_.Messages.size(), 1u) << told.toStdString();
}

// A USB serial adapter pulled and plugged back comes back under the same name: a
// pseudo-terminal stands for it behind a link of that name, its far end closed (the line
// hangs up) and a new one put behind the name.
TEST_F(PortPeersTest, ASerialDeviceThatReturnsUnderItsNameIsOpenedAgain)
{
    const auto openPty = [] {
        const int m = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m >= 0 && (::grantpt(m) != 0 || ::unlockpt(m) != 0)) {
            ::close(m);
            return -1;
        }
        return m;
    };
    int far = openPty();
    if (far < 0) GTEST_SKIP() << "no pseudo-terminals";
    const std::string name = dir_.filePath(QStringLiteral("ttyUSB0")).toStdString();
    ASSERT_EQ(::symlink(::ptsname(far), name.c_str()), 0);
    WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=300\r\n[Ports]\r\nCOM1=") +
             QByteArray::fromStdString(name) + "\r\n");
    Start();
    ASSERT_TRUE(form_->PortLink().Port().IsOpen());

    ::close(far);  // pulled
    runFor(5000, [this] { return form_->PortLink().Port().LineGone(); });
    ASSERT_TRUE(form_->PortLink().Port().LineGone());
    far = openPty();  // plugged back
    ASSERT_GE(far, 0);
    ASSERT_EQ(::unlink(name.c_str()), 0);
    ASSERT_EQ(::symlink(::ptsname(far), name.c_str()), 0);
    runFor(10000, [this] { return StatusMessage().contains(QStringLiteral("back")); });

    EXPECT_EQ(StatusMessage(), QStringLiteral("COM1 is back: the port is open again."));
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
    EXPECT_FALSE(form_->PortLink().Port().LineGone());
    const std::string hello = "RY";
    form_->PortLink().Port().WriteText(hello);
    std::string got;
    for (int i = 0; i < 200 && got.size() < hello.size(); ++i) {
        pollfd p{far, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char b[16];
            const ssize_t n = ::read(far, b, sizeof b);
            if (n > 0) got.append(b, static_cast<std::size_t>(n));
        }
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(got, hello) << "the line works again";
    ::close(far);
}

} // namespace
} // namespace zorvek
