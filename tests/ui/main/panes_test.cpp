// The splitter with the callsign bar, and the edit commands on the two panes.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>

#include "shell/startup.h"
#include "ui/widgets/callsignsplitter.h"
#include "ui/widgets/framepanel.h"
#include "support/mainformfixture.h"
#include "ui/widgets/paneedit.h"
#include "ui/dialogs/textviewer.h"

namespace zorvek {
namespace {

using testkit::MainFormTest;

// Exercises the main window from outside: mouse events, resizes and triggered actions go in, and
// widget geometry, pane text and the messages and clipboard kept in platform_ are checked.
// Settings reach the window through the ini, so WriteIni comes before Start, and widgets can be
// looked up only once the form exists. Layout changes settle in the event loop, which has to run
// before new heights are read. platform_ outlives the form, so a test that starts several windows
// clears the messages and resets form_ between them.
class SplitterTest : public MainFormTest {
protected:
    // Drags the bar so that its top lands `dy` pixels lower (negative: higher).
    void Drag(int dy)
    {
        QSplitterHandle* bar = Find<TCallsignSplitter>("Splitter2")->Bar();
        // Mid-height of the 32-pixel bar, in the gap between the edit, which ends at x 193, and
        // the button that starts at 208.
        const QPointF grab(200, 16);
        // Both global points are worked out before the press, so the distance stays dy even once
        // the bar has moved under the pointer.
        const QPointF from = bar->mapToGlobal(grab);
        const QPointF to = from + QPointF(0, dy);
        QMouseEvent press(QEvent::MouseButtonPress, grab, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, grab + QPointF(0, dy), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, grab + QPointF(0, dy), to, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // sendEvent delivers at once and takes no ownership, so events on the stack are fine;
        // processEvents then runs the layout work they posted.
        QCoreApplication::sendEvent(bar, &press);
        QCoreApplication::sendEvent(bar, &move);
        QCoreApplication::sendEvent(bar, &release);
        QCoreApplication::processEvents();
    }
};

TEST_F(SplitterTest, TheBarCarriesTheCallsignRowAndRefusesDragsBeyondTheLimits)
{
    Start();
    Show();
    QSplitterHandle* bar = Find<TCallsignSplitter>("Splitter2")->Bar();
    EXPECT_EQ(bar->height(), 32);
    EXPECT_EQ(Find<QLabel>("HisCallLabel")->parentWidget(), bar);
    EXPECT_EQ(Find<QLabel>("HisCallLabel")->text(), QStringLiteral("HISCALL:"));
    EXPECT_EQ(Find<QLabel>("HisCallLabel")->pos(), QPoint(10, 7));
    EXPECT_EQ(Find<QLineEdit>("HisCallEdit")->geometry(), QRect(72, 4, 121, 24));
    EXPECT_EQ(Find<QPushButton>("HisDeMyButton")->geometry(), QRect(208, 2, 75, 25));
    EXPECT_EQ(Find<QPushButton>("DeMyButton")->geometry(), QRect(288, 2, 75, 25));
    EXPECT_EQ(Find<QPushButton>("HisDeMyButton")->text(), QStringLiteral("HIS DE MY"));
    EXPECT_EQ(Find<QPushButton>("DeMyButton")->text(), QStringLiteral("DE MY"));

    const int area = Find<QWidget>("Panel1")->height();
    const int start = Find<TFramePanel>("TransmitPanel")->height();
    EXPECT_EQ(start, 81);  // "TransmitHeight" default

    // Up by 20: allowed, the transmit pane grows by as much.
    Drag(-20);
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), start + 20);
    // Far down: the transmit pane would fall below 15 % of the area.
    const int before = Find<TFramePanel>("TransmitPanel")->height();
    // One pixel under the lower limit: an area of 400 gives 59, and from a height of 101 the drag
    // is 42 pixels down. A refused drag must leave the height as it was, not stop at the limit.
    const int tooSmall = area * 15 / 100 - 1;
    Drag(before - tooSmall);
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), before);
    // Far up: with the bar it would pass 85 % of the area.
    const int tooLarge = area * 85 / 100 - 32 + 1;
    // An area of 400 gives 340 - 32 + 1 = 309, so from a height of 101 the drag is -208, upwards.
    Drag(before - tooLarge);
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), before);
    EXPECT_FALSE(form_->PaneSplitterCanResize(tooSmall));
    EXPECT_FALSE(form_->PaneSplitterCanResize(tooLarge));
    // Two pixels inside, because the division rounds down: for an area of 410 the limit is 61.5
    // and tooSmall is 60, so 61 would still be under it and 62 is clear.
    EXPECT_TRUE(form_->PaneSplitterCanResize(tooSmall + 2));
    EXPECT_TRUE(form_->PaneSplitterCanResize(tooLarge - 2));
    // The row went with the bar.
    EXPECT_EQ(Find<QLineEdit>("HisCallEdit")->mapTo(form_.get(), QPoint(0, 0)).y(), bar->mapTo(form_.get(), QPoint(0, 0)).y() + 4);
}

TEST_F(MainFormTest, ResizingTheWindowKeepsTheTransmitPaneHeight)
{
    WriteIni("[Persistant]\r\nTransmitHeight=120\r\n");
    Start();
    Show();
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), 120);
    // The added 100 pixels have to go to the panes above the bar, since the saved 120 must hold.
    form_->resize(form_->width(), form_->height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), 120);
}

