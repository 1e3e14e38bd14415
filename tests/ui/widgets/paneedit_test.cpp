// The pane's caret rests after a while without input: the flash time Qt's text control
// blinks by drops to 0 (caret shown, no timer), and comes back at the next key, click or
// focus change. The pane sits behind a filter that eats its keys, as in the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>

#include "ui/widgets/paneedit.h"

namespace zorvek {
namespace {

using namespace std::chrono_literals;

// Stands for the window's hot-key filter: the pane itself never sees these keys.
class EatKeys : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
};

int FlashTime() { return QGuiApplication::styleHints()->cursorFlashTime(); }

// Runs the event loop until the caret rests or the limit passes.
bool WaitForRest(int limitMs = 2000)
{
    QElapsedTimer wall;
    wall.start();
    while (FlashTime() != 0 && wall.elapsed() < limitMs) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return FlashTime() == 0;
}

void RunFor(int ms)
{
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < ms) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

class PaneCaretTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(desktop_, 0) << "the platform theme keeps its caret steady";
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(pane_);
        layout->addWidget(other_);
        pane_->SetCaretRestAfter(30ms);
        pane_->installEventFilter(&eatKeys_);
        window_.show();
        QApplication::setActiveWindow(&window_);
        pane_->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(pane_->hasFocus());
    }

    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(-1); }

    const int desktop_ = FlashTime();
    EatKeys eatKeys_;
    QWidget window_;
    TPaneEdit* pane_ = new TPaneEdit;
    QLineEdit* other_ = new QLineEdit;
};

TEST_F(PaneCaretTest, RestsAfterTheTimeoutAndBlinksAgainAtAKey)
{
    ASSERT_TRUE(WaitForRest());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(pane_, &key);
    EXPECT_EQ(FlashTime(), desktop_);
    // ...and rests again after the next quiet spell.
    EXPECT_TRUE(WaitForRest());
}

TEST_F(PaneCaretTest, AClickInTheTextWakesIt)
{
    ASSERT_TRUE(WaitForRest());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pane_->viewport(), &click);
    EXPECT_EQ(FlashTime(), desktop_);
}

TEST_F(PaneCaretTest, LeavingThePaneHandsTheDesktopsBlinkBackAndOthersNeverRest)
{
    ASSERT_TRUE(WaitForRest());
    other_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(other_->hasFocus());
    EXPECT_EQ(FlashTime(), desktop_);
    EXPECT_FALSE(WaitForRest(200)) << "a field the pane does not own rested";
}

TEST_F(PaneCaretTest, ADesktopWithASteadyCaretStaysSteady)
{
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    RunFor(100); // past the pane's timeout: there was nothing to rest
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(pane_, &key);
    other_->setFocus();
    QApplication::processEvents();
    // The pane never rested, so it hands nothing back: the caret stays steady.
    EXPECT_EQ(FlashTime(), 0);
}

} // namespace
} // namespace zorvek
