// The main window on a scripted serial driver: start-up opens the saved port with the
// saved code and rate, code and rate changes reach the port, the Port menu, and exit.
#include <QElapsedTimer>
#include <QLabel>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/portmap.h"
#include "settings/inifile.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "ui/widgets/speedbutton.h"

namespace zorvek {
namespace {

using testkit::ScriptedDriver;

// Runs the main window against a ScriptedDriver that the test keeps in its own hands. The window
// gets a forwarder to driver_, so refusals and failures scripted there meet the window's own
// calls, and the line settings, call log and written bytes can be read back from the same object.
// Anything meant to affect the opening at start-up has to be scripted before Start; later steps
// clear the call log or the messages first, so that only their own effects are counted. The window
// is driven through its menu actions and buttons, and the results are compared across the driver,
// the settings and the ticked menu items.
class PortTest : public testkit::MainFormTest {
protected:
    ScriptedDriver driver_;
    PortDevices portsSeen_;

    PortTest()
    {
        // Set in the constructor so that it is in place before a test calls Start. The window owns
        // only the forwarder, which lets driver_ be questioned even after form_ is gone.
        seams_.MakeDriver = [this](const PortDevices& ports) {
            portsSeen_ = ports;
            return std::make_unique<testkit::ForwardingDriver>(driver_);
        };
    }
    // The window goes before the driver it runs on.
    ~PortTest() override { form_.reset(); }
    LineSettings Line() const { return driver_.Current(); }
    // The opens and closes the driver saw, in order: what else a step asks of the driver,
    // and how often, is its own business.
    std::vector<std::string> OpensAndCloses() const
    {
        // rfind with position 0 matches only at the beginning of the call, so it works as a prefix
        // test; the port name stays in the entry, as in "Open COM2".
        std::vector<std::string> seen;
        for (const std::string& call : driver_.Calls())
            if (call == "Close" || call.rfind("Open ", 0) == 0) seen.push_back(call);
        return seen;
    }
    using Calls = std::vector<std::string>;
    QStringList CheckedPorts() const
    {
        // Collects every ticked entry instead of stopping at the first, so a comparison also fails
        // when two ports are ticked at once.
        QStringList l;
        for (QAction* a : Find<QMenu>("Port1")->actions())
            if (a->isChecked()) l << a->text();
        return l;
    }
};

TEST_F(PortTest, StartUpOpensTheSavedPortInBaudotAtTheSavedRateWithFlowControlOff)
{
    WriteIni("[TX Control]\r\nComPort=2\r\n[Settings]\r\nCode=BAUDOT\r\nRate=50\r\n[Ports]\r\nCOM2=loop\r\n");
    Start();
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    // The list counts from zero: COM2 is entry 1 and takes the ini's device, while COM1, which the
    // ini leaves out, keeps its default.
    EXPECT_EQ(portsSeen_[1], "loop");
    EXPECT_EQ(portsSeen_[0], "/dev/ttyS0");
    ASSERT_TRUE(driver_.IsOpen());
    EXPECT_EQ(OpensAndCloses(), Calls{"Open COM2"});  // opened once, in Baudot framing straight away
    const LineSettings line = Line();
    EXPECT_EQ(line.BaudRate, 50u);
    EXPECT_EQ(line.ByteSize, 5);
    EXPECT_EQ(line.StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(line.Parity, LineParity::None);
    EXPECT_FALSE(line.OutxCtsFlow);
    EXPECT_EQ(line.DtrControl, LineControl::Disable);  // on while opening, off after start-up
    EXPECT_EQ(line.RtsControl, LineControl::Disable);
    EXPECT_EQ(form_->Settings().Code, "BAUDOT");
    EXPECT_EQ(Find<TSpeedButton>("CodeSpeedButton")->text(), QStringLiteral("BAUDOT"));
    // The button is up for Baudot and down for ASCII.
    EXPECT_FALSE(Find<TSpeedButton>("CodeSpeedButton")->Down());
    EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}), QStringList({"BaudotMenu"}));
    EXPECT_EQ(CheckedPorts(), QStringList({"COM2"}));
    EXPECT_NE(form_->PortLink().Pump(), nullptr);
}

