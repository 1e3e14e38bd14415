// The tuning display on a fake sound-card feed: a click and the keys choose the mark and
// hand it to the feed, the picture puts the newest row on top and the space where reverse
// says, it reads the feed only while shown, and it is safe without one.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "modem/tuningview.h"
#include "support/faketuningfeed.h"
#include "ui/tuning/tuningdisplay.h"

namespace zorvek {
namespace {

constexpr int kBandWidth = 600;  // 5 Hz a pixel

class TuningDisplayTest : public ::testing::Test {
protected:
    TTuningDisplay display_;
    testkit::FakeTuningFeed feed_;
    std::mt19937 random_{5};

    TuningDisplayTest()
    {
        // The panel beside the band keeps its width.
        display_.resize(kBandWidth + (display_.width() - display_.BandRect().width()), TTuningDisplay::kHeight);
        feed_.CurrentTones = {2125, 170, false};
    }
    void Show()
    {
        display_.show();
        QApplication::processEvents();
        // Alone on the screen it would take the keyboard as its window opens; in the main
        // window only Tab gives it the keyboard.
        display_.clearFocus();
    }
    QPoint InBand(int x) const { return {display_.BandRect().left() + x, display_.BandRect().center().y()}; }
    // The colour at a frequency on a line of the picture.
    QColor At(const QImage& picture, double hz, int y) const
    {
        return picture.pixelColor(display_.BandRect().left() + static_cast<int>(std::lround(PixelAtHz(hz, kBandWidth))), y);
    }
};

TEST_F(TuningDisplayTest, AClickPutsTheMarkThereAndTheFeedAndTheSettingsHearOfIt)
{
    ASSERT_EQ(display_.BandRect().width(), kBandWidth);
    Show();
    display_.SetFeed(&feed_);
    QSignalSpy chosen(&display_, &TTuningDisplay::TonesChosen);
    const struct { int X; double Mark; } clicks[] = {
        {254, 1275}, {424, 2125}, {182, 915}, {0, 300}, {599, 2900}, {300, 1505},
    };
    for (const auto& c : clicks) {
        QTest::mouseClick(&display_, Qt::LeftButton, Qt::NoModifier, InBand(c.X));
        ASSERT_FALSE(feed_.Set.empty()) << c.X;
        EXPECT_EQ(feed_.Set.back(), (ModemTones{c.Mark, 170, false})) << "click at " << c.X;
        EXPECT_EQ(display_.Tones().MarkHz, c.Mark) << c.X;
    }
    EXPECT_EQ(chosen.count(), static_cast<int>(std::size(clicks)));
    EXPECT_EQ(chosen.last().at(0).value<ModemTones>().MarkHz, 1505.0);
    // The panel beside the band is no part of it.
    const std::size_t before = feed_.Set.size();
    QTest::mouseClick(&display_, Qt::LeftButton, Qt::NoModifier, InBand(kBandWidth + 20));
    EXPECT_EQ(feed_.Set.size(), before);
    EXPECT_FALSE(display_.hasFocus()) << "a click leaves the keyboard where it was";
}

TEST_F(TuningDisplayTest, KeysMoveTheMarkBySmallAndLargeStepsWithinItsRange)
{
    Show();
    display_.SetFeed(&feed_);
    display_.setFocus();
    const struct { Qt::Key Key; Qt::KeyboardModifiers Modifiers; double Mark; } keys[] = {
        {Qt::Key_Right, Qt::NoModifier, 2135}, {Qt::Key_Right, Qt::ShiftModifier, 2235},
        {Qt::Key_Left, Qt::NoModifier, 2225},  {Qt::Key_Left, Qt::ShiftModifier, 2125},
        {Qt::Key_PageUp, Qt::NoModifier, 2225}, {Qt::Key_End, Qt::NoModifier, 2900},
        {Qt::Key_Right, Qt::ShiftModifier, 2900}, {Qt::Key_Home, Qt::NoModifier, 300},
        {Qt::Key_Left, Qt::NoModifier, 300},
    };
    for (const auto& k : keys) {
        QTest::keyClick(&display_, k.Key, k.Modifiers);
        EXPECT_EQ(feed_.CurrentTones.MarkHz, k.Mark) << static_cast<int>(k.Key) << " " << k.Modifiers.toInt();
    }
    EXPECT_EQ(feed_.CurrentTones.ShiftHz, 170.0);
}

TEST_F(TuningDisplayTest, AnAssistiveToolReadsAndSetsTheMarkAsAValue)
{
    Show();
    display_.SetFeed(&feed_);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&display_);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Tuning display"));
    EXPECT_TRUE(a->state().focusable);
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->currentValue().toInt(), 2125);
    EXPECT_EQ(v->minimumValue().toInt(), 300);
    EXPECT_EQ(v->maximumValue().toInt(), 2900);
    v->setCurrentValue(1275);
    EXPECT_EQ(feed_.CurrentTones.MarkHz, 1275.0);
}

TEST_F(TuningDisplayTest, ReversePutsTheSpaceMarkerBelowTheMark)
{
    Show();
    for (bool reverse : {false, true}) {
        display_.ShowTones({2125, 425, reverse});
        const QImage picture = display_.grab().toImage();
        // The markers' tips at the foot of the scale above the band.
        const int y = display_.BandRect().top() - 2;
        const QColor mark = At(picture, 2125, y);
        const QColor space = At(picture, reverse ? 1700 : 2550, y);
        const QColor empty = At(picture, reverse ? 2550 : 1700, y);
        EXPECT_GT(mark.red(), 200) << reverse;
        EXPECT_LT(mark.green(), 150) << reverse;
        EXPECT_GT(space.green(), 180) << reverse;
        EXPECT_LT(space.red(), 150) << reverse;
        EXPECT_FALSE(empty.green() > 180 && empty.red() < 150) << "no marker on the other side, reverse " << reverse;
    }
}

