// The tuning display in the main window: View > Tuning Display and its key in the settings
// file, the port deciding while the operator has not, and a mark chosen on the display
// saved at exit.
#include <QSplitter>
#include <QTest>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "link/portmap.h"
#include "modem/tuningview.h"
#include "settings/inifile.h"
#include "support/faketuningfeed.h"
#include "support/forwardingdriver.h"
#include "support/mainformfixture.h"
#include "support/scripteddriver.h"
#include "modem/fskmodulator.h"
#include "modem/modem.h"
#include "ui/tuning/tuningdisplay.h"
#include "ui/tuning/xyscope.h"

namespace zorvek {
namespace {

// A test writes the settings file, calls Start and Show, and then reaches widgets and menu actions
// by name. What it expects is read from the window, from the form's settings or back from the
// file.
class TuningWindow : public testkit::MainFormTest {
protected:
    // Any device opens, a sound card's name too: what is decided here is the display's.
    testkit::ScriptedDriver driver_;
    testkit::FakeTuningFeed feed_;  // outlives the window
    // The factory must be in place before a test calls Start. Each call wraps the one driver_ in a
    // new ForwardingDriver, so the window can own and drop its driver while driver_ stays with the
    // fixture.
    TuningWindow()
    {
        seams_.MakeDriver = [this](const PortDevices&) { return std::make_unique<testkit::ForwardingDriver>(driver_); };
    }
    // This class's members are destroyed before those of its base, so form_ would otherwise
    // outlive driver_ and feed_ and be left holding references to dead objects.
    ~TuningWindow() override { form_.reset(); }

