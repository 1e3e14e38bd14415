// The receive path of the running main window: the test is the far station on the master
// side of a pseudo-terminal that the INI file names as COM1; the window opens it at start-up,
// its reader announces what arrives, and the receive pane shows it decoded.
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

#include "codes/baudotencoder.h"
#include "ui/widgets/framepanel.h"
#include "support/mainformfixture.h"
#include "support/mouseevents.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/paneedit.h"
#include "ui/widgets/speedbutton.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace zorvek {
namespace {

using testkit::Mouse;

// Drives the running window from the far end of a pseudo-terminal: bytes written to the master
// reach the window's port, and the tests read the result back from the receive pane. A test starts
// with StartOnTheLine, which writes the settings, starts the window and shows it, then sends
// bytes, mouse events or menu actions. Arrivals are handled in the event loop, so a test that
// sends waits with Await before it compares. The window must be gone before the master closes, and
// TearDown keeps that order.
class ReceiveLink : public testkit::MainFormTest {
protected:
    int master_ = -1;

    void SetUp() override
    {
        // O_NOCTTY keeps the terminal from becoming the process's controlling terminal. The slave
        // can be opened once grantpt and unlockpt have succeeded; if a call fails, the test is
        // skipped, not failed. TearDown still runs after a skip, so it checks for the -1.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    }
    void TearDown() override
    {
        form_.reset();
        if (master_ >= 0) ::close(master_);
    }
    void StartOnTheLine(const char* code)
    {
        // The leading QByteArray turns the whole chain into byte-array concatenation and copies
        // the name out of ptsname's static buffer. ComPort=1 selects the device listed as COM1.
        WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=") + code +
                 "\r\nRate=45\r\nPrintShift=OFF\r\n[Ports]\r\nCOM1=" + ::ptsname(master_) + "\r\n");
        Start();
        ASSERT_TRUE(form_->PortLink().Port().IsOpen()) << platform_.messageTexts().join('|').toStdString();
        Show();
    }
    void FarEndSends(const std::string& bytes)
    {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Handles events until `done` (5 s at most, a guard against a hang).
    template <class Done>
    void Await(Done done)
    {
        // Running out of time fails nothing here; the caller's own comparison afterwards does.
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QString AwaitShown(const QString& text)
    {
        // The text is read again after the wait, so on a timeout the caller's failure message
        // shows what the pane really held.
        Await([&] { return Find<TPaneEdit>("ReceiveMemo")->toPlainText() == text; });
        return Find<TPaneEdit>("ReceiveMemo")->toPlainText();
    }
};

TEST_F(ReceiveLink, BaudotFromTheLineIsShownDecoded)
{
    StartOnTheLine("BAUDOT");
    BaudotEncoder farEnd;
    const std::string codes = farEnd.EncodeTransmitText("CQ CQ DE K9XYZ 599\r\n");
    // Cut after the second FIGS: the second piece's figures rely on the kept shift.
    const std::size_t firstFigs = codes.find(static_cast<char>(kFigsCode));
    ASSERT_NE(firstFigs, std::string::npos);
    // The first FIGS stands before the 9 of K9XYZ, the second before 599. The + 1 leaves that
    // second code at the end of the first piece, so the next piece starts with bare figure codes.
    const std::size_t cut = codes.find(static_cast<char>(kFigsCode), firstFigs + 1) + 1;
    FarEndSends(codes.substr(0, cut));
    EXPECT_EQ(AwaitShown(QStringLiteral("CQ CQ DE K9XYZ ")), QStringLiteral("CQ CQ DE K9XYZ "));
    FarEndSends(codes.substr(cut));
    EXPECT_EQ(AwaitShown(QStringLiteral("CQ CQ DE K9XYZ 599\n")), QStringLiteral("CQ CQ DE K9XYZ 599\n"));
    form_->StatusPanel().RefreshStatus();  // the shift kept for the next piece shows in the status bar
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), QStringLiteral(" RX Shift: FIGS      Print Shift: OFF"));
}

TEST_F(ReceiveLink, AClickInThePaneHoldsTrafficUntilTheMouseMovesOverTheToolBar)
{
    StartOnTheLine("ASCII");
    FarEndSends("QRV?\r\n");
    // Waiting here makes sure this line is shown before the click; arriving later, it would be
    // held with the rest.
    ASSERT_EQ(AwaitShown(QStringLiteral("QRV?\n")), QStringLiteral("QRV?\n"));

    Mouse(Find<TPaneEdit>("ReceiveMemo")->viewport(), QEvent::MouseButtonPress, QPoint(5, 5));
    Mouse(Find<TPaneEdit>("ReceiveMemo")->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(form_->ReceivePane().ReceiveLocked());
    EXPECT_EQ(Find<TFramePanel>("ReceivePanel")->FrameColor(), QColor(255, 0, 0));
    FarEndSends("DE K9XYZ\r\n");
    form_->ReceivePane().ShowEchoText("TX ");
    // Under the lock the memo does not change, so the wait watches the held text. The echo is not
    // part of it.
    Await([&] { return form_->ReceivePane().PendingReceiveText() == "DE K9XYZ\n"; });
    EXPECT_EQ(form_->ReceivePane().PendingReceiveText(), "DE K9XYZ\n");
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->toPlainText(), QStringLiteral("QRV?\n"));

    Mouse(Find<TSpeedButton>("TXDisableSpeedButton"), QEvent::MouseMove, QPoint(3, 3));
    EXPECT_FALSE(form_->ReceivePane().ReceiveLocked());
    EXPECT_NE(Find<TFramePanel>("ReceivePanel")->FrameColor(), QColor(255, 0, 0));
    // The held echo comes out before the held received text, although the bytes were written to
    // the line first.
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->toPlainText(), QStringLiteral("QRV?\nTX DE K9XYZ\n"));
}

