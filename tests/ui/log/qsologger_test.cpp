// Log QSO in the window: the menu item, CTRL-L and the tool-bar button each write one
// record with the boxes' values; a dupe is shown beside the HisCall box before logging; a
// call ADIF cannot hold is refused in words; each contact goes to the station logger as
// one datagram when [Log] asks for it.
#include <QApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include "log/adif.h"
#include "log/qso.h"
#include "settings/atomicfile.h"
#include "support/mainformfixture.h"
#include "support/rigctldserver.h"
#include "transmit/rigctldwire.h"
#include "ui/log/qsologger.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Fills the contact boxes of a started main window, sets off logging, and judges the outcome by
// parsing zorvek.adi again from disk, so the checks see what was written and not what the window
// remembers. Each test writes its ini and then calls Start(). With no radio configured the record
// is expected soon after the trigger, while the rigctld test has to wait for the Logged signal.
// The UDP tests bind their own socket first, because its port goes into the ini.
class QsoLoggerTest : public MainFormTest {
protected:
    std::string LogPath() const { return dir_.filePath(QStringLiteral("zorvek.adi")).toStdString(); }
    // The result of ReadWholeFile is not checked and the text starts empty, so a log that does not
    // exist yet reads as one without records. The rigctld test counts on this when it looks before
    // the radio has answered.
    AdifDocument ReadLog() const
    {
        std::string text;
        ReadWholeFile(LogPath(), text);
        return ParseAdif(text);
    }
    // Replaces all four boxes, so an empty string clears what the contact before left there. The
    // text is taken as Latin-1.
    void Fill(const char* call, const char* rstSent, const char* rstReceived, const char* exchange)
    {
        Find<QLineEdit>("HisCallEdit")->setText(QString::fromLatin1(call));
        Find<QLineEdit>("RstSentEdit")->setText(QString::fromLatin1(rstSent));
        Find<QLineEdit>("RstRcvdEdit")->setText(QString::fromLatin1(rstReceived));
        Find<QLineEdit>("ExchangeEdit")->setText(QString::fromLatin1(exchange));
    }
};

TEST_F(QsoLoggerTest, MenuKeyAndButtonEachWriteOneRecordOfTheBoxes)
{
    // UDP on towards a port nobody listens on: logging goes on as if it were off.
    WriteIni("[Settings]\nMyCall=K9XYZ\nCode=ASCII\n[Log]\nUDP=ON\nUDPPort=9\n");
    Start();
    Show();
    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // CTRL-L case sends its key to that widget.
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(Find<QMenu>("File")->actions().contains(Find("LogQso1")));
    EXPECT_EQ(Find("LogQso1")->text(), QStringLiteral("Log &QSO     (CTRL-L)"));

    // The cases differ in their values, so a record left by one way cannot pass for the next.
    // Between them they cover a lower-case call, a call with a slash, an empty exchange and one
    // with a space.
    const struct {
        const char* Way;
        std::function<void()> Log;
        const char* Call;
        const char* Sent;
        const char* Received;
        const char* Exchange;
    } ways[] = {
        {"menu", [&] { Find("LogQso1")->trigger(); }, "dl1abc", "599", "579", "14"},
        {"key",
         [&] {
             Find<QWidget>("TransmitMemo")->setFocus();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
         },
         "OH2XX", "589", "599", ""},
        {"button", [&] { Find<TSpeedButton>("LogQsoSpeedButton")->click(); }, "G4ABC/P", "599", "599", "001 AB"},
    };
    // Runs on across the ways: the log must hold 1, then 2, then 3 records, which catches a way
    // that writes nothing as well as one that writes twice.
    std::size_t count = 0;
    for (const auto& w : ways) {
        Fill(w.Call, w.Sent, w.Received, w.Exchange);
        w.Log();
        QCoreApplication::processEvents();
        const AdifDocument log = ReadLog();
        ASSERT_EQ(log.Records.size(), ++count) << w.Way;
        const AdifRecord& r = log.Records.back();
        EXPECT_EQ(r.Value("CALL"), QString::fromLatin1(w.Call).toUpper().toStdString()) << w.Way;
        EXPECT_EQ(r.Value("STATION_CALLSIGN"), "K9XYZ") << w.Way;
        EXPECT_EQ(r.Value("MODE"), "RTTY") << w.Way;
        EXPECT_EQ(r.Value("SUBMODE"), "ASCI") << w.Way;
        EXPECT_EQ(r.Value("RST_SENT"), w.Sent) << w.Way;
        EXPECT_EQ(r.Value("RST_RCVD"), w.Received) << w.Way;
        // Get() tells a missing field from an empty one: the exchange "14" must be stored as it
        // is, but the empty one of the key case must leave SRX_STRING out altogether.
        EXPECT_EQ(r.Get("SRX_STRING"), *w.Exchange ? std::optional<std::string>(w.Exchange) : std::nullopt) << w.Way;
        EXPECT_EQ(r.Get("FREQ"), std::nullopt) << "no rigctld, no frequency: " << w.Way;
        EXPECT_EQ(r.Value("QSO_DATE").size(), 8u) << w.Way;
        EXPECT_EQ(r.Value("TIME_OFF").size(), 6u) << w.Way;
        // Date and time joined as digits sort as text in time order, even over midnight:
        // 20261231235959 comes before 20270101000001. Equal is allowed, as a contact may start and
        // end in the same second.
        EXPECT_LE(r.Value("QSO_DATE") + r.Value("TIME_ON"), r.Value("QSO_DATE_OFF") + r.Value("TIME_OFF")) << w.Way;
    }
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_NE(ReadLog().Header.find("<PROGRAMID:6>ZORVEK"), std::string::npos) << "the header, once";
}