TEST_F(PortTest, RtsPulledUpKeepsRtsOnAfterStartUp)
{
    // The next test also has TXEnabled=OFF, but no RTSPulledUp, and finds RTS low; so it is
    // RTSPulledUp that raises the line here.
    WriteIni("[TX Control]\r\nComPort=1\r\nRTSPulledUp=ENABLED\r\nTXEnabled=OFF\r\n");
    Start();
    EXPECT_EQ(Line().RtsControl, LineControl::Enable);
    EXPECT_EQ(Line().DtrControl, LineControl::Disable);
}

TEST_F(PortTest, StartUpNeverRaisesRtsWhenNothingAsksForIt)
{
    // Every line record the port is given passes here; none may key the transmitter.
    std::vector<LineControl> rtsSeen;
    // The predicate serves as a probe: it notes each record and refuses none. Looking only at the
    // final settings would miss a short RTS pulse during start-up.
    driver_.Refuse([&](const LineSettings& s) {
        rtsSeen.push_back(s.RtsControl);
        return false;
    });
    WriteIni("[TX Control]\r\nComPort=1\r\nTXEnabled=OFF\r\n[Settings]\r\nCode=BAUDOT\r\n");
    Start();
    ASSERT_TRUE(driver_.IsOpen());
    // Without a recorded entry the loop below would pass without checking anything.
    ASSERT_FALSE(rtsSeen.empty());
    for (LineControl rts : rtsSeen) EXPECT_EQ(rts, LineControl::Disable);
}

TEST_F(PortTest, ACodeChangeReopensThePortWhileARateChangeReprogramsItInPlace)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=300\r\n"
             "ASCIIDataBits=7\r\nASCIIParity=EVEN\r\nASCIIStopBits=2\r\n");
    Start();
    ASSERT_TRUE(driver_.IsOpen());
    EXPECT_EQ(Line().ByteSize, 7);
    EXPECT_EQ(Line().Parity, LineParity::Even);
    EXPECT_EQ(Line().StopBits, LineStopBits::Two);
    EXPECT_EQ(Line().BaudRate, 300u);

    // The log still holds the opening from start-up; clearing it leaves just what the rate change
    // causes.
    driver_.ClearCalls();
    Find("Rate1200")->trigger();
    EXPECT_EQ(Line().BaudRate, 1200u);
    EXPECT_EQ(OpensAndCloses(), Calls{}) << "a rate is reprogrammed in place";

    driver_.ClearCalls();
    delays_.clear();
    // The click toggles from ASCII to Baudot. Unlike the rate, this closes and reopens the port,
    // and the rate chosen a moment ago must survive that: 1200, not the ini's 300.
    Find<TSpeedButton>("CodeSpeedButton")->click();
    EXPECT_EQ(OpensAndCloses(), (Calls{"Close", "Open COM1"}));
    EXPECT_EQ(Line().RtsControl, LineControl::Disable) << "the reopened line does not key";
    EXPECT_EQ(form_->Settings().Code, "BAUDOT");
    EXPECT_EQ(Line().ByteSize, 5);
    EXPECT_EQ(Line().StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(Line().Parity, LineParity::Even);  // Baudot leaves the parity alone
    EXPECT_EQ(Line().BaudRate, 1200u);
    EXPECT_EQ(delays_, std::vector<int>({10}));  // the pump's pause
    ASSERT_NE(form_->PortLink().Pump(), nullptr);

    driver_.ClearCalls();
    Find("ASCIIMenu")->trigger();
    EXPECT_EQ(OpensAndCloses(), (Calls{"Close", "Open COM1"}));
    // The 7 data bits and 2 stop bits from the ini return, so the spell in Baudot must not have
    // overwritten the ASCII framing.
    EXPECT_EQ(Line().ByteSize, 7);
    EXPECT_EQ(Line().StopBits, LineStopBits::Two);
    EXPECT_TRUE(Find<TSpeedButton>("CodeSpeedButton")->Down());
    EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}), QStringList({"ASCIIMenu"}));
}