TEST_F(ReceiveLink, TheControlsAroundThePaneReleaseTheLock)
{
    StartOnTheLine("ASCII");
    const struct { const char* Name; QWidget* Control; QPoint At; } places[] = {
        {"tool bar button", Find<TSpeedButton>("RateSpeedButton"), {3, 3}},
        {"transmit pane", Find<TPaneEdit>("TransmitMemo")->viewport(), {10, 10}},
        {"HIS DE MY", Find<QPushButton>("HisDeMyButton"), {3, 3}},
        {"DE MY", Find<QPushButton>("DeMyButton"), {3, 3}},
        {"receive border", Find<TFramePanel>("ReceivePanel"), {0, 0}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.Name);
        // The last move of each round releases the lock, so every round sets it anew.
        form_->ReceivePane().SetReceiveLock(true);
        Mouse(Find<TPaneEdit>("ReceiveMemo")->viewport(), QEvent::MouseMove, QPoint(20, 20));
        // The event goes to the panel but lies within the pane's rectangle: the position decides,
        // not the widget that gets the event.
        Mouse(Find<TFramePanel>("ReceivePanel"), QEvent::MouseMove, Find<TPaneEdit>("ReceiveMemo")->geometry().center());
        EXPECT_TRUE(form_->ReceivePane().ReceiveLocked()) << "moving over the pane itself releases nothing";
        Mouse(place.Control, QEvent::MouseMove, place.At);
        EXPECT_FALSE(form_->ReceivePane().ReceiveLocked());
    }
}

TEST_F(ReceiveLink, ClearTXEmptiesTheTransmitSideAndLeavesThePumpRunning)
{
    StartOnTheLine("ASCII");
    ASSERT_NE(form_->PortLink().Pump(), nullptr);
    Find<TPaneEdit>("TransmitMemo")->setPlainText(QStringLiteral("CQ CQ DE"));
    // Counts "CQ " as sent. Clearing must also bring this back to 0, or it would point past the
    // end of the emptied text.
    form_->TransmitPane().SetSentPosition(3);
    Find<TPaneEdit>("ReceiveMemo")->setPlainText(QStringLiteral("RX"));
    Find("ClearTX1")->trigger();
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QString());
    EXPECT_EQ(form_->TransmitPane().SentPosition(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass went
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->toPlainText(), QStringLiteral("RX"));
    EXPECT_NE(form_->PortLink().Pump(), nullptr);
    EXPECT_FALSE(form_->PortLink().Pump()->Finished());

    Find("ClearRXALTU1")->trigger();
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->toPlainText(), QString());
}

} // namespace
} // namespace zorvek