// A value that is no number costs only that value: the window still opens at the saved
// size and pane split.
TEST_F(MainFormTest, TheSavedSizeAndSplitHoldAfterALoadingError)
{
    struct Case {
        const char* Bad;  // a line that fails to load, or none
        std::size_t Errors;
    };
    // The last case has two bad values and expects two messages, so loading must go on past the
    // first failure.
    for (const Case& c : {Case{"", 0}, Case{"[TX Control]\r\nComPort=abc\r\n", 1},
                          Case{"[Persistant]\r\nMainTop=high\r\n", 1},
                          Case{"[Display]\r\nReceiveFontSize=big\r\n[TX Control]\r\nComPort=x\r\n", 2}}) {
        platform_.Messages.clear();
        // With the MainTop case the file holds two [Persistant] sections, and the sizes stand in
        // the second; they must be found there too.
        WriteIni(QByteArray(c.Bad) + "[Persistant]\r\nMainWidth=640\r\nMainHeight=500\r\nTransmitHeight=140\r\n");
        Start();
        Show();
        EXPECT_EQ(platform_.Messages.size(), c.Errors) << c.Bad;
        EXPECT_EQ(form_->size(), QSize(640, 500)) << c.Bad;
        EXPECT_EQ(Find<TFramePanel>("TransmitPanel")->height(), 140) << c.Bad;
        form_.reset();
    }
}

class EditTest : public MainFormTest {
protected:
    // Selects the characters from `from` up to but not including `to`. textCursor() hands out a
    // copy, so the selection takes effect only through setTextCursor.
    static void Select(TPaneEdit* pane, const QString& text, int from, int to)
    {
        pane->setPlainText(text);
        QTextCursor c = pane->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        pane->setTextCursor(c);
    }
};

TEST_F(EditTest, CopyAndCutPutWholeCrLfLinesOnTheClipboard)
{
    Start();
    Select(Find<TPaneEdit>("TransmitMemo"), QStringLiteral("ABC"), 0, 3);
    Find("Copy1")->trigger();
    EXPECT_EQ(platform_.Clipboard, QStringLiteral("ABC\r\n"));
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("ABC"));

    // Positions 2 to 9 cover "E", "TWO" and the first "T". Each piece gets its own CR LF, even the
    // partial last line, and "ON" and "HREE" join up in the pane.
    Select(Find<TPaneEdit>("TransmitMemo"), QStringLiteral("ONE\nTWO\nTHREE"), 2, 9);
    Find("CutMenu")->trigger();
    EXPECT_EQ(platform_.Clipboard, QStringLiteral("E\r\nTWO\r\nT\r\n"));
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("ONHREE"));

    // Bytes above 127 survive as Latin-1.
    Select(Find<TPaneEdit>("TransmitMemo"), QString::fromLatin1("\xe9t\xe9"), 0, 3);
    Find("CopyMenu")->trigger();
    EXPECT_EQ(platform_.Clipboard, QString::fromLatin1("\xe9t\xe9\r\n"));
}

TEST_F(EditTest, EditMenuEnablesBySelectionAndClipboardAndPrefersTheTransmitPane)
{
    Start();
    platform_.Clipboard.clear();
    // Emitting the signal runs the enabling code without opening a real menu, which would wait for
    // input.
    Find<QMenu>("Edit1")->aboutToShow();
    for (QAction* a : {Find("CutMenu"), Find("CopyMenu"), Find("DeleteMenu"), Find("PasteMenu")}) EXPECT_FALSE(a->isEnabled());

    Select(Find<TPaneEdit>("ReceiveMemo"), QStringLiteral("RX TEXT"), 0, 2);
    platform_.Clipboard = QStringLiteral("x");
    Find<QMenu>("Edit1")->aboutToShow();
    for (QAction* a : {Find("CutMenu"), Find("CopyMenu"), Find("DeleteMenu"), Find("PasteMenu")}) EXPECT_TRUE(a->isEnabled());

    // Both panes now hold a selection, so this shows which one the command takes.
    Select(Find<TPaneEdit>("TransmitMemo"), QStringLiteral("TX TEXT"), 3, 7);
    Find("DeleteMenu")->trigger();
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("TX "));
    EXPECT_EQ(Find<TPaneEdit>("ReceiveMemo")->toPlainText(), QStringLiteral("RX TEXT"));

    // The deletion left the cursor behind "TX ", so the paste lands there, and the CR LF becomes a
    // single line break.
    platform_.Clipboard = QStringLiteral("CQ\r\nDE");
    Find("Paste1")->trigger();
    EXPECT_EQ(Find<TPaneEdit>("TransmitMemo")->toPlainText(), QStringLiteral("TX CQ\nDE"));

    // The paste left no selection, so Cut goes grey while the filled clipboard keeps Paste
    // available.
    Find<QMenu>("TransmitPopUp")->aboutToShow();
    EXPECT_FALSE(Find("Cut1")->isEnabled());
    EXPECT_TRUE(Find("Paste1")->isEnabled());
}

TEST_F(MainFormTest, HelpItemsShowTheViewersOnce)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    for (const char* name : {"features.dat", "hotkeys.dat"}) {
        QFile f(dir_.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    WriteIni("");
    // Built through CreateWindows instead of Start because the viewers are needed as well. The
    // test directory is current only during this call; the working directory belongs to the whole
    // process and is put back straight after.
    TWindows w = CreateWindows(platform_, ini_);
    QDir::setCurrent(cwd);
    EXPECT_FALSE(w.FeaturesForm->isVisible());
    w.MainForm->findChild<QAction*>(QStringLiteral("FeaturesMenu"))->trigger();
    EXPECT_TRUE(w.FeaturesForm->isVisible());
    w.MainForm->findChild<QAction*>(QStringLiteral("Hotkeys1"))->trigger();
    EXPECT_TRUE(w.HelpForm->isVisible());
    w.MainForm->findChild<QAction*>(QStringLiteral("Hotkeys1"))->trigger();  // already shown: nothing happens
    EXPECT_TRUE(w.HelpForm->isVisible());
}

} // namespace
} // namespace zorvek
