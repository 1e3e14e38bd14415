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

#include <algorithm>
#include <functional>
#include <memory>

#include "link/portmap.h"
#include "support/mainformfixture.h"
#include "support/scriptedserver.h"

namespace zorvek {
namespace {

class PortPeersTest : public testkit::MainFormTest {
protected:
    testkit::ScriptedServer silent;
    // The window goes before the server it talks to.
    ~PortPeersTest() override { form.reset(); }
};

TEST_F(PortPeersTest, TheWindowAnswersWhileASilentServerIsOpenedAndThePortChosenMeanwhileFollows)
{
    silent.StopReading();
    WriteIni(QByteArray("[TX Control]\r\nComPort=0\r\n[Settings]\r\nCode=ASCII\r\n[Ports]\r\nCOM1=") +
             QByteArray::fromStdString(silent.Address()) + "\r\nCOM2=loop\r\n");
    Start();
    platform.messages.clear();

    // Ticks every 10 ms: the longest gap between them is how long the window was deaf.
    QElapsedTimer clock;
    qint64 last = -1;
    qint64 longest = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (last >= 0) longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });
    // The operator picks COM2 while COM1 still waits for its server.
    QTimer::singleShot(300, [this] { Find("COM2")->trigger(); });
    clock.start();
    ticker.start();
    last = 0;
    Find("COM1")->trigger();
    ticker.stop();

    EXPECT_GT(clock.elapsed(), 1000) << "the server was waited for (its reply time)";
    EXPECT_GT(ticks, 50);
    EXPECT_LT(longest, 100) << "the window was deaf for " << longest << " ms";
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.front().text,
              QStringLiteral("Error configuring serial port: COM1\n\nSerial Port Device can not be opened."));

    // The choice made during the wait runs once it is over.
    for (int i = 0; i < 100 && form->Settings().ComPort != 2; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form->Settings().ComPort, 2);
    EXPECT_TRUE(form->PortLink().Port().IsOpen());
}

TEST_F(PortPeersTest, APortWhoseServerComesBackIsOpenedAgainQuietlyAndTheReturnIsTold)
{
    auto server = std::make_unique<testkit::ScriptedServer>();
    const int tcpPort = server->Port();
    WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=300\r\n[Ports]\r\nCOM1=") +
             QByteArray::fromStdString(server->Address()) + "\r\n");
    Start();
    ASSERT_TRUE(form->PortLink().Port().IsOpen());
    const auto runFor = [](int ms, const std::function<bool()>& until = {}) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !(until && until())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    };

    server.reset();  // the server goes: the connection drops
    runFor(5000, [this] { return form->PortLink().Port().LineGone(); });
    ASSERT_TRUE(form->PortLink().Port().LineGone());
    platform.messages.clear();
    runFor(1500);  // the first try finds nobody listening
    server = std::make_unique<testkit::ScriptedServer>(tcpPort);
    auto* bar = form->findChild<QStatusBar*>();
    ASSERT_NE(bar, nullptr);
    runFor(10000, [bar] { return bar->currentMessage().contains(QStringLiteral("back")); });

    EXPECT_EQ(bar->currentMessage(), QStringLiteral("COM1 is back: the port is open again."));
    EXPECT_TRUE(form->PortLink().Port().IsOpen());
    EXPECT_FALSE(form->PortLink().Port().LineGone());
    EXPECT_EQ(form->Settings().ComPort, 1);
    // The loss itself is told once, as for any failed line; the tries that found nobody add nothing.
    const QString told = platform.messageTexts().join('|');
    EXPECT_FALSE(told.contains(QStringLiteral("Error configuring serial port"))) << told.toStdString();
    EXPECT_LE(platform.messages.size(), 1u) << told.toStdString();
}

} // namespace
} // namespace zorvek
