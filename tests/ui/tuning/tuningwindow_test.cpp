// The tuning display in the main window: View > Tuning Display and its key in the settings
// file, the port deciding while the operator has not, and a mark chosen on the display
// saved at exit.
#include <QSplitter>
#include <QTest>

#include <cstdlib>

#include "link/portmap.h"
#include "modem/tuningview.h"
#include "settings/inifile.h"
#include "support/faketuningfeed.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {
namespace {

class TuningWindow : public testkit::MainFormTest {
protected:
    // Any device opens, a sound card's name too: what is decided here is the display's.
    testkit::ScriptedDriver driver;
    testkit::FakeTuningFeed feed;  // outlives the window
    TuningWindow()
    {
        seams.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver); };
    }
    ~TuningWindow() override { form.reset(); }

    TTuningDisplay* Display() const { return Find<TTuningDisplay>("TuningDisplay"); }
    std::string Saved(const char* key) const
    {
        return GetStringFromIniFile(ini.toStdString(), "Audio", key, "<missing>");
    }
};

TEST_F(TuningWindow, WithoutAChoiceTheDisplayShowsOnASoundCardPortOnly)
{
    const struct { const char* file; bool shown; } cases[] = {
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio:alsa_input.usb,alsa_output.usb\r\n", true},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n", true},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=/dev/ttyUSB0\r\n", false},
        {"[TX Control]\r\nComPort=0\r\n[Ports]\r\nCOM2=audio\r\n", false},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n[Audio]\r\nTuningDisplay=OFF\r\n", false},
        {"[TX Control]\r\nComPort=2\r\n[Audio]\r\nTuningDisplay=ON\r\n", true},
    };
    for (const auto& c : cases) {
        WriteIni(c.file);
        Start();
        Show();
        EXPECT_EQ(Display()->isVisible(), c.shown) << c.file;
        EXPECT_EQ(Find("TuningMenu")->isChecked(), c.shown) << c.file;
        form.reset();
    }
}

TEST_F(TuningWindow, ThePortMenuMovesItUntilTheOperatorChoosesThenTheChoiceStays)
{
    WriteIni("[TX Control]\r\nComPort=1\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\nCOM2=audio\r\n");
    Start();
    Show();
    EXPECT_FALSE(Display()->isVisible());
    Find("COM2")->trigger();
    EXPECT_TRUE(Display()->isVisible());
    Find("COM1")->trigger();
    EXPECT_FALSE(Display()->isVisible());

    Find("TuningMenu")->trigger();
    EXPECT_TRUE(Display()->isVisible());
    EXPECT_TRUE(Find("TuningMenu")->isChecked());
    EXPECT_EQ(form->Settings().TuningDisplay, "ON");
    Find("COM2")->trigger();
    Find("TuningMenu")->trigger();
    EXPECT_FALSE(Display()->isVisible());
    EXPECT_FALSE(Find("TuningMenu")->isChecked());
    Find("COM1")->trigger();
    Find("COM2")->trigger();
    EXPECT_FALSE(Display()->isVisible()) << "the operator said no";

    ASSERT_TRUE(form->SaveSettings());
    EXPECT_EQ(Saved("TuningDisplay"), "OFF");
}

TEST_F(TuningWindow, TheDisplaySitsBelowThePanesWithoutTakingTheirPlaces)
{
    WriteIni("[Persistant]\r\nTransmitHeight=120\r\n[Audio]\r\nTuningDisplay=ON\r\n");
    Start();
    Show();
    auto* splitter = Find<QSplitter>("Splitter2");
    const QRect panes(splitter->mapTo(form.get(), QPoint()), splitter->size());
    const QRect display(Display()->mapTo(form.get(), QPoint()), Display()->size());
    EXPECT_GE(display.top(), panes.bottom());
    EXPECT_EQ(display.height(), TTuningDisplay::kHeight);
    EXPECT_EQ(Find<QWidget>("TransmitPanel")->height(), 120);
    // With ZORVEK_PICTURE_DIR set, the window is kept there as tuningwindow.png.
    if (const char* pictures = std::getenv("ZORVEK_PICTURE_DIR"))
        form->grab().save(QString::fromLocal8Bit(pictures) + QStringLiteral("/tuningwindow.png"));
}

TEST_F(TuningWindow, AMarkClickedOnTheDisplayReachesThePortAndIsSavedAtExit)
{
    WriteIni("[Audio]\r\nTuningDisplay=ON\r\nShift=425\r\nReverse=ON\r\n");
    Start();
    Show();
    feed.tones = {2125, 425, true};
    Display()->SetFeed(&feed);
    EXPECT_EQ(Saved("MarkTone"), "<missing>");

    const QRect band = Display()->BandRect();
    const int pixel = static_cast<int>(PixelAtHz(1275.0, band.width()));
    const double mark = MarkForClick(HzAtPixel(pixel, band.width()));
    ASSERT_NEAR(mark, 1275.0, 10.0);
    QTest::mouseClick(Display(), Qt::LeftButton, Qt::NoModifier, QPoint(band.left() + pixel, band.center().y()));
    ASSERT_FALSE(feed.set.empty());
    EXPECT_EQ(feed.set.back(), (ModemTones{mark, 425, true}));
    EXPECT_EQ(form->Settings().Audio.MarkHz, mark);

    // The keyboard reaches it too.
    Display()->setFocus();
    QTest::keyClick(Display(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form->Settings().Audio.MarkHz, mark + 100);

    ASSERT_TRUE(form->SaveSettings());
    EXPECT_EQ(Saved("MarkTone"), std::to_string(static_cast<int>(mark + 100)));
    EXPECT_EQ(Saved("Shift"), "425");
    EXPECT_EQ(Saved("Reverse"), "ON");
}

} // namespace
} // namespace zorvek
