// The receive pane with real widgets (offscreen), real files in a temporary folder and a
// scripted desktop.
#include "ui/receive/receivepane.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive/panelines.h"
#include "settings/terminalsettings.h"
#include "support/fakeplatform.h"
#include "support/mouseevents.h"
#include "support/receivepanerig.h"
#include "ui/receive/datareceivedevent.h"
#include "ui/widgets/paneedit.h"

// Readable failure messages (found by argument lookup in QString's namespace).
static void PrintTo(const QString& s, std::ostream* os) { *os << ::testing::PrintToString(s.toStdString()); }

namespace zorvek {
namespace {

using testkit::FakePlatform;

// Feeds text to a receive pane among real widgets and checks what it shows, holds back, captures,
// copies, saves and prints. Arriving text goes to the memo, or is held while the lock is on;
// clicks in the memo set the lock and movement over other places releases it. The scripted
// platform hands out queued file names and answers and records messages and the clipboard, so a
// test queues them before the click that uses them. A second fixture stops the pacing clock to
// check when waiting bytes appear. ReadFile returns a marker for a file it cannot open, which
// keeps it distinct from an empty one.
QByteArray ReadFile(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

using testkit::Mouse;

class ReceivePane : public ::testing::Test, protected testkit::ReceivePaneRig {
protected:
    // Removed with its contents when the fixture goes, so tests need not delete the files they
    // write.
    QTemporaryDir dir_;

    QString Shown() const { return memo_->toPlainText(); }
    QColor ColourAt(int position) const
    {
        QTextCursor c(memo_->document());
        c.setPosition(position + 1);  // the format of the character before the cursor
        return c.charFormat().foreground().color();
    }
    bool BorderIsRed() const { return panel_->palette().color(QPalette::Window) == QColor(255, 0, 0); }
    void StartCapture(const QString& file, MsgAnswer numbered)
    {
        // The file name answers the save dialog and the answer goes to the question about numbered
        // files. The same click stops a capture that is running, so this helper is for use while
        // none is.
        platform_.FileNames = {file};
        platform_.Answers = {numbered};
        pane_->SaveContinuousClick();
    }
    void Select(int from, int to)
    {
        // The anchor stays at `from` and the caret ends at `to`; equal values leave no selection,
        // just a caret.
        QTextCursor c(memo_->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        memo_->setTextCursor(c);
    }
    bool Key(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        // sendEvent delivers before it returns and leaves the event with the caller, so the
        // accepted flag can be read from the stack object.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(memo_, &event);
        return event.isAccepted();
    }
    QPoint PointOf(int position) const
    {
        QTextCursor c(memo_->document());
        c.setPosition(position);
        // cursorRect is in viewport coordinates and marks the thin caret before the character; two
        // pixels to the right put the point inside the character. The position must be scrolled
        // into view for the point to hit the viewport.
        return memo_->cursorRect(c).center() + QPoint(2, 0);
    }
    void DoubleClick(QPoint at)
    {
        QWidget* viewport = memo_->viewport();
        // Qt reports a double click as press, release, double click, release. The first press
        // counts as an ordinary click too, so the lock is on afterwards.
        Mouse(viewport, QEvent::MouseButtonPress, at);
        Mouse(viewport, QEvent::MouseButtonRelease, at);
        Mouse(viewport, QEvent::MouseButtonDblClick, at);
        Mouse(viewport, QEvent::MouseButtonRelease, at);
    }
};

TEST_F(ReceivePane, AsciiCRLFGivesTwoLinesInTheReceiveColour)
{
    settings_.ReceiveText = "Navy";
    Receive("A\r\nB");
    // Four bytes give three characters: the CR is dropped and the LF becomes the line break. A is
    // at 0, the break at 1 and B at 2, which puts the end at 3.
    EXPECT_EQ(Shown(), QStringLiteral("A\nB"));
    EXPECT_EQ(memo_->document()->blockCount(), 2);
    EXPECT_EQ(ColourAt(0), QColor(0, 0, 128));
    EXPECT_EQ(memo_->textCursor().position(), 3);  // the caret waits at the end
}

TEST_F(ReceivePane, ControlAndHighBytesAreCapturedButNotShown)
{
    const QString file = dir_.filePath(QStringLiteral("cap.txt"));
    StartCapture(file, MsgAnswer::No);
    Receive("X\a\t\x80\xe9\xffY\n");
    // The bell, the tab and the bytes from 0x80 up leave no trace in the pane, not even a blank.
    EXPECT_EQ(Shown(), QStringLiteral("XY\n"));
    // The capture keeps those bytes as they came and changes just the line end, LF to CR LF.
    EXPECT_EQ(ReadFile(file), QByteArray("X\a\t\x80\xe9\xffY\r\n"));
}

TEST_F(ReceivePane, ALeftClickHoldsTextUntilTheMouseMovesOverTheTransmitPane)
{
    Receive("OLD ");
    Mouse(memo_->viewport(), QEvent::MouseButtonPress, QPoint(5, 5));
    Mouse(memo_->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_TRUE(pane_->ReceiveLocked());
    EXPECT_TRUE(BorderIsRed());

    Receive("RX");
    pane_->ShowEchoText("TX");
    EXPECT_EQ(Shown(), QStringLiteral("OLD "));

    Mouse(transmit_->viewport(), QEvent::MouseMove, QPoint(10, 10));
    EXPECT_FALSE(pane_->ReceiveLocked());
    EXPECT_FALSE(BorderIsRed());
    EXPECT_EQ(Shown(), QStringLiteral("OLD TXRX"));  // held echo first
    // "OLD " fills positions 0 to 3, so the echo starts at 4 and the received text at 6.
    EXPECT_EQ(ColourAt(4), QColor(255, 0, 0));
    EXPECT_EQ(ColourAt(6), QColor(0, 0, 0));
}

TEST_F(ReceivePane, RightClickAndTheScrollBarLockButOwnScrollingDoesNot)
{
    std::string many;
    // Enough lines to overflow the pane, so that it has to scroll by itself. That scrolling must
    // not be taken for the user's.
    for (int i = 0; i < 200; ++i) many += "LINE " + std::to_string(i) + "\n";
    Receive(many);
    EXPECT_FALSE(pane_->ReceiveLocked());
    EXPECT_GT(memo_->verticalScrollBar()->value(), 0);  // kept scrolled to the end

    Mouse(memo_->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(pane_->ReceiveLocked());
    // Released after each gesture, so the next check proves that its own gesture set the lock.
    pane_->ReleaseReceiveLock();

    Mouse(memo_->verticalScrollBar(), QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_TRUE(pane_->ReceiveLocked());
    pane_->ReleaseReceiveLock();

    // An angle delta of 120 is one notch of a common wheel, here away from the user, with no
    // buttons held.
    QWheelEvent wheel(QPointF(5, 5), memo_->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo_->viewport(), &wheel);
    EXPECT_TRUE(pane_->ReceiveLocked());
}

TEST_F(ReceivePane, ThePanelsBorderReleasesButThePaneInsideItDoesNot)
{
    pane_->SetReceiveLock(true);
    Mouse(memo_->viewport(), QEvent::MouseMove, QPoint(20, 20));  // the pane's own movement
    EXPECT_TRUE(pane_->ReceiveLocked());
    // A move the panel reports at the pane's centre must count as movement over the pane; (0, 0)
    // below lies on the border, outside the memo.
    Mouse(panel_, QEvent::MouseMove, memo_->geometry().center());
    EXPECT_TRUE(pane_->ReceiveLocked());
    Mouse(panel_, QEvent::MouseMove, QPoint(0, 0));
    EXPECT_FALSE(pane_->ReceiveLocked());
}

TEST_F(ReceivePane, AnIndicatorOfItsOwnShowsTheLockInsteadOfThePanel)
{
    std::vector<bool> shown;
    QObject::connect(pane_, &TReceivePane::ReceiveLockShown, [&](bool locked) { shown.push_back(locked); });
    Mouse(memo_->viewport(), QEvent::MouseButtonPress, QPoint(5, 5));
    Mouse(transmit_->viewport(), QEvent::MouseMove, QPoint(5, 5));
    // The press reports true and the move false, once each; the list would also reveal a repeated
    // signal.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_FALSE(BorderIsRed());
}

TEST_F(ReceivePane, DoubleClickTakesTheWholeCallsign)
{
    // Word just marks where to click, Call is what must be found from there. In the first row
    // "ABC" starts at 9, the click lands on the B at 10, and the result must reach back to 6 and
    // on over the slash to the P.
    const struct { const char* Text; const char* Word; const char* Call; } cases[] = {
        {"CQ DE DL1ABC/P K\n", "ABC", "DL1ABC/P"},
        {"CQ DE W1-AW\nK", "AW", "W1-AW"},
        {"QRZ? de K9XYZ", "XYZ", "K9XYZ"},  // at the very end of the text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The rows share one pane and one call field; both are emptied so that an earlier row's
        // result cannot pass for this one's.
        pane_->ClearRXALTU1Click();
        hisCall_->clear();
        pane_->ShowReceivedText(c.Text);
        const int at = Shown().indexOf(QString::fromLatin1(c.Word));
        DoubleClick(PointOf(at + 1));
        EXPECT_EQ(hisCall_->text(), QString::fromLatin1(c.Call));
        EXPECT_EQ(memo_->textCursor().selectedText(), QString::fromLatin1(c.Call));
        // The double click's first press set the lock, which has to be off before the next row's
        // text can be shown.
        pane_->ReleaseReceiveLock();
    }
}

TEST_F(ReceivePane, CtrlCAndCtrlXPutLinesWithCRLFOnTheClipboard)
{
    pane_->ShowReceivedText("ABC\nDEF");
    Select(0, 3);
    EXPECT_TRUE(Key(Qt::Key_C, Qt::ControlModifier));
    // A line end is added even though the selection stops before the line break.
    EXPECT_EQ(platform_.Clipboard, QStringLiteral("ABC\r\n"));

    // With the break at 3, positions 1 to 6 hold "BC", the break and "DE"; each line touched gets
    // its own CR LF.
    Select(1, 6);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform_.Clipboard, QStringLiteral("BC\r\nDE\r\n"));

    // Copying with nothing selected empties the clipboard instead of keeping the earlier text.
    Select(2, 2);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform_.Clipboard, QString());

    Select(4, 7);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(platform_.Clipboard, QStringLiteral("DEF\r\n"));
    // Cutting takes the selected DEF and leaves the break before it, so an empty second line
    // remains.
    EXPECT_EQ(Shown(), QStringLiteral("ABC\n"));

    Select(0, 3);
    Key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));  // other keys are the pane's: typing replaces the selection
    EXPECT_EQ(Shown(), QStringLiteral("a\n"));
}

TEST_F(ReceivePane, TheContextMenuEnablesWhatCanBeDone)
{
    QMenu popup;
    std::map<QString, QAction*> items;
    for (const char* name : {"HisCallPopup", "CutPopup", "CopyPopup", "PastePopup", "DeletePopup", "SelectAllPopup"}) {
        QAction* item = popup.addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        // Starting disabled, an item found enabled later must have been enabled by the pane.
        item->setEnabled(false);
        items[item->objectName()] = item;
    }
    pane_->ShowReceivedText("cq de dl1abc");
    pane_->ReceivePopupPopup(&popup);
    for (const char* name : {"HisCallPopup", "CutPopup", "CopyPopup", "DeletePopup", "PastePopup"})
        EXPECT_FALSE(items[QString::fromLatin1(name)]->isEnabled()) << name;
    EXPECT_TRUE(items[QStringLiteral("SelectAllPopup")]->isEnabled());

    // Positions 6 to 12 are "dl1abc". The selection makes copying, cutting, deleting and the call
    // possible, and the clipboard text makes pasting possible.
    Select(6, 12);
    platform_.Clipboard = QStringLiteral("X");
    pane_->ReceivePopupPopup(&popup);
    for (const char* name : {"HisCallPopup", "CutPopup", "CopyPopup", "DeletePopup", "PastePopup"})
        EXPECT_TRUE(items[QString::fromLatin1(name)]->isEnabled()) << name;

    pane_->HisCallPopupClick();
    // The call arrives in capitals although the pane shows it in small letters.
    EXPECT_EQ(hisCall_->text(), QStringLiteral("DL1ABC"));
    pane_->DeletePopupClick();
    pane_->PastePopupClick();
    // Deleting the selection leaves "cq de ", and the X is pasted at the caret where the call
    // stood.
    EXPECT_EQ(Shown(), QStringLiteral("cq de X"));
    pane_->SelectAllPopupClick();
    EXPECT_EQ(memo_->textCursor().selectedText(), QStringLiteral("cq de X"));
}

TEST_F(ReceivePane, SaveReceiveWritesCRLFLines)
{
    const QString file = dir_.filePath(QStringLiteral("rx.txt"));
    pane_->ShowReceivedText("A\nB");
    platform_.FileNames = {file};
    pane_->SaveReceiveClick();
    // The last line gets a line end in the file even though the pane has none after B.
    EXPECT_EQ(ReadFile(file), QByteArray("A\r\nB\r\n"));
    ASSERT_EQ(platform_.FileDialogs.size(), 1u);
    EXPECT_EQ(platform_.FileDialogs[0].Caption, QStringLiteral("Save ZORVEK-WIN Receive As"));
    EXPECT_EQ(platform_.FileDialogs[0].Filter, QStringLiteral("Text files (*.txt)"));
    EXPECT_EQ(platform_.FileDialogs[0].Dir, QCoreApplication::applicationDirPath());

    // The one queued name was used up by the first save, so the dialog now comes back cancelled.
    pane_->SaveReceiveClick();  // cancelled: nothing happens
    EXPECT_TRUE(platform_.Messages.empty());

    // The folder does not exist, so the file cannot be created; the message has to name the path.
    const QString bad = dir_.filePath(QStringLiteral("missing/rx.txt"));
    platform_.FileNames = {bad};
    pane_->SaveReceiveClick();
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_TRUE(platform_.Messages[0].Text.contains(bad)) << platform_.Messages[0].Text.toStdString();
}

// A station that ends its lines with CR alone sends one endless line: the pane holds it in
// blocks of a bounded size, and reading the pane back (save, copy, a callsign picked
// across a block boundary) and the capture file see the one line as it came.
TEST_F(ReceivePane, AnEndlessLineIsHeldInBoundedBlocksAndReadsBackAsOneLine)
{
    const QString capture = dir_.filePath(QStringLiteral("cap.txt"));
    StartCapture(capture, MsgAnswer::No);
    // 3000 characters in steps of 37, the callsign W1AW straddling the first block boundary.
    std::string endless(kPaneBlockChars - 2, 'R');
    // The space takes index kPaneBlockChars - 2 and the W the last place in the first block, so
    // "1AW" begins the next one.
    endless += " W1AW ";
    while (endless.size() < 3000) endless += "RY CQ DE K9XYZ ";
    endless += '\r';
    // Pieces of 37 make the arrivals break at places unrelated to words. The final CR and the next
    // piece's CR LF together must still give one line end.
    for (std::size_t at = 0; at < endless.size(); at += 37) Receive(endless.substr(at, 37));
    Receive("\r\nNEXT");
    const std::string shownLine = endless.substr(0, endless.size() - 1);  // the CR is not shown

    int longest = 0;
    // QTextBlock::length counts the block's separator too, hence the - 1.
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next()) longest = std::max(longest, b.length() - 1);
    EXPECT_LE(longest, static_cast<int>(kPaneBlockChars));
    EXPECT_GT(memo_->document()->blockCount(), 3);
    // LineText joins the blocks of a split line; plain text would show a line break at every block
    // boundary.
    EXPECT_EQ(memo_->LineText(), QString::fromStdString(shownLine + "\nNEXT"));

    const QString saved = dir_.filePath(QStringLiteral("rx.txt"));
    platform_.FileNames = {saved};
    pane_->SaveReceiveClick();
    EXPECT_EQ(ReadFile(saved), QByteArray::fromStdString(shownLine + "\r\nNEXT\r\n"));

    memo_->selectAll();
    pane_->CopyPopupClick();
    EXPECT_EQ(platform_.Clipboard, QString::fromStdString(shownLine + "\r\nNEXT\r\n"));

    const int w1aw = static_cast<int>(kPaneBlockChars) - 1;  // position of W1AW in the line
    // The block boundary takes up a document position of its own, so "1" is at w1aw + 2 and this
    // selects the A.
    Select(w1aw + 3, w1aw + 4);  // a letter in the continuation block
    pane_->ReceiveMemoDblClick();
    EXPECT_EQ(hisCall_->text(), QStringLiteral("W1AW"));

    pane_->SaveContinuousClick();
    // Line ends as the capture writes them: CR dropped, line feed as CR LF.
    EXPECT_EQ(ReadFile(capture), QByteArray::fromStdString(shownLine + "\r\nNEXT\r\n"));
}

TEST_F(ReceivePane, SaveContinuousAsksForNumberedFilesAndToggles)
{
    QAction item(QStringLiteral("Save &Continuous"));
    pane_->SetSaveContinuousItem(&item);
    // No file name is queued, which the scripted dialog treats as a cancel; the question about
    // numbering must then not follow.
    pane_->SaveContinuousClick();  // cancelled: nothing asked, nothing changes
    EXPECT_TRUE(platform_.Messages.empty());
    ASSERT_EQ(platform_.FileDialogs.size(), 1u);
    EXPECT_EQ(platform_.FileDialogs[0].Caption, QStringLiteral("Save ZORVEK-WIN Receive Continuous As"));
    EXPECT_EQ(platform_.FileDialogs[0].Filter, QStringLiteral("Text files (*.txt)"));
    EXPECT_FALSE(pane_->Capture().ContinuousSaving());

    StartCapture(dir_.filePath(QStringLiteral("net")), MsgAnswer::Yes);
    EXPECT_EQ(item.text(), QStringLiteral("Stop Continuous"));
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_EQ(platform_.Messages[0].Caption, QStringLiteral("Auto-Increment Save?"));
    EXPECT_EQ(platform_.Messages[0].Text,
              QStringLiteral("Auto-Increment the file name upon receipt of NNNN? \n\nExample: <filename>(000).txt\n\n"));
    EXPECT_EQ(platform_.Messages[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::None);
    // A name typed without extension gets the dialog's default one.
    EXPECT_EQ(pane_->Capture().CaptureFileName(), dir_.filePath(QStringLiteral("net(000).txt")).toStdString());

    // NNNN ends the first message. The rest of its line still goes to file 000, and the next line
    // opens file 001.
    Receive("ZCZC AB12\nMSG NNNN\nZCZC CD34\n");
    EXPECT_EQ(ReadFile(dir_.filePath(QStringLiteral("net(000).txt"))), QByteArray("ZCZC AB12\r\nMSG NNNN\r\n"));
    EXPECT_EQ(ReadFile(dir_.filePath(QStringLiteral("net(001).txt"))), QByteArray("ZCZC CD34\r\n"));

    // With a capture running, the same click stops it and asks for no file.
    pane_->SaveContinuousClick();
    EXPECT_FALSE(pane_->Capture().ContinuousSaving());
    EXPECT_EQ(item.text(), QStringLiteral("Save Continuous"));
}

TEST_F(ReceivePane, AnUnwritableCaptureFileIsReportedOnceAndTextIsShownOnce)
{
    const QString file = dir_.filePath(QStringLiteral("cap.txt"));
    StartCapture(file, MsgAnswer::No);
    // Drops the question about numbered files, so that the count below covers error reports alone.
    platform_.Messages.clear();
    // A folder of the same name makes the file impossible to open for writing, whatever the user's
    // rights.
    QDir().mkdir(file);
    Receive("ONE ");
    Receive("TWO ");
    QCoreApplication::processEvents();
    // Two arrivals failed to reach the file, yet there is one message: the second failure is not
    // told again.
    ASSERT_EQ(platform_.Messages.size(), 1u);
    EXPECT_TRUE(platform_.Messages[0].Text.contains(file)) << platform_.Messages[0].Text.toStdString();
    EXPECT_EQ(Shown(), QStringLiteral("ONE TWO "));

    QDir().rmdir(file);
    Receive("THREE");
    // With the folder gone, the next arrival also writes what was kept from the failed attempts,
    // in order. The pane had shown that text already and must not repeat it.
    EXPECT_EQ(ReadFile(file), QByteArray("ONE TWO THREE\r\n"));
    EXPECT_EQ(Shown(), QStringLiteral("ONE TWO THREE"));
}

// Stopping tries the file once more: what still cannot be written is told once, naming the
// file; what can be written is written without a word.
TEST_F(ReceivePane, StoppingACaptureTellsOnceWhatCouldNotBeWritten)
{
    for (const bool stillBlocked : {true, false}) {
        const QString file = dir_.filePath(stillBlocked ? QStringLiteral("blocked.txt") : QStringLiteral("freed.txt"));
        StartCapture(file, MsgAnswer::No);
        // Blocks the file before anything arrives, so the text stays with the capture until it is
        // stopped.
        QDir().mkdir(file);
        Receive("KEEP ME");
        QCoreApplication::processEvents();
        // The failed arrival has been reported by now; clearing it leaves just what stopping the
        // capture says.
        platform_.Messages.clear();
        if (!stillBlocked) QDir().rmdir(file);

        pane_->SaveContinuousClick();
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane_->Capture().ContinuousSaving());
        if (stillBlocked) {
            ASSERT_EQ(platform_.Messages.size(), 1u);
            EXPECT_TRUE(platform_.Messages[0].Text.contains(file)) << platform_.Messages[0].Text.toStdString();
            EXPECT_EQ(platform_.Messages[0].Icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(platform_.Messages.empty()) << platform_.messageTexts().join('|').toStdString();
            EXPECT_EQ(ReadFile(file), QByteArray("KEEP ME\r\n"));
        }
    }
}

// Turns the print dialog into a choice of PDF output, so the tests need no printer. Output must be
// set before each print; PrintAccepted set to false stands for a cancelled dialog.
class PdfPlatform : public FakePlatform {
public:
    QString Output;
    bool printDialog(QWidget*, QPrinter* printer) override
    {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(Output);
        return PrintAccepted;
    }
};

TEST(ReceivePanePrinting, PrintsToTheChosenPrinterAndReportsFailure)
{
    QTemporaryDir dir;
    // The rig is built on PdfPlatform here, which is why this test does not use the ReceivePane
    // fixture.
    testkit::BasicReceivePaneRig<PdfPlatform> rig;
    PdfPlatform& platform = rig.platform_;
    TReceivePane* pane = rig.pane_;
    pane->ShowReceivedText("CQ CQ DE K9XYZ\n");

    platform.Output = dir.filePath(QStringLiteral("rx.pdf"));
    pane->PrintReceive1Click();
    EXPECT_TRUE(platform.Messages.empty());
    EXPECT_GT(QFileInfo(platform.Output).size(), 0);

    // Printing into a folder that does not exist fails, which stands for a printer that cannot be
    // used.
    platform.Output = dir.filePath(QStringLiteral("missing/rx.pdf"));
    pane->PrintReceive1Click();
    ASSERT_EQ(platform.Messages.size(), 1u);
    EXPECT_EQ(platform.Messages[0].Text, QStringLiteral("Error Printing...\r\n Please, Check Printer Installation"));
    EXPECT_EQ(platform.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(platform.Messages[0].Icon, MsgIcon::None);

    platform.PrintAccepted = false;
    platform.Output = dir.filePath(QStringLiteral("cancelled.pdf"));
    pane->PrintReceive1Click();
    EXPECT_FALSE(QFileInfo::exists(platform.Output));
    // Still the one message from the failure before: a cancelled dialog is not an error.
    EXPECT_EQ(platform.Messages.size(), 1u);
}

TEST_F(ReceivePane, ClearRXEmptiesThePaneButKeepsHeldText)
{
    Receive("SHOWN");
    pane_->SetReceiveLock(true);
    Receive("HELD");
    // Clears what the memo shows; the held text is not in it yet and appears on release.
    pane_->ClearRXALTU1Click();
    EXPECT_EQ(Shown(), QString());
    pane_->ReleaseReceiveLock();
    EXPECT_EQ(Shown(), QStringLiteral("HELD"));
}

TEST_F(ReceivePane, ThePaneKeepsItsNewestLinesDroppingTheOldestInChunks)
{
    const QTextDocument* document = memo_->document();
    std::string many;
    // Each line ends with a break, and the empty block after the last break counts too, so
    // kMaxLines - 1 lines give exactly kMaxLines blocks.
    for (int i = 0; i < TReceivePane::kMaxLines - 1; ++i) many += std::to_string(i) + "\n";
    Receive(many);
    EXPECT_EQ(document->blockCount(), TReceivePane::kMaxLines) << "up to the bound nothing goes";
    EXPECT_EQ(document->firstBlock().text(), QStringLiteral("0"));

    // One line past the bound: the oldest go in one chunk, not one line per line added.
    Receive("LAST\n");
    // The extra line makes kMaxLines + 1 blocks. Getting down to this number removes kTrimLines +
    // 1 of them, numbered from 0, so the first one left reads kTrimLines + 1.
    const int kept = TReceivePane::kMaxLines - TReceivePane::kTrimLines;
    EXPECT_EQ(document->blockCount(), kept);
    EXPECT_EQ(document->firstBlock().text(), QString::number(TReceivePane::kTrimLines + 1));
    for (int i = 0; i < 10; ++i) Receive("MORE\n");
    EXPECT_EQ(document->blockCount(), kept + 10) << "nothing more goes until the bound is passed again";

    Receive("NEWEST");
    EXPECT_EQ(document->lastBlock().text(), QStringLiteral("NEWEST"));
    // characterCount includes the final block's separator, so the last caret position is one less.
    EXPECT_EQ(memo_->textCursor().position(), document->characterCount() - 1) << "the caret stays at the end";
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo_->viewport()->rect().contains(memo_->cursorRect())) << "the view follows the end";
}

// The reader's notifications as the running window gets them: posted, and shown as the
// pacing decides. The pacing clock stands still, so every showing after the first waits
// the whole interval.
class ReceivePacing : public ReceivePane {
protected:
    ReceivePacing()
    {
        // Returns the same moment every time, so the pacing sees no time pass between two
        // showings.
        pane_->SetPaceClock([] { return ReceivePacer::TimePoint{} + std::chrono::hours(1); });
        // The third argument is the number of characters added, so pure removals are not counted.
        QObject::connect(memo_->document(), &QTextDocument::contentsChange, memo_,
                         [this](int, int, int added) { appends_ += added > 0 ? 1 : 0; });
    }
    void Announce(const std::string& bytes)
    {
        // The event carries just a count, so the bytes must be on the line before it is delivered.
        line_ += bytes;
        QCoreApplication::postEvent(pane_, new DataReceivedEvent(bytes.size(), 0));
        // Delivers what is posted to the pane and nothing else. The pause cannot run out in here,
        // so a test can look at the state while bytes still wait.
        QCoreApplication::sendPostedEvents(pane_);
    }
    // Handles events until the pane shows `text` (5 s at most, a guard against a hang).
    QString AwaitShown(const QString& text)
    {
        QElapsedTimer guard;
        guard.start();
        while (Shown() != text && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return Shown();
    }
    // Grows with each insertion into the memo; a test sets it to 0 before the part it measures.
    int appends_ = 0;
};

TEST_F(ReceivePacing, TheFirstBytesShowAtOnceWhatFollowsGoesTogetherAfterThePause)
{
    Announce("CQ ");
    EXPECT_EQ(Shown(), QStringLiteral("CQ "));
    appends_ = 0;
    for (const char* piece : {"C", "Q ", "DE ", "K9XYZ\r\n"}) Announce(piece);
    EXPECT_EQ(Shown(), QStringLiteral("CQ ")) << "held for the pause";
    EXPECT_TRUE(pane_->ShowingScheduled());
    // The pacing clock stands still, but the pause passes in real time while AwaitShown handles
    // events.
    EXPECT_EQ(AwaitShown(QStringLiteral("CQ CQ DE K9XYZ\n")), QStringLiteral("CQ CQ DE K9XYZ\n"));
    EXPECT_EQ(appends_, 1) << "four reads, one append";
    EXPECT_FALSE(pane_->ShowingScheduled());
}

TEST_F(ReceivePacing, WaitingBytesGoBeforeTheEchoAndBeforeALock)
{
    settings_.ReceiveText = "Navy";
    settings_.EchoColor = "Red";
    Announce("RX ");
    Announce("OK ");
    ASSERT_TRUE(pane_->ShowingScheduled());
    // The echo cannot wait behind the pause, so the bytes still waiting are shown first, in their
    // own colour. "RX OK " fills 0 to 5 and the echo starts at 6.
    pane_->ShowEchoText("TX");
    EXPECT_EQ(Shown(), QStringLiteral("RX OK TX")) << "received first, as it came";
    EXPECT_EQ(ColourAt(3), QColor(0, 0, 128));
    EXPECT_EQ(ColourAt(6), QColor(255, 0, 0));

    Announce(" 73");
    ASSERT_TRUE(pane_->ShowingScheduled());
    pane_->SetReceiveLock(true);
    EXPECT_EQ(Shown(), QStringLiteral("RX OK TX 73")) << "what came before the click is shown";
    Announce(" SK");
    QElapsedTimer guard;
    guard.start();
    // The shown text stays the same under the lock, so the wait looks for held text instead.
    while (pane_->PendingReceiveText().empty() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(pane_->PendingReceiveText(), " SK") << "what came after it is held";
    EXPECT_EQ(Shown(), QStringLiteral("RX OK TX 73"));
    pane_->ReleaseReceiveLock();
    EXPECT_EQ(Shown(), QStringLiteral("RX OK TX 73 SK"));
}

TEST_F(ReceivePacing, CaptureGetsEveryByteOnceWhateverThePacing)
{
    const QString file = dir_.filePath(QStringLiteral("paced.txt"));
    StartCapture(file, MsgAnswer::No);
    std::string sent;
    for (int i = 0; i < 30; ++i) {
        // Every fifth piece ends its line, the last one (i = 29) included. The sent text therefore
        // ends with CR LF, as the capture file does, and the two can be compared whole.
        const std::string piece = "L" + std::to_string(i) + (i % 5 == 4 ? "\r\n" : " ");
        sent += piece;
        Announce(piece);
    }
    std::string expected;
    // The pane shows no CR, so the expected text is the sent one without them.
    for (char c : sent)
        if (c != '\r') expected += c;
    EXPECT_EQ(AwaitShown(QString::fromLatin1(expected.c_str())), QString::fromLatin1(expected.c_str()));
    pane_->StopCapture();
    // The capture drops each CR and writes each LF as CR LF, which gives back the very bytes sent,
    // because each LF here had its CR.
    EXPECT_EQ(ReadFile(file).toStdString(), sent);
}

} // namespace
} // namespace zorvek
