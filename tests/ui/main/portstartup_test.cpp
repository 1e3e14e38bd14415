// Start-up on a real line: a pseudo-terminal stands in for the modem's serial port.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "support/mainformfixture.h"

namespace zorvek {
namespace {

// The master side of a pseudo-terminal, held for the test; the port opens the slave.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0) slave_ = ptsname(fd_);
    }
    ~PseudoTerminal()
    {
        if (fd_ >= 0) close(fd_);
    }
    const std::string& Slave() const { return slave_; }

private:
    int fd_ = -1;
    std::string slave_;
};

// The window of the other window tests (its waits recorded, not waited) on a real line.
class PortStartUp : public testkit::MainFormTest {
protected:
    PseudoTerminal pty_;

    // The window goes before the line it has open.
    ~PortStartUp() override { form_.reset(); }
    void StartOn(const std::string& iniText)
    {
        WriteIni(QByteArray::fromStdString(iniText));
        Start();
    }
};

TEST_F(PortStartUp, TheSavedPortOpensInBaudotAt45WithDtrAndRtsOff)
{
    ASSERT_FALSE(pty_.Slave().empty());
    StartOn("[TX Control]\r\nComPort=3\r\n[Settings]\r\nCode=BAUDOT\r\nRate=45\r\n[Ports]\r\nCOM3=" + pty_.Slave() +
            "\r\n");
    EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
    ASSERT_TRUE(form_->PortLink().Port().IsOpen());
    LineSettings line;
    ASSERT_EQ(form_->PortLink().Port().Driver().GetSettings(line), 0);
    EXPECT_EQ(line.BaudRate, 45u);
    EXPECT_EQ(line.ByteSize, 5);
    EXPECT_EQ(line.StopBits, LineStopBits::OneAndHalf);
    EXPECT_EQ(line.DtrControl, LineControl::Disable);
    EXPECT_EQ(line.RtsControl, LineControl::Disable);
    EXPECT_FALSE(line.OutxCtsFlow);
    EXPECT_EQ(form_->Settings().Code, "BAUDOT");
    EXPECT_NE(form_->PortLink().Pump(), nullptr);
}

TEST_F(PortStartUp, ANonNumberComPortShowsTheConversionErrorAndTheModesStillApply)
{
    StartOn("[TX Control]\r\nComPort=abc\r\n[Settings]\r\nCode=BAUDOT\r\nRate=45\r\n[Ports]\r\nCOM3=" +
            pty_.Slave() + "\r\n");
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Text, QStringLiteral("'abc' is not a valid integer value"));
    // The port takes its default, none: Baudot needs a port, so the code falls back to ASCII;
    // the rate still applies.
    EXPECT_FALSE(form_->PortLink().Port().IsOpen());
    EXPECT_EQ(form_->Settings().ComPort, 0);
    EXPECT_EQ(form_->findChild<TSpeedButton*>(QStringLiteral("CodeSpeedButton"))->text(), QStringLiteral("ASCII"));
    EXPECT_EQ(form_->findChild<TSpeedButton*>(QStringLiteral("RateSpeedButton"))->text(), QStringLiteral("45"));
    // The devices were read all the same: the Port menu opens COM3 on the saved device.
    form_->findChild<QAction*>(QStringLiteral("COM3"))->trigger();
    EXPECT_TRUE(form_->PortLink().Port().IsOpen());
}

} // namespace
} // namespace zorvek