TEST_F(PortTest, ACodeChosenDuringAnotherCodeChangesPauseIsTheOneThePortEndsIn)
{
    // A second click queued while the window was busy runs inside the first one's pause,
    // where events are handled.
    std::function<void()> duringPause;
    seams_.Delay = [&duringPause](int) {
        // exchange empties duringPause before the call, so the pause of the nested code change
        // finds nothing to run and the nesting stops at one level.
        if (auto nested = std::exchange(duringPause, {})) nested();
    };
    const struct {
        const char* Start;
        int ByteSize;
    } cases[] = {{"ASCII", 8}, {"BAUDOT", 5}};
    for (const auto& c : cases) {
        WriteIni(QByteArray("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=") + c.Start + "\r\n");
        Start();
        ASSERT_EQ(form_->Settings().Code, c.Start);
        // Armed only after Start, so that a pause during start-up cannot use it up.
        duringPause = [this] { Find<TSpeedButton>("CodeSpeedButton")->click(); };
        // From ASCII, this click chooses Baudot, and the nested click in its pause chooses ASCII
        // again. The outer change then resumes and must not put its own, older choice back: the
        // end is ASCII with 8 bits. From BAUDOT the same path ends at 5 bits.
        Find<TSpeedButton>("CodeSpeedButton")->click();

        EXPECT_EQ(form_->Settings().Code, c.Start) << c.Start;
        EXPECT_EQ(Line().ByteSize, c.ByteSize) << c.Start;
        EXPECT_EQ(Find<TSpeedButton>("CodeSpeedButton")->text().toStdString(), c.Start);
        EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}),
                  QStringList({c.ByteSize == 5 ? "BaudotMenu" : "ASCIIMenu"})) << c.Start;
        form_.reset();
    }
}

TEST_F(PortTest, APortWithoutFiveBitCharactersFallsBackToAsciiAndKeepsThePort)
{
    // Only 5-bit records are refused, so the second attempt with 8 bits can succeed. It must be
    // set before Start, because the opening under test happens there.
    driver_.Refuse([](const LineSettings& s) { return s.ByteSize == 5; });
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=BAUDOT\r\n");
    Start();
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text,
              QStringLiteral("Error configuring serial port: COM1\n\nBaudot Mode not supported by Serial Port Device."));
    EXPECT_EQ(platform_.Messages[0].Caption, QStringLiteral("ZORVEK-Win"));
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(platform_.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(form_->Settings().ComPort, 1);
    EXPECT_EQ(form_->Settings().Code, "ASCII");
    EXPECT_TRUE(driver_.IsOpen());
    EXPECT_EQ(Line().ByteSize, 8);
    EXPECT_EQ(CheckedPorts(), QStringList({"COM1"}));
    EXPECT_EQ(Checked({Find("BaudotMenu"), Find("ASCIIMenu")}), QStringList({"ASCIIMenu"}));
}

TEST_F(PortTest, ThePortMenuMovesThePortAndReportsAPortThatWillNotOpen)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\n");
    Start();
    Find("COM3")->trigger();
    EXPECT_EQ(form_->Settings().ComPort, 3);
    EXPECT_EQ(CheckedPorts(), QStringList({"COM3"}));
    EXPECT_EQ(OpensAndCloses().back(), "Open COM3");
    EXPECT_TRUE(driver_.IsOpen());
    EXPECT_NE(form_->PortLink().Pump(), nullptr);

    // "None": no pump, nothing sent, but the port stays open for reception.
    Find("None")->trigger();
    // Port number 0 stands for "None".
    EXPECT_EQ(form_->Settings().ComPort, 0);
    EXPECT_EQ(CheckedPorts(), QStringList({"None"}));
    EXPECT_EQ(form_->PortLink().Pump(), nullptr);
    EXPECT_TRUE(driver_.IsOpen());

    // COM3 is still open at this point, under "None". The failed move to COM7 gives it up as well:
    // the port number stays 0 and the driver ends up closed.
    driver_.FailOpen(ENOENT);
    Find("COM7")->trigger();
    ASSERT_FALSE(platform_.Messages.empty());
    EXPECT_EQ(platform_.Messages.back().Text,
              QStringLiteral("Error configuring serial port: COM7\n\nSerial Port Device can not be opened."));
    EXPECT_EQ(form_->Settings().ComPort, 0);
    EXPECT_EQ(CheckedPorts(), QStringList({"None"}));
    EXPECT_EQ(form_->PortLink().Pump(), nullptr);
    EXPECT_FALSE(driver_.IsOpen());
}

