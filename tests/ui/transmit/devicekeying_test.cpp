// Keying on a serial device of its own ("[Keying] PTT=RTS:/dev/...") in the running window:
// a pseudo-terminal stands for the radio's USB serial port, the loop plug is the data port.
#include <QApplication>
#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/transmitlinkfixture.h"
#include "transmit/deviceptt.h"
#include "transmit/transmitstate.h"
#include "ui/main/modecontrols.h"
#include "ui/transmit/transmitsession.h"

namespace zorvek {
namespace {

// Tests that need a device open a pseudo-terminal, name its slave side in the PTT setting before
// the window starts, then compare the device's own line with the RTS record of the loop plug.
class DeviceKeying : public testkit::TransmitLinkTest {
protected:
    int keyer_ = -1;  // the far end of the keying device
    std::string keyerPath_;

    void TearDown() override
    {
        // The master end stays open until the base teardown is over, because closing it hangs up
        // the slave side, which is the very event the unplugging test provokes.
        TransmitLinkTest::TearDown();
        if (keyer_ >= 0) ::close(keyer_);
    }
    // A failure is returned so that the test can skip; a master already opened by then stays in
    // keyer_ and is closed by TearDown.
    bool OpenKeyer()
    {
        keyer_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (keyer_ < 0 || ::grantpt(keyer_) != 0 || ::unlockpt(keyer_) != 0) return false;
        keyerPath_ = ::ptsname(keyer_);
        return true;
    }
    void StartKeyedBy(const std::string& ptt)
    {
        StartOn("loop", "ASCII", "9600", "OFF", "CONT", "[Keying]\r\nPTT=" + QByteArray::fromStdString(ptt) + "\r\n");
    }
    // Null when the keying output is absent or of another type, so it is asserted before its line
    // is read.
    const DevicePtt* Device() { return dynamic_cast<const DevicePtt*>(form_->Transmit().Keying().Output()); }
    // Looks at the last recorded change only: an empty record counts as down, and a pulse that
    // ended earlier is not seen.
    bool PortRtsRaised() { return !Plug().RtsRecord().empty() && Plug().RtsRecord().back().On; }
};

TEST_F(DeviceKeying, TheDeviceLineKeysAndThePortsOwnLinesStayDown)
{
    if (!OpenKeyer()) GTEST_SKIP() << "no pseudo-terminals here";
    StartKeyedBy("DTR:" + keyerPath_);
    ASSERT_NE(Device(), nullptr) << platform_.messageTexts().join('|').toStdString();
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied) << "CONT with TX enabled keys at start-up";
    EXPECT_TRUE(Device()->LineRaised());
    EXPECT_FALSE(PortRtsRaised()) << "the data port's RTS is not the keying";
    Type("AB");
    EXPECT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == 2; }));

    form_->ModeControls().ApplyTXEnabled(false);
    EXPECT_FALSE(Device()->LineRaised());
    // Raised again first, since the release at exit proves nothing on a line that is already down.
    form_->ModeControls().ApplyTXEnabled(true);
    ASSERT_TRUE(Device()->LineRaised());
    form_->Transmit().ReleaseForExit();
    EXPECT_FALSE(Device()->LineRaised()) << "released at exit";
    EXPECT_TRUE(platform_.messageTexts().isEmpty()) << platform_.messageTexts().join('|').toStdString();
}

TEST_F(DeviceKeying, ADeviceThatCannotBeOpenedIsNamedAndNothingElseKeys)
{
    StartKeyedBy("RTS:/dev/zorvek-no-such-keyer");
    ASSERT_EQ(platform_.messageTexts().size(), 1);
    EXPECT_TRUE(platform_.messageTexts().front().startsWith(
        QStringLiteral("The keying device /dev/zorvek-no-such-keyer cannot be opened")))
        << platform_.messageTexts().front().toStdString();
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied) << "the program runs on unkeyed";
    EXPECT_FALSE(PortRtsRaised()) << "no silent fall back to the port's RTS";
    Type("AB");
    // That nothing is sent cannot be awaited, so the window is served for a fixed time before the
    // position is checked.
    Serve(200);
    EXPECT_EQ(form_->TransmitStateOf().SentPosition, 0) << "nothing goes out unkeyed";
    EXPECT_EQ(platform_.messageTexts().size(), 1) << "told once";
}

TEST_F(DeviceKeying, AnUnpluggedDeviceWhileKeyedIsShownReleasedAndReportedOnce)
{
    if (!OpenKeyer()) GTEST_SKIP() << "no pseudo-terminals here";
    StartKeyedBy("RTS:" + keyerPath_);
    ASSERT_TRUE(form_->TransmitStateOf().PTTApplied) << platform_.messageTexts().join('|').toStdString();
    ::close(keyer_);  // the device goes away
    // Keeps TearDown from closing the same descriptor number a second time, when it may already
    // belong to something else.
    keyer_ = -1;
    EXPECT_TRUE(Await([&] { return !form_->TransmitStateOf().PTTApplied; }));
    // Serving on after the release gives a repeated report or a new keying the chance to appear
    // before the checks below.
    Serve(600);
    EXPECT_FALSE(form_->TransmitStateOf().PTTApplied);
    ASSERT_EQ(platform_.messageTexts().size(), 1) << platform_.messageTexts().join('|').toStdString();
    EXPECT_EQ(platform_.messageTexts().front(),
              QString::fromStdString("The keying device " + keyerPath_ + " was lost: the transmitter is released."));
}

TEST_F(DeviceKeying, NoneKeysNothingAndTheTextGoesOut)
{
    StartKeyedBy("NONE");
    EXPECT_TRUE(form_->TransmitStateOf().PTTApplied) << "the transmitter counts as keyed: the audio keys the radio";
    EXPECT_FALSE(PortRtsRaised());
    Type("AB");
    EXPECT_TRUE(Await([&] { return form_->TransmitStateOf().SentPosition == 2; }));
    EXPECT_TRUE(platform_.messageTexts().isEmpty());
}

} // namespace
} // namespace zorvek