TEST_F(QsoLoggerTest, ADupeIsShownBeforeLoggingAndABadCallIsRefusedInWords)
{
    WriteIni("[Settings]\nMyCall=K9XYZ\n");
    Start();
    auto* hisCall = Find<QLineEdit>("HisCallEdit");
    auto* dupe = Find<QLabel>("DupeLabel");
    Fill("DL1ABC", "599", "599", "");
    EXPECT_EQ(dupe->text(), QString());
    Find("LogQso1")->trigger();
    EXPECT_EQ(dupe->text(), QStringLiteral("DUPE")) << "the call in the box is now in the log";

    hisCall->setText(QStringLiteral("OH2XX"));
    EXPECT_EQ(dupe->text(), QString());
    // The log holds DL1ABC, so the dupe check must not depend on the case typed.
    hisCall->setText(QStringLiteral("dl1abc"));
    EXPECT_EQ(dupe->text(), QStringLiteral("DUPE"));

    // A call with a letter ADIF cannot hold: refused in words, nothing written.
    hisCall->setText(QString::fromLatin1("DL1\xC4X"));
    Find("LogQso1")->trigger();
    ASSERT_EQ(platform_.Messages.size(), 1u);
    // The wording is taken from CallProblem for the same Latin-1 bytes, so only its use is tested
    // here. The escape ends at C4 because X is no hex digit.
    EXPECT_EQ(platform_.Messages.back().Text,
              QString::fromLatin1(CallProblem("DL1\xC4X").c_str()));
    hisCall->clear();
    Find("LogQso1")->trigger();
    ASSERT_EQ(platform_.Messages.size(), 2u);
    EXPECT_EQ(platform_.Messages.back().Text, QStringLiteral("There is no call to log: fill in the HisCall box."));
    // The one record is the first DL1ABC; neither refused call added to it.
    EXPECT_EQ(ReadLog().Records.size(), 1u);
}