TEST_F(PortTest, APortRefusingBaudotFromThePortMenuKeepsItsNumberAndTheMenuAsItWas)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=BAUDOT\r\n");
    Start();
    ASSERT_EQ(CheckedPorts(), QStringList({"COM1"}));
    // COM1 still takes its DTR drop; the port opened next cannot do 5-bit characters.
    int fiveBitRecords = 0;
    // The size test comes first, so only 5-bit records are counted: the first passes, and the
    // second and later ones are refused.
    driver_.Refuse([&fiveBitRecords](const LineSettings& s) { return s.ByteSize == 5 && ++fiveBitRecords > 1; });
    Find("COM2")->trigger();
    ASSERT_FALSE(platform_.Messages.empty());
    EXPECT_EQ(platform_.Messages.back().Text,
              QStringLiteral("Error configuring serial port: COM2\n\nBaudot Mode not supported by Serial Port Device."));
    // The number has already moved to 2 while the tick stays on COM1. Unlike the refusal at
    // start-up, this one leaves the port closed instead of going on in ASCII.
    EXPECT_EQ(form_->Settings().ComPort, 2);
    EXPECT_EQ(CheckedPorts(), QStringList({"COM1"}));
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_EQ(form_->PortLink().Pump(), nullptr);
    // Switching the code to ASCII opens COM2 with ASCII framing.
    Find("ASCIIMenu")->trigger();
    // The code change opens the port number held in the settings, and only now does the tick
    // follow to COM2.
    EXPECT_TRUE(driver_.IsOpen());
    EXPECT_EQ(Line().ByteSize, 8);
    EXPECT_EQ(CheckedPorts(), QStringList({"COM2"}));
}

TEST_F(PortTest, AFailedWriteIsReportedInAPlainBoxAndTheBytesGoOutOnTheRetry)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\n");
    Start();
    ASSERT_TRUE(driver_.IsOpen());
    ASSERT_TRUE(platform_.Messages.empty());
    // A single write fails with EIO, so the retry can get through.
    driver_.FailWrites(EIO, 1);
    form_->PortLink().Port().WriteText("X");
    // The writer waits on the main thread for the box; a guard keeps a hang from lasting.
    QElapsedTimer guard;
    guard.start();
    // Handling events here is what lets the box be raised on this thread; merely sleeping would
    // leave the writer waiting until the guard runs out.
    while (platform_.Messages.empty() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("writefile error : %1").arg(EIO));
    EXPECT_EQ(platform_.Messages[0].Caption, QStringLiteral("ZORVEK-Win"));
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::None);
    EXPECT_EQ(platform_.Messages[0].Buttons, MsgButtons::Ok);
    // The writer keeps the bytes and tries again on its own after a pause: nothing is lost.
    guard.restart();
    while (driver_.Written() != "X" && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(driver_.Written(), "X");
    // Still one message: the successful retry reports nothing further.
    EXPECT_EQ(platform_.Messages.size(), 1u);
}