    TTuningDisplay* Display() const { return Find<TTuningDisplay>("TuningDisplay"); }
    std::string Saved(const char* key) const
    {
        // Reads the file rather than the form's settings, so a test sees only what was really
        // written. The default "<missing>" tells an absent key from a saved value.
        return GetStringFromIniFile(ini_.toStdString(), "Audio", key, "<missing>");
    }
};

TEST_F(TuningWindow, WithoutAChoiceTheDisplayShowsOnASoundCardPortOnly)
{
    // The first four rows leave the choice to the port: audio with and without device names shows
    // the display, a serial device does not, and with ComPort=0 the audio entry of COM2 does not
    // count. In the last two the setting overrules the port both ways: OFF hides it on an audio
    // port, ON shows it though COM2 has no entry.
    const struct { const char* File; bool Shown; } cases[] = {
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio:alsa_input.usb,alsa_output.usb\r\n", true},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n", true},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=/dev/ttyUSB0\r\n", false},
        {"[TX Control]\r\nComPort=0\r\n[Ports]\r\nCOM2=audio\r\n", false},
        {"[TX Control]\r\nComPort=2\r\n[Ports]\r\nCOM2=audio\r\n[Audio]\r\nTuningDisplay=OFF\r\n", false},
        {"[TX Control]\r\nComPort=2\r\n[Audio]\r\nTuningDisplay=ON\r\n", true},
    };
    for (const auto& c : cases) {
        WriteIni(c.File);
        Start();
        Show();
        EXPECT_EQ(Display()->isVisible(), c.Shown) << c.File;
        EXPECT_EQ(Find("TuningMenu")->isChecked(), c.Shown) << c.File;
        form_.reset();
    }
}

TEST_F(TuningWindow, ThePortMenuMovesItUntilTheOperatorChoosesThenTheChoiceStays)
{
    // One serial and one audio port, and no TuningDisplay key: switching between them is enough to
    // flip the display.
    WriteIni("[TX Control]\r\nComPort=1\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\nCOM2=audio\r\n");
    Start();
    Show();
    EXPECT_FALSE(Display()->isVisible());
    Find("COM2")->trigger();
    EXPECT_TRUE(Display()->isVisible());
    Find("COM1")->trigger();
    EXPECT_FALSE(Display()->isVisible());

    // Chosen on the serial port, where the display is hidden by default, so showing it can only be
    // the operator's doing.
    Find("TuningMenu")->trigger();
    EXPECT_TRUE(Display()->isVisible());
    EXPECT_TRUE(Find("TuningMenu")->isChecked());
    EXPECT_EQ(form_->Settings().TuningDisplay, "ON");
    // The choice is turned to OFF on the audio port, where the default would show the display.
    // Going to COM1 and back then repeats the switch that brought it up earlier, and this time it
    // must stay hidden.
    Find("COM2")->trigger();
    Find("TuningMenu")->trigger();
    EXPECT_FALSE(Display()->isVisible());
    EXPECT_FALSE(Find("TuningMenu")->isChecked());
    Find("COM1")->trigger();
    Find("COM2")->trigger();
    EXPECT_FALSE(Display()->isVisible()) << "the operator said no";

    ASSERT_TRUE(form_->SaveSettings());
    EXPECT_EQ(Saved("TuningDisplay"), "OFF");
}

TEST_F(TuningWindow, TheDisplaySitsBelowThePanesWithoutTakingTheirPlaces)
{
    WriteIni("[Persistant]\r\nTransmitHeight=120\r\n[Audio]\r\nTuningDisplay=ON\r\n");
    Start();
    Show();
    auto* splitter = Find<QSplitter>("Splitter2");
    // Both rectangles are mapped to the form's coordinates, since positions relative to different
    // parents could not be compared.
    const QRect panes(splitter->mapTo(form_.get(), QPoint()), splitter->size());
    const QRect display(Display()->mapTo(form_.get(), QPoint()), Display()->size());
    EXPECT_GE(display.top(), panes.bottom());
    EXPECT_EQ(display.height(), TTuningDisplay::kHeight);
    EXPECT_EQ(Find<QWidget>("TransmitPanel")->height(), 120);
    // With ZORVEK_PICTURE_DIR set, the window is kept there as tuningwindow.png.
    if (const char* pictures = std::getenv("ZORVEK_PICTURE_DIR"))
        form_->grab().save(QString::fromLocal8Bit(pictures) + QStringLiteral("/tuningwindow.png"));
}

TEST_F(TuningWindow, AMarkClickedOnTheDisplayReachesThePortAndIsSavedAtExit)
{
    WriteIni("[Audio]\r\nTuningDisplay=ON\r\nShift=425\r\nReverse=ON\r\n");
    Start();
    Show();
    // Shift and reverse match the settings file, so the click should change the mark alone and the
    // whole ModemTones value can be compared.
    feed_.CurrentTones = {2125, 425, true};
    Display()->SetFeed(&feed_);
    // The file has no mark yet, so the one found at the end must come from SaveSettings.
    EXPECT_EQ(Saved("MarkTone"), "<missing>");

    const QRect band = Display()->BandRect();
    // A click lands on a whole pixel, so 1275 Hz may not be hit exactly. The pixel is turned back
    // into a frequency and passed through MarkForClick to get the mark to expect, and the 10 Hz
    // limit keeps that close to the one aimed at.
    const int pixel = static_cast<int>(PixelAtHz(1275.0, band.width()));
    const double mark = MarkForClick(HzAtPixel(pixel, band.width()));
    ASSERT_NEAR(mark, 1275.0, 10.0);
    QTest::mouseClick(Display(), Qt::LeftButton, Qt::NoModifier, QPoint(band.left() + pixel, band.center().y()));
    // This has to stop the test when it fails, because back() on an empty container is undefined.
    ASSERT_FALSE(feed_.Set.empty());
    EXPECT_EQ(feed_.Set.back(), (ModemTones{mark, 425, true}));
    EXPECT_EQ(form_->Settings().Audio.MarkHz, mark);

    // The keyboard reaches it too.
    Display()->setFocus();
    QTest::keyClick(Display(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(form_->Settings().Audio.MarkHz, mark + 100);

    ASSERT_TRUE(form_->SaveSettings());
    // The file holds whole hertz: 1375 is expected as "1375", where std::to_string of the double
    // would give "1375.000000".
    EXPECT_EQ(Saved("MarkTone"), std::to_string(static_cast<int>(mark + 100)));
    EXPECT_EQ(Saved("Shift"), "425");
    EXPECT_EQ(Saved("Reverse"), "ON");
}

// A keyed signal on the set tones, through the receiver: what the port would hand the scope.
std::vector<ScopePoint> ScopeOfAKeyedSignal()
{
    const double rate = 12000;
    FskModulator modulator(rate, ModemTones{}, ModemFraming::Baudot());
    std::string traffic;
    // 37 leaves 5 when divided by 32, so the codes run 0, 5, 10, 15 and so on; as 5 and 32 share
    // no factor, all 32 five-bit codes come up before one repeats.
    for (int i = 0; i < 60; ++i) traffic += static_cast<char>((i * 37) % 32);
    modulator.Queue(traffic);
    std::vector<float> audio(static_cast<std::size_t>(2 * rate));
    modulator.Render(audio.data(), audio.size());
    // Rate, tones and framing equal the modulator's, which is what puts the signal on tune. The
    // decoded text in got is not looked at; Process needs it, and the scope points are collected
    // on the way.
    const auto demodulator = MakeDemodulator(ModemMode::Rtty, rate, ModemTones{}, ModemFraming::Baudot(), {});
    std::string got;
    demodulator->Process(audio.data(), audio.size(), got);
    std::vector<ScopePoint> points;
    demodulator->TakeScopePoints(points);
    return points;
}

TEST_F(TuningWindow, TheXYScopeComesAndGoesFromTheViewMenuBesideTheWaterfallAndIsKept)
{
    WriteIni("[Audio]\r\nTuningDisplay=ON\r\n");
    Start();
    Show();
    // This pointer belongs to the first window and is dead after form_.reset(), so the scope is
    // looked up afresh in the second one.
    auto* scope = Find<TXYScope>("XYScope");
    EXPECT_FALSE(scope->isVisible()) << "off until asked for";
    EXPECT_FALSE(Find("XYScopeMenu")->isChecked());
    Find("XYScopeMenu")->trigger();
    ASSERT_TRUE(scope->isVisible());
    EXPECT_TRUE(Find("XYScopeMenu")->isChecked());
    EXPECT_EQ(scope->accessibleName(), "XY scope");
    // Beside the waterfall, to its right, as high as it.
    const QRect display(Display()->mapTo(form_.get(), QPoint()), Display()->size());
    const QRect box(scope->mapTo(form_.get(), QPoint()), scope->size());
    EXPECT_GT(box.left(), display.right());
    EXPECT_EQ(box.top(), display.top());
    EXPECT_EQ(box.height(), display.height());

    // It reads the port's feed only while shown, and draws the cross of a signal on tune.
    feed_.CurrentTones = ModemTones{};
    scope->SetFeed(&feed_);
    EXPECT_TRUE(scope->Reading());
    feed_.PushScope(ScopeOfAKeyedSignal());
    scope->ReadFeed();
    // The waterfall beside it, for the picture.
    Display()->SetFeed(&feed_);
    // The fixed seed makes the noise the same in every run.
    std::mt19937 random(5);
    for (int i = 0; i < TTuningDisplay::kHeight; ++i) feed_.Push(testkit::NoiseRow(random, -90, {2125, 2295}));
    Display()->ReadFeed();
    // The trace is expected to be full, so the two seconds of signal must yield at least kKept
    // points.
    EXPECT_EQ(scope->Trace().Points().size(), ScopeTrace::kKept);
    const QImage picture = scope->grab().toImage();
    // Green above 120 with red below 160: a white or yellow pixel has too much red and is not
    // counted.
    auto lit = [&](int x, int y) { return qGreen(picture.pixel(x, y)) > 120 && qRed(picture.pixel(x, y)) < 160; };
    // The middle pixel, counted from 0. The loop starts 10 pixels out, past the spot where the two
    // arms meet, and stops short of the border. Each step tests two pixels per arm and four on the
    // diagonals; with c at 99 that is 85 steps, so at most 170 for an arm and 340 for the corners.
    const int c = (TXYScope::kSide - 1) / 2;
    int alongX = 0, alongY = 0, corners = 0;
    for (int d = 10; d < c - 4; ++d) {
        alongX += lit(c + d, c) + lit(c - d, c);
        alongY += lit(c, c + d) + lit(c, c - d);
        corners += lit(c + d, c + d) + lit(c - d, c - d) + lit(c + d, c - d) + lit(c - d, c + d);
    }
    EXPECT_GT(alongX, 40) << "mark drawn across";
    EXPECT_GT(alongY, 40) << "space drawn up and down";
    EXPECT_LT(corners, 10) << "a cross, not a blob";
    // With ZORVEK_PICTURE_DIR set, the window with the scope is kept there as xyscope.png.
    if (const char* pictures = std::getenv("ZORVEK_PICTURE_DIR"))
        form_->grab().save(QString::fromLocal8Bit(pictures) + QStringLiteral("/xyscope.png"));

    Find("TuningMenu")->trigger();
    EXPECT_FALSE(Display()->isVisible());
    EXPECT_TRUE(scope->isVisible()) << "each comes and goes by itself";
    ASSERT_TRUE(form_->SaveSettings());
    EXPECT_EQ(Saved("XYScope"), "ON");
    scope->SetFeed(nullptr);
    Display()->SetFeed(nullptr);
    form_.reset();

    // The settings file is not written again here, so the second window can only know the scope's
    // state from what SaveSettings stored.
    Start();
    Show();
    EXPECT_TRUE(Find<TXYScope>("XYScope")->isVisible()) << "kept";
    Find("XYScopeMenu")->trigger();
    EXPECT_FALSE(Find<TXYScope>("XYScope")->isVisible());
    EXPECT_FALSE(Find<TXYScope>("XYScope")->Reading());
}

} // namespace
} // namespace zorvek