TEST_F(TuningDisplayTest, TheNewestRowIsOnTopAndTheFeedsToneTakesItsColourFromTheNoise)
{
    Show();
    display_.SetFeed(&feed_);
    for (int i = 0; i < 30; ++i) feed_.Push(testkit::NoiseRow(random_, -80.0, {1000.0}));
    for (int i = 0; i < 10; ++i) feed_.Push(testkit::NoiseRow(random_, -80.0, {2000.0}));
    display_.ReadFeed();
    const QImage picture = display_.grab().toImage();
    const int top = display_.BandRect().top() + 2;
    const int older = top + 20;
    auto bright = [](const QColor& c) { return c.red() > 200; };
    EXPECT_TRUE(bright(At(picture, 2000, top)));
    EXPECT_FALSE(bright(At(picture, 1000, top)));
    EXPECT_TRUE(bright(At(picture, 1000, older)));
    EXPECT_FALSE(bright(At(picture, 2000, older)));
    // Noise is dark blue, not black and not bright.
    const QColor noise = At(picture, 500, older);
    EXPECT_GT(noise.blue(), noise.red()) << noise.name().toStdString();
    EXPECT_LT(noise.red() + noise.green(), 200) << noise.name().toStdString();
    // Below what the feed has delivered so far, the band is still empty.
    EXPECT_EQ(At(picture, 500, display_.BandRect().bottom() - 2), QColor(Qt::black));
}

TEST_F(TuningDisplayTest, TonesTheFeedReportsAreShownWithoutBeingSentBack)
{
    Show();
    display_.SetFeed(&feed_);
    QSignalSpy chosen(&display_, &TTuningDisplay::TonesChosen);
    feed_.CurrentTones = {1445, 850, true};
    display_.ReadFeed();
    EXPECT_EQ(display_.Tones(), (ModemTones{1445, 850, true}));
    EXPECT_TRUE(feed_.Set.empty());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(TuningDisplayTest, ItReadsTheFeedOnlyWhileShownWithAFeed)
{
    display_.SetFeed(&feed_);
    EXPECT_FALSE(display_.Reading()) << "hidden";
    Show();
    EXPECT_TRUE(display_.Reading());
    display_.hide();
    EXPECT_FALSE(display_.Reading());
    display_.show();
    EXPECT_TRUE(display_.Reading());
    display_.SetFeed(nullptr);
    EXPECT_FALSE(display_.Reading());

    // The timer's own ticks take the rows.
    display_.SetFeed(&feed_);
    feed_.Push(testkit::NoiseRow(random_, -80.0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return feed_.Takes > 0; }, 2000));
}

TEST_F(TuningDisplayTest, WithoutAFeedItIsSafeAndStillTunesTheSettings)
{
    Show();
    display_.SetFeed(nullptr);
    display_.ReadFeed();
    QSignalSpy chosen(&display_, &TTuningDisplay::TonesChosen);
    QTest::mouseClick(&display_, Qt::LeftButton, Qt::NoModifier, InBand(254));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ModemTones>().MarkHz, 1275.0);
    display_.SetTones({2125, 170, false});
    EXPECT_TRUE(feed_.Set.empty());
    // The band is empty: no row was ever drawn, whatever the feed would have said.
    const QImage picture = display_.grab().toImage();
    const QColor band = At(picture, 700, display_.BandRect().bottom() - 3);
    EXPECT_LT(band.red() + band.green() + band.blue(), 60);
}

// A station on 1275/1445 Hz (170 Hz shift) in noise, the display tuned to it: both traces
// stand out over their whole height, the band beside them stays dark. With
// ZORVEK_PICTURE_DIR set, the picture is kept there as tuningdisplay.png to look at.
TEST_F(TuningDisplayTest, TwoTonesInNoiseStandOutAsTwoTraces)
{
    display_.resize(712 + 200, TTuningDisplay::kHeight);
    Show();
    feed_.CurrentTones = {1275, 170, false};
    feed_.AfcHz = 4.0;
    feed_.Quality = 7.5;
    feed_.SquelchIsOpen = true;
    display_.SetFeed(&feed_);
    std::uniform_real_distribution<double> fading(16.0, 26.0);
    for (int i = 0; i < 120; ++i) {
        std::vector<float> row = testkit::NoiseRow(random_, -85.0, {1279.0}, fading(random_));
        const std::vector<float> space = testkit::NoiseRow(random_, -85.0, {1449.0}, fading(random_));
        for (std::size_t b = 0; b < row.size(); ++b) row[b] = std::max(row[b], space[b]);
        feed_.Push(std::move(row));
    }
    display_.ReadFeed();
    const QImage picture = display_.grab().toImage();
    if (const char* dir = std::getenv("ZORVEK_PICTURE_DIR"))
        picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/tuningdisplay.png"));

    const QRect band = display_.BandRect();
    auto column = [&](double hz) {
        int bright = 0;
        const int x = band.left() + static_cast<int>(std::lround(PixelAtHz(hz, band.width())));
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c = picture.pixelColor(x, y);
            bright += c.red() + c.green() > 150;  // cyan to white; noise is dark blue
        }
        return bright;
    };
    EXPECT_GT(column(1280), band.height() * 3 / 4);
    EXPECT_GT(column(1450), band.height() * 3 / 4);
    EXPECT_LT(column(800), band.height() / 20);
    EXPECT_LT(column(2400), band.height() / 20);
}

} // namespace
} // namespace zorvek