TEST_F(PortTest, ExitLowersDtrAndRtsAndTheEndClosesThePort)
{
    WriteIni("[TX Control]\r\nComPort=1\r\nRTSPulledUp=ENABLED\r\n");
    Start();
    // Start-up leaves DTR low, so it is raised by hand; otherwise the check after closing would
    // hold even if exit did nothing to it. RTS is already up through RTSPulledUp.
    form_->PortLink().Port().SetDTRControl(true);
    ASSERT_EQ(Line().RtsControl, LineControl::Enable);

    platform_.Answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(form_->close());
    EXPECT_EQ(Line().RtsControl, LineControl::Enable);  // Cancel touches nothing

    // "No" still lets the window close; of the two answers tried here only Cancel keeps it open.
    platform_.Answers = {MsgAnswer::No};
    EXPECT_TRUE(form_->close());
    EXPECT_EQ(Line().DtrControl, LineControl::Disable);
    EXPECT_EQ(Line().RtsControl, LineControl::Disable);
    EXPECT_TRUE(driver_.IsOpen());  // until the window is destroyed

    // close() merely ends the session and lowers the lines; destroying the form is what closes the
    // port.
    form_.reset();
    EXPECT_FALSE(driver_.IsOpen());
    EXPECT_EQ(OpensAndCloses().back(), "Close");
}

TEST_F(PortTest, ARateTheOpenPortRefusesIsToldOnceAndTheLineKeepsItsRate)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Settings]\r\nCode=ASCII\r\nRate=300\r\n");
    Start();
    ASSERT_TRUE(driver_.IsOpen());
    platform_.Messages.clear();
    // Set after Start, so the port is already running at 300 when the refusals begin.
    driver_.Refuse([](const LineSettings& s) { return s.BaudRate == 1200 || s.BaudRate == 2400; });
    Find("Rate1200")->trigger();
    Find("Rate2400")->trigger();
    // Three refused choices at two different rates give one message in total, so the report is not
    // repeated for each rate. The setting follows the last choice, 1200, while the line stays at
    // 300.
    Find("Rate1200")->trigger();
    EXPECT_EQ(Line().BaudRate, 300u) << "the line keeps the rate it runs with";
    EXPECT_EQ(form_->Settings().Rate, "1200");
    ASSERT_EQ(platform_.Messages.size(), 1u) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("Serial Port Device does not support Baud Rate selected."));
}

TEST_F(PortTest, APortThatFailsAtExitDoesNotKeepTheOperatorIn)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n");
    Start();
    // From here on the driver refuses whatever settings it is given, so lowering DTR and RTS at
    // exit fails too.
    driver_.Refuse([](const LineSettings&) { return true; });
    platform_.Answers = {MsgAnswer::Yes};
    EXPECT_TRUE(form_->close());
    // The failure at exit must not cost the saved port number, which would otherwise be missing at
    // the next start.
    EXPECT_EQ(GetStringFromIniFile(ini_.toStdString(), "TX Control", "ComPort", ""), "1");
}

TEST_F(PortTest, StatusShowsTheReceiveShiftAfterAStartInBaudot)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n");
    Start();
    // The ini names no code, so this also shows that Baudot is the default; the shift display
    // below depends on it.
    ASSERT_EQ(form_->Settings().Code, "BAUDOT");
    form_->StatusPanel().RefreshStatus();
    EXPECT_EQ(Find<QLabel>("StatusPanel0")->text(), QStringLiteral(" TX:  CONT OFF  |  CTS: ACTIVE OFF"));
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), QStringLiteral(" RX Shift: LTRS      Print Shift: OFF"));
    // A FIGS code from the line reaches the receive side, which keeps the shift the bar shows.
    driver_.Receive(std::string(1, static_cast<char>(kFigsCode)));
    QElapsedTimer guard;
    guard.start();
    // Each round needs both steps: the events let the received byte through, and the refresh
    // copies the shift into the label. If the time runs out, the comparison after the loop fails
    // and shows the text that was there.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        form_->StatusPanel().RefreshStatus();
    } while (Find<QLabel>("StatusPanel1")->text().contains(QStringLiteral("LTRS")) && guard.elapsed() < 5000);
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), QStringLiteral(" RX Shift: FIGS      Print Shift: OFF"));
}

} // namespace
} // namespace zorvek