// Keyed through rigctld: the radio is asked for its frequency on a thread of its own, and
// the record carries it with its band; the dupe word then knows the band.
TEST_F(QsoLoggerTest, TheRadioGivesFrequencyAndBandThroughRigctld)
{
    if (testkit::RigctldServer::Program().empty()) GTEST_SKIP() << "rigctld is not installed";
    testkit::RigctldServer rig;
    ASSERT_TRUE(rig.Start());
    int fd = -1;
    ASSERT_EQ(ConnectTcp(rig.Address(), 2000, fd), 0);
    // Sets the frequency in Hz over a connection of the test's own: 7040000 Hz must come back as
    // 7.040000 MHz in the record, which lies in the 40m band.
    ASSERT_EQ(RigctldCommand(fd, "F 7040000", std::chrono::milliseconds(2000)), 0);
    ::close(fd);
    WriteIni("[Settings]\nMyCall=K9XYZ\n[Keying]\nPTT=" + QByteArray::fromStdString(rig.PttSetting()) + "\n");
    Start();
    Fill("DL1ABC", "599", "579", "");
    // The spy has to exist before the trigger, or an early signal would go uncounted.
    QSignalSpy logged(&form_->QsoLogger(), &TQsoLogger::Logged);
    Find("LogQso1")->trigger();
    EXPECT_TRUE(ReadLog().Records.empty()) << "the window did not wait for the radio";
    // The count is looked at first because wait() only sees a signal that comes after it is
    // called.
    ASSERT_TRUE(logged.count() == 1 || logged.wait(10000)) << "rigctld's answer never came";

    const AdifDocument log = ReadLog();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Value("FREQ"), "7.040000");
    EXPECT_EQ(log.Records[0].Value("BAND"), "40m");
    EXPECT_EQ(log.Records[0].Value("RST_RCVD"), "579");
    EXPECT_EQ(Find<QLabel>("DupeLabel")->text(), QStringLiteral("DUPE"));
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(QsoLoggerTest, EachContactGoesToTheStationLoggerAsOneRecordInADatagram)
{
    QUdpSocket logger;
    // Port 0 lets the system choose a free port, which is known only after binding and so is
    // written to the ini afterwards.
    ASSERT_TRUE(logger.bind(QHostAddress::LocalHost, 0));
    WriteIni("[Settings]\nMyCall=K9XYZ\n[Log]\nUDP=ON\nUDPHost=127.0.0.1\nUDPPort=" +
             QByteArray::number(logger.localPort()) + "\n");
    Start();
    Fill("VE3ABC", "599", "559", "ON");
    Find("LogQso1")->trigger();

    ASSERT_TRUE(logger.hasPendingDatagrams() || logger.waitForReadyRead(10000)) << "no datagram came";
    const QNetworkDatagram datagram = logger.receiveDatagram();
    const AdifDocument log = ReadLog();
    ASSERT_EQ(log.Records.size(), 1u);
    // The datagram must equal the text of the record read back from the log, without the file's
    // header.
    EXPECT_EQ(datagram.data().toStdString(), AdifRecordText(log.Records.front()));
    EXPECT_FALSE(logger.hasPendingDatagrams()) << "one datagram per contact";
}

TEST_F(QsoLoggerTest, WithoutUdpNothingIsSent)
{
    QUdpSocket logger;
    ASSERT_TRUE(logger.bind(QHostAddress::LocalHost, 0));
    // A port is given but UDP is not switched on, and the bound socket would show a datagram sent
    // all the same.
    WriteIni("[Settings]\nMyCall=K9XYZ\n[Log]\nUDPPort=" + QByteArray::number(logger.localPort()) + "\n");
    Start();
    Fill("VE3ABC", "599", "559", "");
    Find("LogQso1")->trigger();
    QCoreApplication::processEvents();
    // Makes sure the contact was logged, since otherwise the silence on the socket would prove
    // nothing.
    ASSERT_EQ(ReadLog().Records.size(), 1u);
    // A datagram sent on loopback is there once the send returned.
    EXPECT_FALSE(logger.hasPendingDatagrams());
}

} // namespace
} // namespace zorvek
