// The transmit path of the running main window: what is typed into the transmit pane goes
// out through the cycle, the keying and the port. Through the loopback plug the receive
// pane shows it back decoded; through a pseudo-terminal the test is the far station and
// reads the bytes on the line.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <string>

#include "codes/baudotencoder.h"
#include "support/transmitlinkfixture.h"
#include "transmit/transmitstate.h"
#include "ui/receive/receivepane.h"
#include "ui/widgets/rxbuffer.h"
#include "ui/widgets/speedbutton.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace zorvek {
namespace {

class TransmitLink : public testkit::TransmitLinkTest {};

TEST_F(TransmitLink, BaudotTypedInCharModeComesBackDecodedThroughTheLoopPlug)
{
    StartOn("loop", "BAUDOT", "300");
    ASSERT_TRUE(form->TransmitStateOf().PTTApplied) << "CONT with TX enabled keys at start-up";
    Type("cq cq de k9xyz 599");
    // Lower case was entered as capitals, as Baudot has them.
    EXPECT_EQ(Find<TRxBuffer>("TransmitMemo")->toPlainText(), QStringLiteral("CQ CQ DE K9XYZ 599"));
    const QString sent = QStringLiteral("CQ CQ DE K9XYZ 599");
    EXPECT_TRUE(Await([&] { return Find<TRxBuffer>("ReceiveMemo")->toPlainText().contains(sent); }))
        << Find<TRxBuffer>("ReceiveMemo")->toPlainText().toStdString();
    EXPECT_EQ(form->TransmitStateOf().SentPosition, sent.size());
    // Every taken character shows in the highlight colour (red by default), the font kept.
    const QTextBlock line = Find<TRxBuffer>("TransmitMemo")->document()->firstBlock();
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(255, 0, 0)) << it.fragment().text().toStdString();
        EXPECT_FALSE(it.fragment().charFormat().hasProperty(QTextFormat::FontFamilies));
    }
}

TEST_F(TransmitLink, TXDisableReleasesAndSendingResumesWhereItStopped)
{
    StartOn("loop", "ASCII", "9600");
    Find<TSpeedButton>("TXDisableSpeedButton")->click();
    EXPECT_FALSE(form->TransmitStateOf().PTTApplied);
    EXPECT_FALSE(form->PortLink().Port().IsRTSOn());
    EXPECT_EQ(Find<TSpeedButton>("TXDisableSpeedButton")->text(), QStringLiteral("TX DIS"));
    Type("RYRY");
    // Nothing goes out while TX is disabled: the line stays quiet for some character times.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(form->TransmitStateOf().SentPosition, 0);
    Find<TSpeedButton>("TXDisableSpeedButton")->click();
    EXPECT_TRUE(form->TransmitStateOf().PTTApplied);
    EXPECT_TRUE(Await([&] { return Find<TRxBuffer>("ReceiveMemo")->toPlainText().contains(QStringLiteral("RYRY")); }));
}

TEST_F(TransmitLink, BackspaceOverSentTextIsIgnored)
{
    StartOn("loop", "ASCII", "9600");
    Type("AB");
    ASSERT_TRUE(Await([&] { return form->TransmitStateOf().SentPosition == 2; }));
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QApplication::sendEvent(Find<TRxBuffer>("TransmitMemo"), &backspace);
    EXPECT_EQ(Find<TRxBuffer>("TransmitMemo")->toPlainText(), QStringLiteral("AB"));
}

TEST_F(TransmitLink, ClearTXEmptiesTheSendSide)
{
    StartOn("loop", "ASCII", "9600");
    Type("AB");
    ASSERT_TRUE(Await([&] { return form->TransmitStateOf().SentPosition == 2; }));
    form->ReceivePane().ClearTX1Click();
    EXPECT_TRUE(Find<TRxBuffer>("TransmitMemo")->toPlainText().isEmpty());
    EXPECT_EQ(form->TransmitStateOf().SentPosition, 0);
    EXPECT_TRUE(form->TransmitStateOf().SendBuffer.empty());
}

TEST_F(TransmitLink, BaudotCodesWithTheirShiftsReachTheFarEnd)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn(::ptsname(master), "BAUDOT", "45");
    Type("K9XYZ 599");
    BaudotEncoder reference;
    const std::string expected = reference.EncodeTransmitText("K9XYZ 599");
    EXPECT_EQ(FarEndReads(expected.size()), expected);
}

TEST_F(TransmitLink, AsciiLinesEndInCarriageReturnLineFeed)
{
    if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
    StartOn(::ptsname(master), "ASCII", "9600");
    Type("CQ DE K9XYZ\nK");
    // The line goes out when it is complete; the break is sent as the EOL text.
    EXPECT_EQ(FarEndReads(14), "CQ DE K9XYZ\r\nK");
    EXPECT_TRUE(Await([&] { return Find<TRxBuffer>("TransmitMemo")->toPlainText() == QStringLiteral("K"); }))
        << "the sent line is removed";
}

} // namespace
} // namespace zorvek
