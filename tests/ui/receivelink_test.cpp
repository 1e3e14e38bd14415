// End to end through a pseudo-terminal: the test is the far station on the master side;
// the port opens the slave, its reader announces the bytes with a posted event, and the
// receive pane decodes and shows them.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codes/baudotencoder.h"
#include "link/commport.h"
#include "link/portmap.h"
#include "settings/terminalsettings.h"
#include "ui/fakeplatform.h"
#include "ui/receivepane.h"
#include "ui/rxbuffer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace zorvek {
namespace {

// The main window's side of the reader's notification: an event posted to the window,
// handled on the main thread.
class DataReceivedTarget : public QObject {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 2001);
    std::function<void()> onData;
    bool event(QEvent* e) override
    {
        if (e->type() != kType) return QObject::event(e);
        onData();
        return true;
    }
};

class ReceiveLink : public ::testing::Test {
protected:
    test::FakePlatform platform;
    TerminalSettings settings;
    ShiftState receiveShift = ShiftState::LTRS;
    QWidget window;
    QWidget* panel = new QWidget(&window);
    TRxBuffer* memo = new TRxBuffer(panel);
    TReceivePane* pane = nullptr;
    DataReceivedTarget target;
    std::unique_ptr<TCommPort> port;
    int master = -1;

    void SetUp() override
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminals here";
        PortDevices ports;
        ports[0] = ::ptsname(master);

        settings.ReceiveText = "Black";
        settings.PrintShift = "OFF";
        settings.USOS = "OFF";
        (new QVBoxLayout(panel))->addWidget(memo);
        (new QVBoxLayout(&window))->addWidget(panel);
        pane = new TReceivePane(platform, settings, receiveShift, memo, panel, &window);
        window.show();

        QObject* receiver = &target;
        port = std::make_unique<TCommPort>(
            std::make_unique<PortMapDriver>(ports),
            CommPortEvents{[receiver](std::size_t, std::size_t) {
                               QCoreApplication::postEvent(receiver, new QEvent(DataReceivedTarget::kType));
                           },
                           [](std::function<void()> routine) {
                               QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(routine),
                                                         Qt::QueuedConnection);
                           },
                           [](const std::string&) {}});
        target.onData = [this] { pane->HandleDataReceived(); };
        pane->SetReceiveSource([this] { return port->ReceivedCount() ? port->TakeReceived() : std::string(); });
        port->SetPortNumber(1);
        port->SetHandshaking(Handshaking::None);
        port->OpenPort();
    }
    void TearDown() override
    {
        if (port) port->ClosePort();
        port.reset();
        if (master >= 0) ::close(master);
        QCoreApplication::removePostedEvents(&target);
    }
    void FarEndSends(const std::string& bytes)
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Handles events until the pane shows `text` (5 s at most, a guard against a hang).
    QString AwaitShown(const QString& text)
    {
        QElapsedTimer guard;
        guard.start();
        while (memo->toPlainText() != text && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return memo->toPlainText();
    }
};

TEST_F(ReceiveLink, BaudotFromTheLineIsShownDecoded)
{
    settings.Code = "BAUDOT";
    port->SetBaudRate(45);
    port->SetByteSize(5);
    port->SetStopBits(LineStopBits::OneAndHalf);

    BaudotEncoder farEnd;
    const std::string codes = farEnd.EncodeTransmitText("CQ CQ DE K9XYZ 599\r\n");
    ASSERT_NE(codes.find(static_cast<char>(kFigsCode)), std::string::npos);
    // Two writes, the second starting in figures: the shift is kept between chunks.
    const std::size_t cut = codes.find(static_cast<char>(kFigsCode), codes.find(static_cast<char>(kFigsCode)) + 1) + 1;
    FarEndSends(codes.substr(0, cut));
    EXPECT_EQ(AwaitShown(QStringLiteral("CQ CQ DE K9XYZ ")), QStringLiteral("CQ CQ DE K9XYZ "));
    FarEndSends(codes.substr(cut));
    EXPECT_EQ(AwaitShown(QStringLiteral("CQ CQ DE K9XYZ 599\n")), QStringLiteral("CQ CQ DE K9XYZ 599\n"));
    EXPECT_EQ(receiveShift, ShiftState::FIGS);
}

TEST_F(ReceiveLink, AsciiFromTheLineIsShownWithoutCarriageReturns)
{
    settings.Code = "ASCII";
    FarEndSends("RYRY DE K9XYZ\r\nQRV?\r\n");
    EXPECT_EQ(AwaitShown(QStringLiteral("RYRY DE K9XYZ\nQRV?\n")), QStringLiteral("RYRY DE K9XYZ\nQRV?\n"));
}

} // namespace
} // namespace zorvek
